/*
 * Plays sound effects and music through the platform's sound kit, on volume steps 0..10 that are
 * scaled to the kit's range as they are handed over. Init has to come first: until it supplies a
 * kit, the play, stop and pause calls do nothing. An effect is loaded once for each volume level
 * and kept as a voice in its wav sound, while music is assembled into a single module that this
 * class owns while it plays. The volumes themselves live in the game's preferences, which is how
 * unmuting gets them back.
 */
#include "engine/game/SoundManager.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/SoundTable.h"

#include <vector>

using platform::SoundKit;

namespace
{

// The neutral factor: volume 7 with factor 10 gives 7 * 10 / 10 = 7.
constexpr int kFullFactor = 10;

int ClampVolumeStep(int nVolume)
{
    if (nVolume <= 0)
        return 0;
    return nVolume > kMaxVolumeStep - 1 ? kMaxVolumeStep : nVolume;
}

// Multiplies before dividing, because nStep / kMaxVolumeStep alone would be 0 for each step below
// 10. With a kit maximum of 64, step 7 gives 448 / 10 = 44.
int KitVolume(int nStep)
{
    return nStep * SoundKit::kMaxVolume / kMaxVolumeStep;
}

} // namespace

CSoundManager::~CSoundManager()
{
    // Needed although the members free themselves: only Shutdown closes the kit before the module
    // goes away.
    Shutdown();
}

void CSoundManager::Init(CGame* pGame)
{
    Init(pGame, SoundKit::Create());
}

void CSoundManager::Init(CGame* pGame, std::unique_ptr<SoundKit> pDevice)
{
    // Lets Init be called again: the previous kit is closed and its module freed before the new
    // kit takes its place.
    Shutdown();
    m_pGame = pGame;
    m_bMuted = 0;
    m_bEnabled = 1;
    m_pDevice = std::move(pDevice);
    // Without an output (no device, or another game holds it) the kit has said so and the game goes on silent.
    if (m_pDevice)
        m_pDevice->Open(kSoundRate, kSoundBits, false, kSoundEffectChannels, kSoundMusicChannels);
    m_nSoundFactor = kFullFactor;
    m_nMusicFactor = kFullFactor;
    // Comes after Open, so that the volumes reach an opened kit. Without a game no master volume
    // is set here.
    if (m_pGame)
        SetVolumes(m_pGame->m_Prefs.m_nSoundVolume, m_pGame->m_Prefs.m_nMusicVolume);
}

void CSoundManager::Shutdown()
{
    // The order matters: the kit is closed first, then the module it may be playing is freed, and
    // the kit object goes last. A second call finds null pointers and does nothing.
    if (m_pDevice)
        m_pDevice->Close();
    m_pMusic.reset();
    m_pDevice.reset();
}

void CSoundManager::SetVolumes(int nSoundVolume, int nMusicVolume)
{
    const int nSound = ClampVolumeStep(nSoundVolume);
    const int nMusic = ClampVolumeStep(nMusicVolume);
    if (m_pGame)
    {
        // Stored before the device test, so a volume chosen during a silent run is still kept.
        m_pGame->m_Prefs.m_nSoundVolume = nSound;
        m_pGame->m_Prefs.m_nMusicVolume = nMusic;
    }
    if (!m_pDevice)
        return;
    m_pDevice->SetSoundVolume(KitVolume(nSound));
    m_pDevice->SetMusicVolume(KitVolume(nMusic));
}

void CSoundManager::SetMute(int bOn)
{
    m_bMuted = bOn ? 1 : 0;
    if (m_bMuted)
    {
        // The preferences are left alone here, since unmuting reads the volumes back from them.
        if (m_pDevice)
        {
            m_pDevice->SetSoundVolume(0);
            m_pDevice->SetMusicVolume(0);
        }
    }
    else if (m_pGame)
        SetVolumes(m_pGame->m_Prefs.m_nSoundVolume, m_pGame->m_Prefs.m_nMusicVolume);
}

int CSoundManager::PlaySound(CWavSound* pSound, int nVolume)
{
    return PlayVoice(pSound, nVolume, false);
}

int CSoundManager::PlaySoundLooped(CWavSound* pSound, int nVolume)
{
    return PlayVoice(pSound, nVolume, true);
}

// A voice keeps its loop flag between plays, so a one-shot play clears it: otherwise a sound that once
// looped would loop for every later play of the same level.
int CSoundManager::PlayVoice(CWavSound* pSound, int nVolume, bool bLoop)
{
    if (!pSound || !m_pDevice)
        return 0;
    // The product is taken in 64 bits, so a huge nVolume cannot overflow before the range check
    // below sees it.
    const int64_t nLevel = int64_t{nVolume} * m_nSoundFactor / kFullFactor;
    if (nLevel < 0 || nLevel > kMaxVolumeStep)
    {
        DebugHalt("CSoundManager::PlaySound: volume out of range");
        return 0;
    }
    // The check above has limited the level to 0..10, so the narrowing loses nothing and the level
    // can serve as the voice's index.
    const int nStep = static_cast<int>(nLevel);
    // Each level has its own voice, loaded the first time that level is played and found again by
    // later plays.
    if (!pSound->GetVoice(nStep))
        pSound->SetVoice(nStep, m_pDevice->LoadSample(pSound->GetData(), pSound->GetDataSize()));
    // Read back from the sound, so a voice found and a voice just loaded take the same path; null
    // means the load gave nothing.
    platform::SoundSample* pVoice = pSound->GetVoice(nStep);
    if (!pVoice)
        return 0;
    pVoice->SetLoop(bLoop);
    pVoice->SetVolume(KitVolume(nStep));
    const int nChannel = m_pDevice->PlaySample(*pVoice, SoundKit::kAnyChannel);
    m_pDevice->Update();
    return nChannel;
}

int CSoundManager::PlayMusic(CModMusic* pMusic)
{
    if (!pMusic || !m_pDevice)
        return SoundKit::kPlayFailed;
    // LoadModule refuses a music that holds fewer patterns than its header names, so one with none
    // goes to the sound table first.
    if (m_pGame && pMusic->GetPatternCount() == 0)
        m_pGame->m_sounds.SelectModMusic(pMusic);
    // The old module is freed before the new one is built, so a music that cannot be loaded leaves
    // no module held.
    m_pMusic.reset();
    m_pMusic = LoadModule(*pMusic);
    if (!m_pMusic)
        return SoundKit::kPlayFailed;
    m_pMusic->SetLoop(true);
    // The kit is given a reference to the module, which therefore stays in m_pMusic after this
    // method returns.
    const int nChannel = m_pDevice->PlayModule(*m_pMusic, SoundKit::kAnyChannel);
    m_pDevice->Update();
    if (nChannel == SoundKit::kPlayFailed)
        DebugHalt("CSoundManager::PlayMusic: the music did not play");
    return nChannel;
}

// The module is the music's header and patterns followed by the base's samples, which must be the
// samples that header describes, in full.
std::unique_ptr<platform::MusicModule> CSoundManager::LoadModule(const CModMusic& music) const
{
    if (!m_pGame)
        return nullptr;
    const CModBase* pBase = m_pGame->m_sounds.FindModBase(music.m_ModBaseId.GetString());
    if (!pBase)
        return nullptr;
    const CModHeader& header = music.GetHeader();
    // The header's count decides: patterns held beyond it are ignored, while too few reject the
    // music. A header with no channels makes the pattern size 0 and is rejected too.
    const int nPatterns = header.GetPatternCount();
    const int nPatternSize = header.GetChannelCount() * kModPatternBytesPerChannel;
    if (nPatternSize == 0 || nPatterns == 0 || nPatterns > music.GetPatternCount() ||
        music.GetPatternSize() != nPatternSize)
        return nullptr;

    std::vector<uint8_t> musicData(header.GetBytes(), header.GetBytes() + kModHeaderSize);
    for (int i = 0; i < nPatterns; ++i)
    {
        const std::vector<uint8_t>& pattern = music.GetPattern(i);
        // Patterns are joined without separators, so one of the wrong size would shift all that
        // follow it.
        if (pattern.size() != static_cast<size_t>(nPatternSize))
            return nullptr;
        musicData.insert(musicData.end(), pattern.begin(), pattern.end());
    }
    std::vector<uint8_t> sampleData;
    sampleData.reserve(pBase->GetSampleBytes());
    for (int i = 0; i < kModSampleCount; ++i)
    {
        const CModSample& sample = pBase->GetSample(i);
        // The sample data carries no lengths of its own; the header's lengths mark where each
        // sample begins, so a mismatch would misplace the later samples.
        if (sample.GetLength() != header.GetSampleLength(i))
            return nullptr;
        // A sample is held in two parts, which are joined in this order.
        sampleData.insert(sampleData.end(), sample.GetFirstPart().begin(), sample.GetFirstPart().end());
        sampleData.insert(sampleData.end(), sample.GetSecondPart().begin(), sample.GetSecondPart().end());
    }
    // Relies on PlayMusic having checked the device.
    return m_pDevice->LoadModule(musicData.data(), musicData.size(), sampleData.data(), sampleData.size());
}

void CSoundManager::StopSounds()
{
    if (m_pDevice)
        m_pDevice->StopAllSounds();
}

void CSoundManager::StopMusic()
{
    if (m_pDevice)
        m_pDevice->StopAllMusic();
}

bool CSoundManager::StopChannel(int nChannel)
{
    // An unknown channel number is reported as false and never reaches the kit.
    if (!m_pDevice || !m_pDevice->HasChannel(nChannel))
        return false;
    m_pDevice->StopChannel(nChannel);
    return true;
}

void CSoundManager::StopChannelIfAny(int nChannel)
{
    StopChannel(nChannel);
}

void CSoundManager::PauseChannel(int nChannel)
{
    if (m_pDevice && m_pDevice->HasChannel(nChannel))
        m_pDevice->PauseChannel(nChannel);
}

void CSoundManager::ResumeChannel(int nChannel)
{
    if (m_pDevice && m_pDevice->HasChannel(nChannel))
        m_pDevice->ResumeChannel(nChannel);
}
