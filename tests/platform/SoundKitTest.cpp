/*
 * Checks the sound kit by playing small generated WAV and MOD files and watching which channels
 * are busy. The fixture opens one kit per test, its two load helpers turn bytes into samples and
 * modules, and the tests then play, pause, stop or delete these. Playback runs in real time beside
 * the test, so an end is waited for with WaitFor, while the effect of a stop is checked at once.
 * Other tests feed damaged files to the loaders, or look at what happens when the output is
 * closed, already taken or cannot be opened.
 */
#include "platform/SoundKit.h"

#include "tests/support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::MusicModule;
using platform::SoundKit;
using platform::SoundSample;
using testing_support::MakePcmWav;
using testing_support::MakeProTrackerMod;
using testing_support::ModFile;

namespace {

constexpr int kRate = 44100;
constexpr int kSoundChannels = 3;
constexpr int kMusicChannels = 64;
// Music channels follow the sound channels: here sounds have 0 to 2 and music 3 to 66, so 67 is
// the first number that does not exist.
constexpr int kFirstMusicChannel = kSoundChannels;

// Polls until the condition holds; the dummy driver mixes in real time. The limit is a hang guard.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock on each pass, so one that came true during a late
    // sleep still counts.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class SoundKitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_kit = SoundKit::Create();
        // Open gives 0 on success. A failed ASSERT in SetUp keeps the test body from running with
        // a closed kit.
        ASSERT_EQ(m_kit->Open(kRate, 16, false, kSoundChannels, kMusicChannels), 0);
    }

    std::unique_ptr<SoundSample> LoadWav(const std::vector<uint8_t>& wav)
    {
        return m_kit->LoadSample(wav.data(), wav.size());
    }

    std::unique_ptr<MusicModule> LoadMod(const ModFile& mod)
    {
        // A module comes in two buffers: the header with the patterns behind it, and the sample
        // data apart. A refused file gives an empty pointer, which the tests check before use.
        return m_kit->LoadModule(mod.header.data(), mod.header.size(), mod.samples.data(),
                                 mod.samples.size());
    }

    // Locals of a test body are destroyed before this member, so samples and modules normally go
    // before their kit; one test below turns that order round on purpose.
    std::unique_ptr<SoundKit> m_kit;
};

TEST_F(SoundKitTest, NumbersSoundChannelsThenMusicChannels)
{
    EXPECT_TRUE(m_kit->IsOpen());
    EXPECT_TRUE(m_kit->HasChannel(0));
    EXPECT_TRUE(m_kit->HasChannel(kFirstMusicChannel + kMusicChannels - 1));
    EXPECT_FALSE(m_kit->HasChannel(kFirstMusicChannel + kMusicChannels));
    EXPECT_FALSE(m_kit->HasChannel(-1));
    EXPECT_FALSE(m_kit->HasChannel(SoundKit::kAnyChannel));
}

TEST_F(SoundKitTest, WavPlaysOnAFreeChannelUntilItEnds)
{
    for (int bits : {8, 16})
    {
        // 2205 frames at 22050 Hz last 100 ms. The sample must stay alive during the wait, since
        // deleting it would stop the channel and make the wait succeed for the wrong reason.
        auto sample = LoadWav(MakePcmWav(bits, 22050, 2205));
        ASSERT_TRUE(sample) << bits;
        const int channel = m_kit->PlaySample(*sample, SoundKit::kAnyChannel);
        ASSERT_GE(channel, 0) << bits;
        ASSERT_LT(channel, kSoundChannels) << bits;
        EXPECT_TRUE(m_kit->IsChannelPlaying(channel)) << bits;
        EXPECT_TRUE(WaitFor([&] { return !m_kit->IsChannelPlaying(channel); })) << bits;
    }
}

TEST_F(SoundKitTest, PlaysOnTheChannelAskedForAndRefusesOthers)
{
    // One second of sound, long enough to be still playing when the checks run.
    auto sample = LoadWav(MakePcmWav(16, 22050, 22050));
    ASSERT_TRUE(sample);
    EXPECT_EQ(m_kit->PlaySample(*sample, 2), 2);
    EXPECT_TRUE(m_kit->IsChannelPlaying(2));
    EXPECT_FALSE(m_kit->IsChannelPlaying(0));
    // The refused numbers are one below the first channel, the first music channel (3) and one
    // past the last (67). -1 is an ordinary bad number here, not a way to ask for any channel.
    for (int channel : {-1, kFirstMusicChannel, kFirstMusicChannel + kMusicChannels})
        EXPECT_EQ(m_kit->PlaySample(*sample, channel), SoundKit::kPlayFailed) << channel;
}

TEST_F(SoundKitTest, LoopingSampleKeepsPlayingUntilStopped)
{
    const std::vector<uint8_t> wav = MakePcmWav(16, 22050, 441);  // 20 ms
    auto sample = LoadWav(wav);
    ASSERT_TRUE(sample);
    // The loop flag is set before the sample is played, and the one-shot copy below is a separate
    // sample so that it does not share this setting.
    sample->SetLoop(true);
    sample->SetVolume(32);
    const int channel = m_kit->PlaySample(*sample, SoundKit::kAnyChannel);
    ASSERT_GE(channel, 0);

    // A one-shot copy of the same sound, started together, marks when one run is long over.
    auto once = LoadWav(wav);
    ASSERT_TRUE(once);
    const int onceChannel = m_kit->PlaySample(*once, SoundKit::kAnyChannel);
    ASSERT_GE(onceChannel, 0);
    ASSERT_TRUE(WaitFor([&] { return !m_kit->IsChannelPlaying(onceChannel); }));
    // And a second run.
    ASSERT_EQ(m_kit->PlaySample(*once, onceChannel), onceChannel);
    ASSERT_TRUE(WaitFor([&] { return !m_kit->IsChannelPlaying(onceChannel); }));
    EXPECT_TRUE(m_kit->IsChannelPlaying(channel));

    m_kit->StopChannel(channel);
    // No waiting here: a stopped channel has to be free as soon as StopChannel returns.
    EXPECT_FALSE(m_kit->IsChannelPlaying(channel));
}

TEST_F(SoundKitTest, PausedChannelStaysBusyAndResumes)
{
    // Half a second: long enough that a busy machine still pauses it before it ends by itself.
    const std::vector<uint8_t> wav = MakePcmWav(16, 22050, 11025);
    auto sample = LoadWav(wav);
    ASSERT_TRUE(sample);
    const int channel = m_kit->PlaySample(*sample, SoundKit::kAnyChannel);
    ASSERT_GE(channel, 0);
    m_kit->PauseChannel(channel);
    // A copy started after the pause has played all of it: the paused one, had it gone on, would be over.
    auto copy = LoadWav(wav);
    ASSERT_TRUE(copy);
    const int copyChannel = m_kit->PlaySample(*copy, SoundKit::kAnyChannel);
    ASSERT_GE(copyChannel, 0);
    ASSERT_TRUE(WaitFor([&] { return !m_kit->IsChannelPlaying(copyChannel); }));
    // A paused channel still counts as playing, so that it is not taken for a free one.
    EXPECT_TRUE(m_kit->IsChannelPlaying(channel));
    m_kit->ResumeChannel(channel);
    EXPECT_TRUE(WaitFor([&] { return !m_kit->IsChannelPlaying(channel); }));
}

TEST_F(SoundKitTest, StopAllSoundsFreesEverySoundChannel)
{
    // The sounds last a second each, so all three channels should still be busy when the fourth is
    // asked for.
    auto sample = LoadWav(MakePcmWav(8, 22050, 22050));
    ASSERT_TRUE(sample);
    // Free channels are handed out from the lowest number up, so the results are 0, 1 and 2.
    for (int i = 0; i < kSoundChannels; ++i)
        EXPECT_EQ(m_kit->PlaySample(*sample, SoundKit::kAnyChannel), i);
    // With no channel free the call fails; it does not cut off a sound that is playing.
    EXPECT_EQ(m_kit->PlaySample(*sample, SoundKit::kAnyChannel), SoundKit::kPlayFailed);
    m_kit->StopAllSounds();
    for (int i = 0; i < kSoundChannels; ++i)
        EXPECT_FALSE(m_kit->IsChannelPlaying(i)) << i;
}

TEST_F(SoundKitTest, DeletingAPlayingSampleStopsIt)
{
    auto sample = LoadWav(MakePcmWav(16, 22050, 22050));
    ASSERT_TRUE(sample);
    const int channel = m_kit->PlaySample(*sample, SoundKit::kAnyChannel);
    ASSERT_GE(channel, 0);
    // The channel must let go of the sample before its memory goes away, so it is expected to be
    // free right after the reset.
    sample.reset();
    EXPECT_FALSE(m_kit->IsChannelPlaying(channel));
}

TEST_F(SoundKitTest, ModulePlaysOnTheFirstMusicChannelUntilStopped)
{
    auto module = LoadMod(MakeProTrackerMod());
    ASSERT_TRUE(module);
    // Looping rules out that the module ends by itself, so the later silence can only come from
    // StopAllMusic.
    module->SetLoop(true);
    EXPECT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), kFirstMusicChannel);
    EXPECT_TRUE(m_kit->IsChannelPlaying(kFirstMusicChannel));
    EXPECT_FALSE(m_kit->IsChannelPlaying(0));

    m_kit->PauseChannel(kFirstMusicChannel);
    EXPECT_TRUE(m_kit->IsChannelPlaying(kFirstMusicChannel));
    m_kit->ResumeChannel(kFirstMusicChannel);
    EXPECT_TRUE(m_kit->IsChannelPlaying(kFirstMusicChannel));

    m_kit->StopAllMusic();
    EXPECT_FALSE(m_kit->IsChannelPlaying(kFirstMusicChannel));
    // Channel 0 belongs to the sounds and refuses a module, just as a music channel refuses a
    // sample.
    EXPECT_EQ(m_kit->PlayModule(*module, 0), SoundKit::kPlayFailed);
}

TEST_F(SoundKitTest, ModuleWithoutLoopEndsByItself)
{
    // SetLoop is not called, so this also fixes the default: a module plays once.
    auto module = LoadMod(MakeProTrackerMod());
    ASSERT_TRUE(module);
    ASSERT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), kFirstMusicChannel);
    EXPECT_TRUE(m_kit->IsChannelPlaying(kFirstMusicChannel));
    EXPECT_TRUE(WaitFor([&] { return !m_kit->IsChannelPlaying(kFirstMusicChannel); }));
}

TEST_F(SoundKitTest, DeletingAPlayingModuleStopsTheMusic)
{
    auto module = LoadMod(MakeProTrackerMod());
    ASSERT_TRUE(module);
    module->SetLoop(true);
    ASSERT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), kFirstMusicChannel);
    module.reset();
    EXPECT_FALSE(m_kit->IsChannelPlaying(kFirstMusicChannel));
}

TEST_F(SoundKitTest, DamagedFilesGiveNoSampleOrModule)
{
    std::vector<uint8_t> wav = MakePcmWav(16, 22050, 100);
    // Each of these copies has one thing changed, so a refusal can be traced to it.
    std::vector<uint8_t> badFormat = wav;
    badFormat[20] = 0x77;  // an unknown format code
    std::vector<uint8_t> hugeChunk = wav;
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF;  // "fmt " runs past the end
    std::vector<uint8_t> noWave = wav;
    noWave[8] = 'X';
    // The first 12 bytes are the RIFF header alone, without a single chunk.
    const std::vector<uint8_t> riffOnly(wav.begin(), wav.begin() + 12);
    std::vector<uint8_t> noise(600);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 131 + 7);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c :
         {Case{"bad format", badFormat}, Case{"huge chunk", hugeChunk}, Case{"not WAVE", noWave},
          Case{"header only", riffOnly}, Case{"noise", noise}, Case{"empty", {}}})
        EXPECT_FALSE(m_kit->LoadSample(c.bytes.data(), c.bytes.size())) << c.name;
    // A null pointer with a size other than 0 must be refused without being read.
    EXPECT_FALSE(m_kit->LoadSample(nullptr, 100));

    const ModFile mod = MakeProTrackerMod();
    // 1000 bytes end before the tag at offset 1080, so the kind of module cannot be told.
    const std::vector<uint8_t> shortHeader(mod.header.begin(), mod.header.begin() + 1000);
    std::vector<uint8_t> noiseHeader(mod.header.size());
    for (size_t i = 0; i < noiseHeader.size(); ++i)
        noiseHeader[i] = static_cast<uint8_t>(i * 37 + 11);
    for (const Case& c : {Case{"short header", shortHeader}, Case{"noise", noiseHeader}, Case{"WAV", wav}})
        EXPECT_FALSE(
            m_kit->LoadModule(c.bytes.data(), c.bytes.size(), mod.samples.data(), mod.samples.size()))
            << c.name;
    EXPECT_FALSE(m_kit->LoadModule(mod.header.data(), mod.header.size(), nullptr, 10));
}

// SDL would allocate what a chunk's size claims and resample a sample of any rate to the output's;
// such claims are checked against the file and the formats the kit plays before SDL sees them.
TEST_F(SoundKitTest, WavClaimsAreCheckedBeforeDecoding)
{
    // Byte offsets in the 44-byte header that MakePcmWav writes; the numbers stored there are
    // little-endian.
    constexpr size_t kChannelsAt = 22;
    constexpr size_t kRateAt = 24;
    constexpr size_t kBitsAt = 34;
    constexpr size_t kDataSizeAt = 40;
    const std::vector<uint8_t> good = MakePcmWav(16, 22050, 100);
    // Overwrites bytes in place, so the file keeps its length and the other fields their values. A
    // single byte given for a two-byte field changes only the low half.
    const auto patched = [&good](size_t offset, std::vector<uint8_t> bytes)
    {
        std::vector<uint8_t> wav = good;
        std::copy(bytes.begin(), bytes.end(), wav.begin() + static_cast<std::ptrdiff_t>(offset));
        return wav;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The size 0xFFFFFFF0 added to the data offset 44 would wrap to 28 in 32 bits and look as if
    // it fitted. The 100 frames of 16 bits take 200 bytes, so 201 is one too many. 0x0F9F is 3999,
    // just below the 4000 (0x0FA0) accepted further down. The last case turns the "fmt " chunk
    // into an empty data chunk, so data comes before any format.
    for (const Case& c : {Case{"data past the end", patched(kDataSizeAt, {0xF0, 0xFF, 0xFF, 0xFF})},
                          Case{"data one byte long", patched(kDataSizeAt, {201, 0, 0, 0})},
                          Case{"rate of 1 Hz", patched(kRateAt, {1, 0, 0, 0})},
                          Case{"rate of 3999 Hz", patched(kRateAt, {0x9F, 0x0F, 0, 0})},
                          Case{"3 channels", patched(kChannelsAt, {3})},
                          Case{"no channels", patched(kChannelsAt, {0})},
                          Case{"24-bit PCM", patched(kBitsAt, {24})},
                          Case{"no data chunk", patched(36, {'d', 'a', 't', 'b'})},
                          Case{"data before fmt", patched(12, {'d', 'a', 't', 'a', 0, 0, 0, 0})}})
        EXPECT_FALSE(LoadWav(c.bytes)) << c.name;

    // Other chunks before the data, odd sizes padded to even, 8-bit and low-rate sounds all play.
    std::vector<uint8_t> listed = good;
    // The chunk claims 3 bytes and has a fourth as padding, 12 bytes in all. A reader that skipped
    // only 3 would miss the data chunk by one byte.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    listed.insert(listed.begin() + 36, list.begin(), list.end());
    // The RIFF size has to grow with the insertion. Changing its low byte is enough: 236 + 12 =
    // 248 needs no carry, but a longer chunk would.
    listed[4] = static_cast<uint8_t>(listed[4] + list.size());
    for (const Case& c : {Case{"LIST chunk", listed}, Case{"8-bit at 8000 Hz", MakePcmWav(8, 8000, 101)},
                          Case{"4000 Hz", patched(kRateAt, {0xA0, 0x0F, 0, 0})}})
    {
        auto sample = LoadWav(c.bytes);
        ASSERT_TRUE(sample) << c.name;
        EXPECT_GE(m_kit->PlaySample(*sample, SoundKit::kAnyChannel), 0) << c.name;
    }
}

// SDL_mixer takes the first bytes of music, a MOD's title, for the signature of other formats.
TEST_F(SoundKitTest, ModuleWhoseTitleLooksLikeAnotherFormatStillLoads)
{
    for (const char* title : {"MThd", "OggS", "fLaC", "ID3\x03", "FORM"})
    {
        ModFile mod = MakeProTrackerMod();
        // Exactly four bytes replace the start of the title; the literal's closing NUL is not
        // copied.
        std::memcpy(mod.header.data(), title, 4);
        auto module = LoadMod(mod);
        ASSERT_TRUE(module) << title;
        // The module of the previous pass is already destroyed, which stops its music, so the
        // first music channel is free each time.
        EXPECT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), kFirstMusicChannel) << title;
    }
}

TEST_F(SoundKitTest, ModuleNeedsThePatternsAndSampleBytesItsHeaderNames)
{
    // Offsets in the MOD header: 20 bytes of title and 31 sample records of 30 bytes put the song
    // length at 950. The order table of 128 bytes starts at 952 and ends at the tag. A record
    // begins with a 22-byte name, so the first sample's length is at 42.
    constexpr size_t kSongLength = 950;
    constexpr size_t kOrders = 952;
    constexpr size_t kTag = 1080;
    constexpr size_t kFirstSampleLength = 20 + 22;
    const ModFile good = MakeProTrackerMod(2, 256);

    ModFile patternShort = good;
    // The patterns close the header buffer, so dropping its last byte cuts the last pattern short.
    patternShort.header.pop_back();
    ModFile samplesShort = good;
    samplesShort.samples.pop_back();
    ModFile longerSample = good;
    // Lengths are big-endian and count 16-bit words: 256 is stored as 1, 0, and setting the second
    // byte to 1 makes it 257. The header then names two bytes more than the samples buffer holds.
    longerSample.header[kFirstSampleLength + 1] = 1;  // 257 words
    ModFile morePatterns = good;
    // Patterns are numbered from 0, so an order of 2 asks for a third pattern where the file has
    // two.
    morePatterns.header[kOrders + 1] = 2;
    ModFile orderPast127 = good;
    orderPast127.header[kOrders + 1] = 128;
    ModFile noSong = good;
    noSong.header[kSongLength] = 0;
    ModFile longSong = good;
    // The order table has only 128 entries, so a length of 129 would run into the tag.
    longSong.header[kSongLength] = 129;
    ModFile noTag = good;
    std::memcpy(&noTag.header[kTag], "FLT4", 4);
    ModFile tooManyChannels = good;
    std::memcpy(&tooManyChannels.header[kTag], "33CH", 4);
    for (const auto& [name, mod] :
         {std::pair{"pattern short", patternShort}, std::pair{"samples short", samplesShort},
          std::pair{"longer sample", longerSample}, std::pair{"more patterns", morePatterns},
          std::pair{"order past 127", orderPast127}, std::pair{"song length 0", noSong},
          std::pair{"song length 129", longSong}, std::pair{"unknown tag", noTag},
          std::pair{"33 channels", tooManyChannels}})
        EXPECT_FALSE(LoadMod(mod)) << name;

    // Bytes past what the header names, orders past the song's end and a tag in small letters are
    // no damage.
    ModFile extra = good;
    extra.header.resize(extra.header.size() + 3 * testing_support::kModPatternSize, 0x77);
    extra.samples.resize(extra.samples.size() + 100, 0x33);
    // The song uses two orders, and the rest are set to 90. If those counted, 91 patterns would be
    // needed, while the buffer holds five: the two of the song and the three just added.
    std::fill(extra.header.begin() + kOrders + 2, extra.header.begin() + kOrders + 128, 90);
    std::memcpy(&extra.header[kTag], "m.k.", 4);
    auto module = LoadMod(extra);
    ASSERT_TRUE(module);
    EXPECT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), kFirstMusicChannel);

    ModFile sixChannels = MakeProTrackerMod(1, 256);
    std::memcpy(&sixChannels.header[kTag], "6chn", 4);
    // A pattern has 64 rows of 4 bytes for each channel, 256 bytes per channel, so one with six
    // channels takes 1536 bytes where four channels take 1024.
    sixChannels.header.resize(testing_support::kModHeaderSize + 6 * 256, 0);
    EXPECT_TRUE(LoadMod(sixChannels));
}

TEST_F(SoundKitTest, SamplesAndModulesOutliveTheOutputAndPlayWhenItReopens)
{
    auto sample = LoadWav(MakePcmWav(16, 22050, 2205));
    auto module = LoadMod(MakeProTrackerMod());
    ASSERT_TRUE(sample);
    ASSERT_TRUE(module);
    ASSERT_GE(m_kit->PlaySample(*sample, SoundKit::kAnyChannel), 0);
    ASSERT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), kFirstMusicChannel);
    m_kit->Close();
    EXPECT_FALSE(m_kit->IsOpen());
    EXPECT_FALSE(m_kit->HasChannel(0));
    // The sample still exists, but with the output closed playing it has to fail.
    EXPECT_EQ(m_kit->PlaySample(*sample, SoundKit::kAnyChannel), SoundKit::kPlayFailed);

    // The old kit is destroyed before the new one is made, so the sample and module cannot lean on
    // anything it owned.
    m_kit.reset();
    m_kit = SoundKit::Create();
    ASSERT_EQ(m_kit->Open(kRate, 16, true, 2, 1), 0);
    EXPECT_GE(m_kit->PlaySample(*sample, SoundKit::kAnyChannel), 0);
    // The new output has two sound channels, so music now starts at 2 instead of 3; a module must
    // not remember the old number.
    EXPECT_EQ(m_kit->PlayModule(*module, SoundKit::kAnyChannel), 2);
    // Closing here means that the sample and module are destroyed after the output is gone, which
    // they have to survive.
    m_kit->Close();
}

TEST_F(SoundKitTest, OnlyOneKitHoldsTheOutput)
{
    auto other = SoundKit::Create();
    // The fixture's kit already has the output, so this fails with any channel counts, and the
    // holder must stay open.
    EXPECT_NE(other->Open(kRate, 16, false, 1, 1), 0);
    EXPECT_FALSE(other->IsOpen());
    EXPECT_TRUE(m_kit->IsOpen());
}

// A plain TEST, because the fixture would open a kit of its own first.
TEST(SoundKitWithoutDevice, OpenFailsAndEveryCallIsHarmless)
{
    // A sample and a module made while an output was open, to offer the silent kit.
    const std::vector<uint8_t> wav = MakePcmWav(16, 22050, 100);
    const ModFile mod = MakeProTrackerMod();
    auto loader = SoundKit::Create();
    ASSERT_EQ(loader->Open(kRate, 16, false, kSoundChannels, kMusicChannels), 0);
    auto sample = loader->LoadSample(wav.data(), wav.size());
    auto module =
        loader->LoadModule(mod.header.data(), mod.header.size(), mod.samples.data(), mod.samples.size());
    ASSERT_TRUE(sample);
    ASSERT_TRUE(module);
    // The output is given back first; otherwise the next Open could fail because it is taken, not
    // because the driver is missing.
    loader.reset();

    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The text is copied before setenv, which may invalidate the pointer. After that, old serves
    // only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto kit = SoundKit::Create();
    // The result is checked only after the variable is restored, so that nothing can leave the
    // function early with the wrong driver name still set for later tests.
    const int opened = kit->Open(kRate, 16, false, kSoundChannels, kMusicChannels);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_NE(opened, 0);
    EXPECT_FALSE(kit->IsOpen());

    EXPECT_EQ(kit->PlaySample(*sample, SoundKit::kAnyChannel), SoundKit::kPlayFailed);
    EXPECT_EQ(kit->PlaySample(*sample, 0), SoundKit::kPlayFailed);
    EXPECT_EQ(kit->PlayModule(*module, SoundKit::kAnyChannel), SoundKit::kPlayFailed);
    EXPECT_FALSE(kit->LoadSample(wav.data(), wav.size()));
    EXPECT_FALSE(
        kit->LoadModule(mod.header.data(), mod.header.size(), mod.samples.data(), mod.samples.size()));
    // These calls give no result to compare; the test is that they return normally on a kit that
    // never opened.
    kit->SetSoundVolume(40);
    kit->SetMusicVolume(40);
    kit->Update();
    kit->StopAllSounds();
    kit->StopAllMusic();
    EXPECT_FALSE(kit->HasChannel(0));
    EXPECT_FALSE(kit->IsChannelPlaying(0));
    kit->PauseChannel(0);
    kit->ResumeChannel(kFirstMusicChannel);
    kit->StopChannel(kFirstMusicChannel);
    kit->Close();
}

}  // namespace
