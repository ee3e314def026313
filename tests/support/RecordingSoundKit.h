/*
 * Stands in for a sound device: each request is appended to or counted in a SoundKitLog, and the
 * answers to opening, loading and playing modules come from settings in that same log. A test sets
 * those settings before the call they steer and reads the records afterwards. Samples and modules
 * carry their volume and loop flag themselves, and the kit copies these into the log at the moment
 * of playing, so later changes do not alter an earlier record.
 */
#pragma once
#include "platform/SoundKit.h"

#include <cstdint>
#include <memory>
#include <vector>

// A sound kit that plays nothing and writes what it is asked into a log that the test owns, so the log
// outlives the kit. Samples and modules keep their own settings and may outlive the kit too.
namespace testing_support
{

struct SoundKitLog
{
    struct OpenCall
    {
        int rate, bits;
        bool stereo;
        int soundChannels, musicChannels;
    };
    struct SamplePlay
    {
        // Serves to tell which sample was played; the log does not keep the sample alive, so
        // compare the pointer rather than follow it once the sample may be gone.
        const platform::SoundSample* sample;
        int volume;
        bool loop;
    };
    struct ModuleLoad
    {
        std::vector<uint8_t> music, samples;
    };

    // What the kit does.
    int openResult = 0;
    bool loadModules = true;
    int playModuleResult = 3;

    // What it was asked.
    std::vector<OpenCall> opens;
    int closes = 0;
    // -1 means that no volume has been set yet, which a recorded 0 would not show.
    int soundVolume = -1;
    int musicVolume = -1;
    int samplesLoaded = 0;
    std::vector<SamplePlay> samplePlays;
    std::vector<ModuleLoad> moduleLoads;
    // Goes up when a module is constructed and down when it is destroyed, so 0 after a test's
    // cleanup shows that every loaded module was released.
    int modulesAlive = 0;
    std::vector<bool> moduleLoopsPlayed;
    int updates = 0;
    int stopAllSounds = 0;
    int stopAllMusic = 0;
    std::vector<int> stopped, paused, resumed;
};

class RecordingSample : public platform::SoundSample
{
public:
    void SetVolume(int volume) override { m_volume = volume; }
    void SetLoop(bool loop) override { m_loop = loop; }
    int m_volume = platform::SoundKit::kMaxVolume;
    bool m_loop = false;
};

class RecordingModule : public platform::MusicModule
{
public:
    explicit RecordingModule(SoundKitLog& log) : m_log(log) { ++m_log.modulesAlive; }
    ~RecordingModule() override { --m_log.modulesAlive; }
    void SetLoop(bool loop) override { m_loop = loop; }
    // The destructor writes through this reference, so the log must outlive each module as well as
    // the kit.
    SoundKitLog& m_log;
    bool m_loop = false;
};

class RecordingSoundKit : public platform::SoundKit
{
public:
    // Channels 0..2 are sound channels and 3..66 music channels, as the game opens them.
    static constexpr int kChannels = 67;

    explicit RecordingSoundKit(SoundKitLog& log) : m_log(log) {}

    int Open(int rate, int bits, bool stereo, int soundChannels, int musicChannels) override
    {
        m_log.opens.push_back({rate, bits, stereo, soundChannels, musicChannels});
        // Only a result of 0 counts as open; any other value is handed back with the kit still
        // closed, and HasChannel then refuses every channel.
        m_open = m_log.openResult == 0;
        return m_log.openResult;
    }
    void Close() override
    {
        ++m_log.closes;
        m_open = false;
    }
    bool IsOpen() const override { return m_open; }
    void SetSoundVolume(int volume) override { m_log.soundVolume = volume; }
    void SetMusicVolume(int volume) override { m_log.musicVolume = volume; }

    std::unique_ptr<platform::SoundSample> LoadSample(const void* wav, size_t size) override
    {
        if (!wav || size == 0)
            return nullptr;
        ++m_log.samplesLoaded;
        return std::make_unique<RecordingSample>();
    }
    int PlaySample(platform::SoundSample& sample, int) override
    {
        // The cast is unchecked, so the sample must come from this kit's LoadSample.
        const auto& recording = static_cast<RecordingSample&>(sample);
        m_log.samplePlays.push_back({&sample, recording.m_volume, recording.m_loop});
        // The play is logged before the channel is worked out, so successive plays give 1, 2, 0, 1
        // and so on, always one of the sound channels.
        return static_cast<int>(m_log.samplePlays.size() % 3);
    }

    std::unique_ptr<platform::MusicModule> LoadModule(const void* music, size_t musicSize,
                                                      const void* samples, size_t sampleSize) override
    {
        const auto* m = static_cast<const uint8_t*>(music);
        const auto* s = static_cast<const uint8_t*>(samples);
        // Both blocks are copied, so the caller may free its buffers afterwards. The load is
        // logged before loadModules is looked at, so a refused load is recorded too.
        m_log.moduleLoads.push_back({{m, m + musicSize}, {s, s + sampleSize}});
        if (!m_log.loadModules)
            return nullptr;
        return std::make_unique<RecordingModule>(m_log);
    }
    int PlayModule(platform::MusicModule& module, int) override
    {
        m_log.moduleLoopsPlayed.push_back(static_cast<RecordingModule&>(module).m_loop);
        return m_log.playModuleResult;
    }

    void Update() override { ++m_log.updates; }
    void StopAllSounds() override { ++m_log.stopAllSounds; }
    void StopAllMusic() override { ++m_log.stopAllMusic; }
    bool HasChannel(int channel) const override { return m_open && channel >= 0 && channel < kChannels; }
    bool IsChannelPlaying(int) const override { return false; }
    void StopChannel(int channel) override { m_log.stopped.push_back(channel); }
    void PauseChannel(int channel) override { m_log.paused.push_back(channel); }
    void ResumeChannel(int channel) override { m_log.resumed.push_back(channel); }

private:
    SoundKitLog& m_log;
    bool m_open = false;
};

} // namespace testing_support
