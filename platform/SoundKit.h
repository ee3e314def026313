#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// The sound kit: 16-bit output, WAV samples and ProTracker MOD music from memory,
// mixed on the kit's own audio thread. Called from the user-interface thread only.
// When no audio device opens, the kit says so once on stderr and goes on silent.
namespace platform {

// A WAV sample ready to play; keeps its volume and loop flag between plays.
class SoundSample
{
public:
    virtual ~SoundSample() = default;
    virtual void SetVolume(int volume) = 0;  // 0..64
    virtual void SetLoop(bool loop) = 0;
};

// A MOD module ready to play.
class MusicModule
{
public:
    virtual ~MusicModule() = default;
    virtual void SetLoop(bool loop) = 0;
};

class SoundKit
{
public:
    static constexpr int kAnyChannel = 0x10000000;  // asks play calls for any free channel
    static constexpr int kPlayFailed = -1000;
    static constexpr int kMaxVolume = 64;  // master and sample volumes run 0..kMaxVolume

    virtual ~SoundKit() = default;

    // The kit of this platform.
    static std::unique_ptr<SoundKit> Create();

    // Opens the output; 0 on success. Sound channels play samples; music channels are the
    // channels a module may use. One kit at a time holds the output.
    virtual int Open(int rate, int bits, bool stereo, int soundChannels, int musicChannels) = 0;
    // Stops playback and releases the output and its channels. Samples and modules may outlive
    // it; they play again once a kit is open.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual void SetSoundVolume(int volume) = 0;  // master volume of all samples, 0..64
    virtual void SetMusicVolume(int volume) = 0;  // master volume of music, 0..64

    // A sample from the bytes of a WAV file (copied); null when they are not a WAV the kit plays
    // (mono or stereo, PCM of 8 or 16 bits or 4-bit ADPCM, 4,000 to 96,000 Hz, its chunks up to the
    // data within the bytes) or the kit is not open.
    virtual std::unique_ptr<SoundSample> LoadSample(const void* wav, size_t size) = 0;
    // Plays the sample on a free sound channel (kAnyChannel) or on the given one;
    // the channel used, or kPlayFailed.
    virtual int PlaySample(SoundSample& sample, int channel) = 0;

    // A module from a 31-sample MOD file split in two: the header with the patterns, then the sample
    // data (both copied). Null when the header is damaged (no channel tag, an empty song, an order past
    // 127) or the parts are shorter than the patterns and sample lengths it names; bytes past those are
    // left out.
    virtual std::unique_ptr<MusicModule> LoadModule(const void* music, size_t musicSize, const void* samples,
                                                    size_t sampleSize) = 0;
    // Plays the module on a music channel; the channel used, or kPlayFailed.
    virtual int PlayModule(MusicModule& module, int channel) = 0;

    // Called after every play; lets the kit do its housekeeping.
    virtual void Update() = 0;

    virtual void StopAllSounds() = 0;
    virtual void StopAllMusic() = 0;

    // Channels are numbered from 0: the sound channels first, then the music channels.
    virtual bool HasChannel(int channel) const = 0;
    virtual bool IsChannelPlaying(int channel) const = 0;  // also while paused
    virtual void StopChannel(int channel) = 0;
    virtual void PauseChannel(int channel) = 0;
    virtual void ResumeChannel(int channel) = 0;
};

}  // namespace platform
