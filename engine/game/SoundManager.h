#pragma once
#include "platform/SoundKit.h"

#include <cstdint>
#include <memory>

class CGame;
class CModMusic;
class CWavSound;

// Output format of the game's sound.
constexpr int kSoundRate = 44100;
constexpr int kSoundBits = 16;
constexpr int kSoundEffectChannels = 3;
constexpr int kSoundMusicChannels = 64;
// Volume steps of the preferences and of the play calls: 0..10.
constexpr int kMaxVolumeStep = 10;

// The game's one gateway to the sound kit: master volumes from the preferences, sound effects from the
// wav sounds' prepared voices, and the one music module that plays.
class CSoundManager
{
public:
    CSoundManager() = default;
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the platform's kit and applies the volumes of the game's preferences. An output that does
    // not open is a consistency failure; the manager then goes on silent.
    void Init(CGame* pGame);
    // The same over the given kit.
    void Init(CGame* pGame, std::unique_ptr<platform::SoundKit> pDevice);
    // Closes the kit, then deletes the music module and the kit.
    void Shutdown();

    // Each step is clamped to 0..10 and stored in the preferences; the kit's master volumes become
    // step x 64 / 10.
    void SetVolumes(int nSoundVolume, int nMusicVolume);
    // Muting sets both master volumes to 0; unmuting applies the stored volumes again.
    void SetMute(int bOn);
    int IsMuted() const { return m_bMuted; }
    int IsEnabled() const { return m_bEnabled; }

    // Plays the sound's voice of step nVolume x sound factor / 10 (prepared on first use) on a free
    // sound channel; the channel, or 0 when no voice can be prepared.
    int PlaySound(CWavSound* pSound, int nVolume);
    // As PlaySound, the voice looping until its channel is stopped.
    int PlaySoundLooped(CWavSound* pSound, int nVolume);
    // Replaces the playing module by one built from the music and its mod base and plays it looping on a
    // free music channel; the channel, or platform::SoundKit::kPlayFailed when nothing plays.
    int PlayMusic(CModMusic* pMusic);

    void StopSounds();
    void StopMusic();
    // True when the kit has channel n; it is stopped.
    bool StopChannel(int nChannel);
    void StopChannelIfAny(int nChannel);
    void PauseChannel(int nChannel);
    void ResumeChannel(int nChannel);

private:
    int PlayVoice(CWavSound* pSound, int nVolume, bool bLoop);
    // The module of the music on its mod base; null when either is missing, damaged or too short.
    std::unique_ptr<platform::MusicModule> LoadModule(const CModMusic& music) const;

    CGame* m_pGame = nullptr;
    std::unique_ptr<platform::SoundKit> m_pDevice;
    std::unique_ptr<platform::MusicModule> m_pMusic; // the module now playing
    int32_t m_bMuted = 0;
    int32_t m_bEnabled = 0;
    int32_t m_nSoundFactor = 0; // scales every effect volume as volume x factor / 10
    int32_t m_nMusicFactor = 0;
};
