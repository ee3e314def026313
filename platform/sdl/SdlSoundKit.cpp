#include "platform/SoundKit.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

// SDL_mixer is one mixer per process: one kit at a time holds the output, and the decoded
// samples and modules belong to that output. Close frees them all; a sample or module that
// outlives it keeps its file image and is decoded again when it plays on a newly opened output.
// All calls come from the user-interface thread; SDL_mixer locks its own mixing thread out
// while it starts and stops channels and music.
namespace platform {

namespace {

constexpr int kMaxKitVolume = SoundKit::kMaxVolume;
constexpr size_t kModHeaderSize = 1084;

int ToMixerVolume(int volume)
{
    return std::clamp(volume, 0, kMaxKitVolume) * MIX_MAX_VOLUME / kMaxKitVolume;
}

// Sizes SDL's memory streams can take.
bool FitsStream(size_t size)
{
    return size > 0 && size <= static_cast<size_t>(INT_MAX);
}

// WAV layout.
constexpr size_t kRiffHeaderSize = 12;  // "RIFF", its size, "WAVE"
constexpr size_t kChunkHeaderSize = 8;   // tag and little-endian size
constexpr size_t kFmtSize = 16;          // the fields read from "fmt "
constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavMsAdpcm = 2;
constexpr uint16_t kWavImaAdpcm = 0x11;
constexpr int kAdpcmBits = 4;
// The decoded sample is resampled to the output rate: a rate far below it would turn a small file into
// a huge sample.
constexpr uint32_t kMinWavRate = 4000;
constexpr uint32_t kMaxWavRate = 96000;

uint16_t U16Le(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32Le(const uint8_t* p)
{
    return U16Le(p) | static_cast<uint32_t>(U16Le(p + 2)) << 16;
}

// Whether the "fmt " chunk describes sound the kit plays: mono or stereo PCM of 8 or 16 bits, or 4-bit
// MS or IMA ADPCM, at a rate the output takes without blowing the sample up.
bool IsPlayableFormat(const uint8_t* fmt, size_t size)
{
    if (size < kFmtSize)
        return false;
    const uint16_t format = U16Le(fmt);
    const uint16_t channels = U16Le(fmt + 2);
    const uint32_t rate = U32Le(fmt + 4);
    const uint16_t bits = U16Le(fmt + 14);
    if (channels < 1 || channels > 2 || rate < kMinWavRate || rate > kMaxWavRate)
        return false;
    if (format == kWavPcm)
        return bits == 8 || bits == 16;
    return (format == kWavMsAdpcm || format == kWavImaAdpcm) && bits == kAdpcmBits;
}

// Whether the bytes are a RIFF WAVE file whose chunks up to the data lie within them, with a playable
// "fmt " before the data. SDL walks the same chunks and would allocate what a chunk's size claims.
bool IsPlayableWav(const uint8_t* bytes, size_t size)
{
    if (size < kRiffHeaderSize || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const uint8_t* fmt = nullptr;
    size_t fmtSize = 0;
    size_t pos = kRiffHeaderSize;
    while (pos <= size && size - pos >= kChunkHeaderSize)
    {
        const uint8_t* chunk = bytes + pos;
        const size_t length = U32Le(chunk + 4);
        if (length > size - pos - kChunkHeaderSize)
            return false;
        if (std::memcmp(chunk, "data", 4) == 0)
            return fmt && IsPlayableFormat(fmt, fmtSize);
        if (!fmt && std::memcmp(chunk, "fmt ", 4) == 0)
        {
            fmt = chunk + kChunkHeaderSize;
            fmtSize = length;
        }
        pos += kChunkHeaderSize + length + (length & 1);  // chunks keep an even size
    }
    return false;
}

// ProTracker layout.
constexpr size_t kModSampleHeadersOffset = 20;
constexpr size_t kModSampleHeaderSize = 30;
constexpr size_t kModSampleLengthOffset = 22;  // within a sample header: big-endian length in words
constexpr int kModSamples = 31;
constexpr size_t kModSongLengthOffset = 950;
constexpr size_t kModOrdersOffset = 952;
constexpr size_t kModOrderCount = 128;
constexpr size_t kModTagOffset = 1080;
constexpr size_t kModPatternBytesPerChannel = 256;
constexpr int kModMaxChannels = 32;

// Channels named by a tag, letters in any case: "M.K." style 4, "6CHN" 6, "10CH" 10; 0 for others.
int ModChannels(const uint8_t* tag)
{
    const auto upper = [](uint8_t c)
    { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
    const auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    const uint8_t c0 = upper(tag[0]);
    const uint8_t c1 = upper(tag[1]);
    const uint8_t c2 = upper(tag[2]);
    if (c0 == 'M' && c2 == 'K')
        return 4;
    if (c1 != 'C' && c2 != 'C')
        return 0;
    int n = digit(c0) ? c0 - '0' : 0;
    if (digit(c1))
        n = n * 10 + (c1 - '0');
    return n;
}

// The file image of a 31-sample MOD split into its header with the patterns and its sample data, laid
// out exactly as the decoder reads it: the tag spelt the way the decoder knows, the order entries past
// the song's end cleared (the decoder counts patterns over all of them), and only the patterns and
// sample bytes that the header names. Empty when the parts are short or the header is damaged.
std::vector<uint8_t> BuildModImage(const uint8_t* music, size_t musicSize, const uint8_t* samples,
                                   size_t sampleSize)
{
    if (musicSize < kModHeaderSize)
        return {};
    const int channels = ModChannels(music + kModTagOffset);
    const size_t songLength = music[kModSongLengthOffset];
    if (channels < 1 || channels > kModMaxChannels || songLength < 1 || songLength > kModOrderCount)
        return {};
    size_t patterns = 0;
    for (size_t i = 0; i < songLength; ++i)
    {
        const size_t pattern = music[kModOrdersOffset + i];
        if (pattern >= kModOrderCount)
            return {};
        patterns = std::max(patterns, pattern + 1);
    }
    const size_t patternBytes = patterns * static_cast<size_t>(channels) * kModPatternBytesPerChannel;
    size_t sampleBytes = 0;
    for (int i = 0; i < kModSamples; ++i)
    {
        const uint8_t* length =
            music + kModSampleHeadersOffset + i * kModSampleHeaderSize + kModSampleLengthOffset;
        sampleBytes += 2 * static_cast<size_t>(length[0] << 8 | length[1]);
    }
    if (musicSize - kModHeaderSize < patternBytes || sampleSize < sampleBytes)
        return {};

    std::vector<uint8_t> image(music, music + kModHeaderSize + patternBytes);
    std::fill(image.begin() + kModOrdersOffset + songLength,
              image.begin() + kModOrdersOffset + kModOrderCount, 0);
    char tag[5];
    if (channels == 4)
        std::memcpy(tag, "M.K.", 4);
    else if (channels < 10)
        std::snprintf(tag, sizeof tag, "%dCHN", channels);
    else
        std::snprintf(tag, sizeof tag, "%dCH", channels);
    std::memcpy(image.data() + kModTagOffset, tag, 4);
    image.insert(image.end(), samples, samples + sampleBytes);
    return image;
}

class SdlSample;
class SdlModule;
class SdlSoundKit;

// The process's one mixer output and what is decoded for it.
struct Output
{
    SdlSoundKit* owner = nullptr;  // the kit that has it open, or null
    std::set<SdlSample*> samples;
    std::set<SdlModule*> modules;
    Mix_Music* playingMusic = nullptr;  // the music last started
    bool musicPaused = false;           // SDL_mixer does not count paused music as playing
};

// Never destroyed, so samples and modules held by static objects may still leave it at exit.
Output& TheOutput()
{
    static Output* output = new Output;
    return *output;
}

class SdlSample : public SoundSample
{
public:
    explicit SdlSample(std::vector<uint8_t> wav) : m_wav(std::move(wav)) { TheOutput().samples.insert(this); }

    ~SdlSample() override
    {
        Release();
        TheOutput().samples.erase(this);
    }

    void SetVolume(int volume) override { m_volume = std::clamp(volume, 0, kMaxKitVolume); }
    void SetLoop(bool loop) override { m_loop = loop; }

    int Volume() const { return m_volume; }
    bool Loop() const { return m_loop; }

    // The sample decoded for the open output; null when it does not decode.
    Mix_Chunk* Chunk()
    {
        if (!m_chunk && TheOutput().owner)
            m_chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(m_wav.data(), static_cast<int>(m_wav.size())), 1);
        return m_chunk;
    }

    // Frees the decoded sample; SDL_mixer stops the channels that play it.
    void Release()
    {
        if (m_chunk)
            Mix_FreeChunk(m_chunk);
        m_chunk = nullptr;
    }

private:
    std::vector<uint8_t> m_wav;  // the WAV file image
    Mix_Chunk* m_chunk = nullptr;
    int m_volume = kMaxKitVolume;
    bool m_loop = false;
};

class SdlModule : public MusicModule
{
public:
    explicit SdlModule(std::vector<uint8_t> image) : m_image(std::move(image))
    {
        TheOutput().modules.insert(this);
    }

    ~SdlModule() override
    {
        Release();
        TheOutput().modules.erase(this);
    }

    void SetLoop(bool loop) override { m_loop = loop; }
    bool Loop() const { return m_loop; }

    // The module decoded for the open output; null when the image is not a MOD module.
    Mix_Music* Music()
    {
        if (m_music || !TheOutput().owner)
            return m_music;
        // The stream reads from m_image, which lives as long as the music. Only the MOD decoders see it:
        // by its first bytes, the title, SDL_mixer would hand it to others.
        m_music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(m_image.data(), static_cast<int>(m_image.size())),
                                     MUS_MOD, 1);
        return m_music;
    }

    // Halts the music first when it is this module's.
    void Release()
    {
        if (!m_music)
            return;
        Output& output = TheOutput();
        if (output.playingMusic == m_music)
        {
            Mix_HaltMusic();
            output.playingMusic = nullptr;
            output.musicPaused = false;
        }
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }

private:
    std::vector<uint8_t> m_image;  // the whole MOD file: header, patterns, sample data
    Mix_Music* m_music = nullptr;
    bool m_loop = false;
};

class SdlSoundKit : public SoundKit
{
public:
    ~SdlSoundKit() override { Close(); }

    int Open(int rate, int bits, bool stereo, int soundChannels, int musicChannels) override;
    void Close() override;
    bool IsOpen() const override { return TheOutput().owner == this; }

    void SetSoundVolume(int volume) override;
    void SetMusicVolume(int volume) override;

    std::unique_ptr<SoundSample> LoadSample(const void* wav, size_t size) override;
    int PlaySample(SoundSample& sample, int channel) override;

    std::unique_ptr<MusicModule> LoadModule(const void* music, size_t musicSize, const void* samples,
                                            size_t sampleSize) override;
    int PlayModule(MusicModule& module, int channel) override;

    void Update() override {}

    void StopAllSounds() override;
    void StopAllMusic() override;

    bool HasChannel(int channel) const override;
    bool IsChannelPlaying(int channel) const override;
    void StopChannel(int channel) override;
    void PauseChannel(int channel) override;
    void ResumeChannel(int channel) override;

private:
    bool IsSoundChannel(int channel) const { return IsOpen() && channel >= 0 && channel < m_soundChannels; }
    bool IsMusicChannel(int channel) const
    {
        return IsOpen() && channel >= m_soundChannels && channel - m_soundChannels < m_musicChannels;
    }

    int m_soundChannels = 0;
    int m_musicChannels = 0;
    int m_soundVolume = kMaxKitVolume;
    int m_musicVolume = kMaxKitVolume;
};

int SdlSoundKit::Open(int rate, int bits, bool stereo, int soundChannels, int musicChannels)
{
    Close();
    if (rate <= 0 || (bits != 8 && bits != 16) || soundChannels < 0 || musicChannels < 0)
        return -1;
    Output& output = TheOutput();
    if (output.owner)
    {
        std::fprintf(stderr, "sound: the audio output is already in use by another sound kit\n");
        return -1;
    }

    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody reads, and the program would
    // no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!initialised || Mix_OpenAudio(rate, bits == 8 ? AUDIO_U8 : AUDIO_S16SYS, stereo ? 2 : 1, 1024) != 0)
    {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "sound: no audio device could be opened, playing silently (%s)\n",
                         SDL_GetError());
        told = true;
        if (initialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    // Without MOD support samples still play; modules then fail to load.
    Mix_Init(MIX_INIT_MOD);

    output.owner = this;
    m_soundChannels = Mix_AllocateChannels(soundChannels);
    m_musicChannels = musicChannels;
    SetSoundVolume(m_soundVolume);
    SetMusicVolume(m_musicVolume);
    return 0;
}

void SdlSoundKit::Close()
{
    if (!IsOpen())
        return;
    Output& output = TheOutput();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    output.playingMusic = nullptr;
    output.musicPaused = false;
    for (SdlModule* module : output.modules)
        module->Release();
    for (SdlSample* sample : output.samples)
        sample->Release();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    output.owner = nullptr;
    m_soundChannels = 0;
    m_musicChannels = 0;
}

// The channel volume carries the master volume and the chunk volume the sample's own;
// SDL_mixer multiplies the two.
void SdlSoundKit::SetSoundVolume(int volume)
{
    m_soundVolume = std::clamp(volume, 0, kMaxKitVolume);
    if (IsOpen())
        Mix_Volume(-1, ToMixerVolume(m_soundVolume));
}

void SdlSoundKit::SetMusicVolume(int volume)
{
    m_musicVolume = std::clamp(volume, 0, kMaxKitVolume);
    if (IsOpen())
        Mix_VolumeMusic(ToMixerVolume(m_musicVolume));
}

std::unique_ptr<SoundSample> SdlSoundKit::LoadSample(const void* wav, size_t size)
{
    if (!IsOpen() || !wav || !FitsStream(size))
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(wav);
    // SDL_mixer would take other formats too; the kit plays WAV only.
    if (!IsPlayableWav(bytes, size))
        return nullptr;
    auto sample = std::make_unique<SdlSample>(std::vector<uint8_t>(bytes, bytes + size));
    if (!sample->Chunk())
        return nullptr;
    return sample;
}

int SdlSoundKit::PlaySample(SoundSample& sample, int channel)
{
    auto* sdlSample = dynamic_cast<SdlSample*>(&sample);
    if (!sdlSample || !IsOpen() || (channel != kAnyChannel && !IsSoundChannel(channel)))
        return kPlayFailed;
    Mix_Chunk* chunk = sdlSample->Chunk();
    if (!chunk)
        return kPlayFailed;
    Mix_VolumeChunk(chunk, ToMixerVolume(sdlSample->Volume()));
    const int used =
        Mix_PlayChannel(channel == kAnyChannel ? -1 : channel, chunk, sdlSample->Loop() ? -1 : 0);
    return used < 0 ? kPlayFailed : used;
}

std::unique_ptr<MusicModule> SdlSoundKit::LoadModule(const void* music, size_t musicSize, const void* samples,
                                                     size_t sampleSize)
{
    if (!IsOpen() || !music || (sampleSize > 0 && !samples))
        return nullptr;
    std::vector<uint8_t> image = BuildModImage(static_cast<const uint8_t*>(music), musicSize,
                                               static_cast<const uint8_t*>(samples), sampleSize);
    if (image.empty() || !FitsStream(image.size()))
        return nullptr;
    auto module = std::make_unique<SdlModule>(std::move(image));
    if (!module->Music())
        return nullptr;
    return module;
}

// SDL_mixer has one music stream: every music channel stands for it.
int SdlSoundKit::PlayModule(MusicModule& module, int channel)
{
    auto* sdlModule = dynamic_cast<SdlModule*>(&module);
    if (!sdlModule || !IsOpen())
        return kPlayFailed;
    const int used = channel == kAnyChannel ? m_soundChannels : channel;
    if (!IsMusicChannel(used))
        return kPlayFailed;
    Mix_Music* mixMusic = sdlModule->Music();
    if (!mixMusic || Mix_PlayMusic(mixMusic, sdlModule->Loop() ? -1 : 1) != 0)
        return kPlayFailed;
    TheOutput().playingMusic = mixMusic;
    TheOutput().musicPaused = false;
    return used;
}

void SdlSoundKit::StopAllSounds()
{
    if (IsOpen())
        Mix_HaltChannel(-1);
}

void SdlSoundKit::StopAllMusic()
{
    if (!IsOpen())
        return;
    Mix_HaltMusic();
    TheOutput().musicPaused = false;
}

bool SdlSoundKit::HasChannel(int channel) const
{
    return IsSoundChannel(channel) || IsMusicChannel(channel);
}

bool SdlSoundKit::IsChannelPlaying(int channel) const
{
    if (IsSoundChannel(channel))
        return Mix_Playing(channel) != 0;
    if (IsMusicChannel(channel))
        return Mix_PlayingMusic() != 0 || TheOutput().musicPaused;
    return false;
}

void SdlSoundKit::StopChannel(int channel)
{
    if (IsSoundChannel(channel))
        Mix_HaltChannel(channel);
    else if (IsMusicChannel(channel))
        StopAllMusic();
}

void SdlSoundKit::PauseChannel(int channel)
{
    if (IsSoundChannel(channel))
        Mix_Pause(channel);
    else if (IsMusicChannel(channel) && Mix_PlayingMusic())
    {
        Mix_PauseMusic();
        TheOutput().musicPaused = true;
    }
}

void SdlSoundKit::ResumeChannel(int channel)
{
    if (IsSoundChannel(channel))
        Mix_Resume(channel);
    else if (IsMusicChannel(channel))
    {
        Mix_ResumeMusic();
        TheOutput().musicPaused = false;
    }
}

}  // namespace

std::unique_ptr<SoundKit> SoundKit::Create()
{
    return std::make_unique<SdlSoundKit>();
}

}  // namespace platform
