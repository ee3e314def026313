/*
 * Checks CSoundManager from volume settings and mute through to sounds, music and single channels.
 * The manager reads the volumes from the game's preferences and drives a SoundKit; here that is
 * mostly a recording double, whose log shows what was loaded, played, stopped or freed and can
 * also be told to fail. Small helpers build sounds, sample banks and music in memory and add them
 * to the game's sound table. A second fixture loads music from database records to try damaged
 * data, and the last test runs on the platform's own kit.
 */
#include "engine/game/SoundManager.h"

#include "engine/base/FileSystem.h"
#include "engine/base/PdbFile.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/SoundTable.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/RecordingSoundKit.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using platform::SoundKit;
using testing_support::MakePcmWav;
using testing_support::MakeProTrackerMod;
using testing_support::ModFile;
using testing_support::RecordingSample;
using testing_support::RecordingSoundKit;
using testing_support::SoundKitLog;

namespace
{

using ByteVector = std::vector<uint8_t>;

// The sound is handed to the game's table, and callers keep the pointer just for use. SetData
// gives 1 for empty or meaningless bytes as well, so such a sound fails when it is played, not
// here.
CWavSound* AddWavSound(CGame& game, const char* pId, const ByteVector& wav)
{
    auto* pSound = new CWavSound;
    pSound->GetId().SetName(pId);
    EXPECT_EQ(pSound->SetData(wav.data(), static_cast<uint32_t>(wav.size())), 1);
    game.m_sounds.AddWavSound(pSound);
    return pSound;
}

// A base supplies the sample data. It can be given a whole module file, and music refers to it by
// its id.
CModBase* AddModBase(CGame& game, const char* pId, const ByteVector& file)
{
    auto* pBase = new CModBase;
    pBase->GetId().SetName(pId);
    EXPECT_EQ(pBase->ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1);
    game.m_sounds.AddModBase(pBase);
    return pBase;
}

// The music supplies the header and patterns and names its base through m_ModBaseId. The samples
// are taken from that base when the music is played, so the base must still be in the table then.
CModMusic* AddModMusic(CGame& game, const char* pId, const char* pBaseId, const ByteVector& file)
{
    auto* pMusic = new CModMusic;
    pMusic->GetId().SetName(pId);
    pMusic->m_ModBaseId.Assign(pBaseId);
    EXPECT_EQ(pMusic->ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1);
    game.m_sounds.AddModMusic(pMusic);
    return pMusic;
}

class SoundManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.Init(&m_game, std::make_unique<RecordingSoundKit>(m_log));
    }

    // Destroyed in reverse order: the manager goes first, while the game and the log that its kit
    // writes to still exist.
    SoundKitLog m_log;
    CGame m_game;
    CSoundManager m_manager;
};

// Three sound channels come before 64 music channels, so effects use 0 to 2 and music is reported
// on channel 3.
TEST_F(SoundManagerTest, InitOpensMonoOutputAndAppliesTheStoredVolumes)
{
    ASSERT_EQ(m_log.opens.size(), 1u);
    const SoundKitLog::OpenCall& open = m_log.opens[0];
    EXPECT_EQ(open.rate, 44100);
    EXPECT_EQ(open.bits, 16);
    EXPECT_FALSE(open.stereo);
    EXPECT_EQ(open.soundChannels, 3);
    EXPECT_EQ(open.musicChannels, 64);
    // The preferences' defaults: sound 10, music 5.
    EXPECT_EQ(m_log.soundVolume, 64);
    EXPECT_EQ(m_log.musicVolume, 32);
    EXPECT_EQ(m_manager.IsEnabled(), 1);
    EXPECT_EQ(m_manager.IsMuted(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// A failed open is not treated as an error: there is no debug halt, the manager counts as enabled,
// and volumes still go to the kit.
TEST_F(SoundManagerTest, OutputThatDoesNotOpenLeavesTheManagerGoingOnSilently)
{
    SoundKitLog log;
    log.openResult = -1;
    CSoundManager manager;
    manager.Init(&m_game, std::make_unique<RecordingSoundKit>(log));
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_EQ(manager.IsEnabled(), 1);
    manager.SetVolumes(3, 4);
    EXPECT_EQ(log.soundVolume, 19);
    EXPECT_EQ(log.musicVolume, 25);
}

// Volumes are clamped to 0 to 10, stored, and scaled to the kit's 0 to 64 as n * 64 / 10 rounded
// down. For example 7 gives 44.8 and so 44, while 12 is stored as 10 and gives 64.
TEST_F(SoundManagerTest, SetVolumesClampsStoresAndScalesToTheKit)
{
    struct Case
    {
        int nSound, nMusic;
        int nStoredSound, nStoredMusic;
        int nKitSound, nKitMusic;
    };
    // The last case uses the smallest and largest int, so clamping has to come before the
    // multiplication, which would overflow.
    for (const Case& c : {Case{12, -3, 10, 0, 64, 0}, Case{5, 7, 5, 7, 32, 44}, Case{10, 9, 10, 9, 64, 57},
                          Case{1, 2, 1, 2, 6, 12}, Case{3, 4, 3, 4, 19, 25}, Case{6, 8, 6, 8, 38, 51},
                          Case{0, 1000, 0, 10, 0, 64}, Case{-2147483647 - 1, 2147483647, 0, 10, 0, 64}})
    {
        m_manager.SetVolumes(c.nSound, c.nMusic);
        EXPECT_EQ(m_game.m_Prefs.m_nSoundVolume, c.nStoredSound) << c.nSound;
        EXPECT_EQ(m_game.m_Prefs.m_nMusicVolume, c.nStoredMusic) << c.nMusic;
        EXPECT_EQ(m_log.soundVolume, c.nKitSound) << c.nSound;
        EXPECT_EQ(m_log.musicVolume, c.nKitMusic) << c.nMusic;
    }
}

// Muting sends zeros to the kit but leaves the preferences alone. Unmuting works the kit values
// out again from them: 5 gives 32 and 7 gives 44.
TEST_F(SoundManagerTest, MuteSilencesTheMastersAndUnmuteRestoresTheStoredVolumes)
{
    m_manager.SetVolumes(5, 7);
    m_manager.SetMute(1);
    EXPECT_EQ(m_manager.IsMuted(), 1);
    EXPECT_EQ(m_log.soundVolume, 0);
    EXPECT_EQ(m_log.musicVolume, 0);
    EXPECT_EQ(m_game.m_Prefs.m_nSoundVolume, 5);
    EXPECT_EQ(m_game.m_Prefs.m_nMusicVolume, 7);

    m_manager.SetMute(0);
    EXPECT_EQ(m_manager.IsMuted(), 0);
    EXPECT_EQ(m_log.soundVolume, 32);
    EXPECT_EQ(m_log.musicVolume, 44);
}

// A sound keeps one prepared sample, its voice, per volume level. The first play at a level loads
// it and later plays at that level use it again.
TEST_F(SoundManagerTest, SoundPreparesEachLevelOnceAndPlaysAtItsKitVolume)
{
    CWavSound* pSound = AddWavSound(m_game, "bsnd_click", MakePcmWav(16, 22050, 100));
    const int nFirst = m_manager.PlaySound(pSound, 4);
    const int nSecond = m_manager.PlaySound(pSound, 4);
    EXPECT_EQ(nFirst, 1);
    EXPECT_EQ(nSecond, 2);
    EXPECT_EQ(m_log.samplesLoaded, 1);
    ASSERT_EQ(m_log.samplePlays.size(), 2u);
    EXPECT_EQ(m_log.samplePlays[0].sample, pSound->GetVoice(4));
    EXPECT_EQ(m_log.samplePlays[1].sample, pSound->GetVoice(4));
    for (const SoundKitLog::SamplePlay& play : m_log.samplePlays)
    {
        // Level 4 is 4 * 64 / 10 = 25.6, cut to 25.
        EXPECT_EQ(play.volume, 25);
        EXPECT_FALSE(play.loop);
    }
    // The kit is updated once for each play.
    EXPECT_EQ(m_log.updates, 2);

    struct Case
    {
        int nVolume, nKitVolume;
    };
    for (const Case& c : {Case{0, 0}, Case{10, 64}, Case{7, 44}})
    {
        m_manager.PlaySound(pSound, c.nVolume);
        EXPECT_NE(pSound->GetVoice(c.nVolume), nullptr) << c.nVolume;
        EXPECT_EQ(m_log.samplePlays.back().sample, pSound->GetVoice(c.nVolume)) << c.nVolume;
        EXPECT_EQ(m_log.samplePlays.back().volume, c.nKitVolume) << c.nVolume;
    }
    // One load each for levels 4, 0, 10 and 7. Level 0 is loaded and played like the others, just
    // at kit volume 0.
    EXPECT_EQ(m_log.samplesLoaded, 4);
}

// Looping belongs to the single play and is not stored in the voice, so both plays can share one
// sample without the first affecting the second.
TEST_F(SoundManagerTest, LoopedSoundLoopsAndALaterOneShotPlayOfTheSameVoiceDoesNot)
{
    CWavSound* pSound = AddWavSound(m_game, "bsnd_rain", MakePcmWav(8, 11025, 100));
    m_manager.PlaySoundLooped(pSound, 6);
    m_manager.PlaySound(pSound, 6);
    ASSERT_EQ(m_log.samplePlays.size(), 2u);
    EXPECT_TRUE(m_log.samplePlays[0].loop);
    EXPECT_FALSE(m_log.samplePlays[1].loop);
    EXPECT_EQ(m_log.samplePlays[0].sample, m_log.samplePlays[1].sample);
    EXPECT_EQ(m_log.samplePlays[0].volume, 38);
}

// An empty or null sound is an expected case and gives 0 quietly. A volume outside 0 to 10 also
// gives 0, but raises a debug halt and is refused before a sample is loaded.
TEST_F(SoundManagerTest, SoundThatCannotPlayGivesZeroAndPlaysNothing)
{
    CWavSound* pEmpty = AddWavSound(m_game, "bsnd_empty", {});
    CWavSound* pSound = AddWavSound(m_game, "bsnd_click", MakePcmWav(16, 22050, 100));
    EXPECT_EQ(m_manager.PlaySound(pEmpty, 10), 0);
    EXPECT_EQ(m_manager.PlaySound(nullptr, 10), 0);
    EXPECT_EQ(DebugHaltCount(), 0);

    for (int nVolume : {11, -1, 2147483647, -2147483647 - 1})
    {
        EXPECT_EQ(m_manager.PlaySoundLooped(pSound, nVolume), 0) << nVolume;
        // Checked inside the loop, so every bad volume must raise exactly one halt of its own.
        testing_support::ExpectDebugHalts(1, testing::Message() << nVolume);
    }
    EXPECT_TRUE(m_log.samplePlays.empty());
    EXPECT_EQ(m_log.samplesLoaded, 0);
}

// The kit receives two blocks: the header with the patterns from the music, and the sample data
// from the base. Both were made from the same file here, so they must match its two parts. The
// result 3 is the first channel after the three for effects.
TEST_F(SoundManagerTest, MusicIsTheMusicRecordOverItsBaseSamplesPlayedLooping)
{
    const ModFile mod = MakeProTrackerMod(2, 300);
    AddModBase(m_game, "bmus_bank", mod.Whole());
    CModMusic* pMusic = AddModMusic(m_game, "bmus_song", "bmus_bank", mod.Whole());

    EXPECT_EQ(m_manager.PlayMusic(pMusic), 3);
    ASSERT_EQ(m_log.moduleLoads.size(), 1u);
    EXPECT_EQ(m_log.moduleLoads[0].music, mod.header);
    EXPECT_EQ(m_log.moduleLoads[0].samples, mod.samples);
    EXPECT_EQ(m_log.moduleLoopsPlayed, std::vector<bool>{true});
    EXPECT_EQ(m_log.modulesAlive, 1);
    EXPECT_EQ(m_log.updates, 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Each call loads a module afresh, even for the same music, and the one before it is freed, so one
// stays alive after two loads.
TEST_F(SoundManagerTest, NewMusicReplacesThePlayingModule)
{
    const ModFile mod = MakeProTrackerMod();
    AddModBase(m_game, "bmus_bank", mod.Whole());
    CModMusic* pMusic = AddModMusic(m_game, "bmus_song", "bmus_bank", mod.Whole());
    m_manager.PlayMusic(pMusic);
    m_manager.PlayMusic(pMusic);
    EXPECT_EQ(m_log.moduleLoads.size(), 2u);
    EXPECT_EQ(m_log.modulesAlive, 1);

    // Shutdown frees the module and closes the kit once. Playing afterwards fails instead of
    // reaching a closed kit.
    m_manager.Shutdown();
    EXPECT_EQ(m_log.closes, 1);
    EXPECT_EQ(m_log.modulesAlive, 0);
    EXPECT_EQ(m_manager.PlayMusic(pMusic), SoundKit::kPlayFailed);
}

// The old module goes even when the new music cannot play, so a failed change of music ends in
// silence and not in the previous tune.
TEST_F(SoundManagerTest, MusicThatFailsToBuildOrPlayStopsTheOldModule)
{
    const ModFile mod = MakeProTrackerMod();
    AddModBase(m_game, "bmus_bank", mod.Whole());
    CModMusic* pMusic = AddModMusic(m_game, "bmus_song", "bmus_bank", mod.Whole());
    // A music whose base was deleted after the music was added.
    CModBase* pGone = AddModBase(m_game, "bmus_gone", mod.Whole());
    CModMusic* pOrphan = AddModMusic(m_game, "bmus_orphan", "bmus_gone", mod.Whole());
    // The music keeps just the id of its base, so removing the base leaves it in the table with
    // nothing to find.
    m_game.m_sounds.RemoveModBase(pGone);

    m_manager.PlayMusic(pMusic);
    EXPECT_EQ(m_manager.PlayMusic(pOrphan), SoundKit::kPlayFailed);
    EXPECT_EQ(m_log.modulesAlive, 0);
    EXPECT_EQ(m_manager.PlayMusic(nullptr), SoundKit::kPlayFailed);
    EXPECT_EQ(DebugHaltCount(), 0);

    // A module the kit cannot load fails without a halt. One that loads but does not start, tried
    // below, raises one.
    m_log.loadModules = false;
    EXPECT_EQ(m_manager.PlayMusic(pMusic), SoundKit::kPlayFailed);
    EXPECT_EQ(DebugHaltCount(), 0);

    m_log.loadModules = true;
    m_log.playModuleResult = SoundKit::kPlayFailed;
    EXPECT_EQ(m_manager.PlayMusic(pMusic), SoundKit::kPlayFailed);
    testing_support::ExpectDebugHalts(1);
}

// The sample lengths in the music's header must agree with the base. Otherwise the kit would be
// given a header that describes other data than the samples beside it, so the music is refused
// before any load.
TEST_F(SoundManagerTest, MusicWhoseHeaderDescribesOtherSamplesThanItsBaseGivesNoModule)
{
    AddModBase(m_game, "bmus_bank", MakeProTrackerMod(1, 256).Whole());
    struct Case
    {
        const char* pName;
        ModFile mod;
    };
    const ModFile longer = MakeProTrackerMod(1, 257);
    ModFile extraSample = MakeProTrackerMod(1, 256);
    // Offset 73 in the MOD header: 20 bytes of title, the 30-byte record of sample 1, 22 bytes of
    // name in record 2, then the low byte of its big-endian length.
    extraSample.header[20 + 30 + 22 + 1] = 1; // sample 2 gets one word
    // One word is two bytes. The file stays consistent in itself and differs just from the base.
    extraSample.samples.resize(extraSample.samples.size() + 2);
    for (const Case& c : {Case{"longer sample", longer}, Case{"extra sample", extraSample}})
    {
        CModMusic* pMusic = AddModMusic(m_game, c.pName, "bmus_bank", c.mod.Whole());
        EXPECT_EQ(m_manager.PlayMusic(pMusic), SoundKit::kPlayFailed) << c.pName;
    }
    EXPECT_TRUE(m_log.moduleLoads.empty());
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Mod music records as a world database holds them: the info record, the header record, the patterns.
class SoundManagerMusicRecords : public SoundManagerTest
{
protected:
    static constexpr uint16_t kFirst = 4000;

    void SetUp() override
    {
        // The base fixture runs first because it sets up the manager; the file system is added
        // here since the database is read from disk.
        SoundManagerTest::SetUp();
        m_game.m_DataFolder.Assign((testing_support::DataFolder() + "/").c_str());
        m_game.m_pFileSystem = new CFileSystem;
        m_game.m_pFileSystem->Init(&m_game);
        AddModBase(m_game, "bmus_b", m_mod.Whole());
    }

    // Loads a music whose info record gives these counts over the header and patterns given.
    CModMusic* LoadMusic(uint16_t nPatterns, uint16_t nPatternSize, const ByteVector& header,
                         const std::vector<ByteVector>& patterns)
    {
        // The info record is the music's id and its base's id, each ending in a zero byte, then
        // three 16-bit numbers with the low byte first: pattern count, a fixed 4, and pattern
        // size. A size of 1024 becomes the bytes 0, 4.
        ByteVector info;
        for (const char* pText : {"bmus_s", "bmus_b"})
            info.insert(info.end(), pText, pText + std::string(pText).size() + 1);
        for (uint16_t n : {nPatterns, uint16_t{4}, nPatternSize})
        {
            info.push_back(static_cast<uint8_t>(n));
            info.push_back(static_cast<uint8_t>(n >> 8));
        }
        // Record ids run on without a gap, since each pattern takes kFirst plus the number of
        // records so far: 4000 is the info, 4001 the header, and patterns start at 4002.
        std::vector<testing_support::PdbRecordBytes> records{{kFirst, info}, {kFirst + 1, header}};
        for (const ByteVector& pattern : patterns)
            records.push_back({static_cast<uint16_t>(kFirst + records.size()), pattern});
        const std::string path = testing_support::DataPath("music.pdb");
        EXPECT_TRUE(
            testing_support::WriteFileBytes(path, testing_support::MakePdbBytes("VrLW", "VrLm", records)));
        CPdbFile db;
        db.Init(&m_game);
        EXPECT_EQ(db.Open(path.c_str()), 1);
        CSerializer serializer(&m_game);
        uint16_t nRecord = kFirst;
        auto* pMusic = new CModMusic;
        // Loading must succeed even for damaged music; the damage is to be found when the music is
        // played.
        EXPECT_EQ(pMusic->Load(&db, nRecord, &serializer, 124), 1);
        m_game.m_sounds.AddModMusic(pMusic);
        return pMusic;
    }

    // Cuts the patterns off: m_mod.header holds the header with all patterns after it, while the
    // database keeps them in separate records.
    ByteVector Header() const
    {
        return ByteVector(m_mod.header.begin(), m_mod.header.begin() + testing_support::kModHeaderSize);
    }
    // Copies as much of the pattern as fits. A larger nSize leaves zeros at the end, a smaller one
    // cuts the pattern short. nIndex must be 0 or 1, as m_mod has two patterns.
    ByteVector Pattern(int nIndex, size_t nSize = testing_support::kModPatternSize) const
    {
        ByteVector pattern(nSize, 0);
        const auto begin = m_mod.header.begin() + testing_support::kModHeaderSize +
                           nIndex * testing_support::kModPatternSize;
        std::copy(begin, begin + std::min(nSize, testing_support::kModPatternSize), pattern.begin());
        return pattern;
    }

    const ModFile m_mod = MakeProTrackerMod(2);
};

// Each case changes one thing in music that is otherwise whole, and each must be refused before
// the kit sees it.
TEST_F(SoundManagerMusicRecords, DamagedOnesGiveNoModule)
{
    constexpr uint16_t kSize = testing_support::kModPatternSize;
    ByteVector noChannels = Header();
    // The four bytes from 1080 are the MOD format tag, which tells the number of channels. With
    // two of them overwritten it names no known layout.
    noChannels[1080] = 'X';
    noChannels[1082] = 'X';
    ByteVector badOrder = Header();
    // The order table starts at 952 and lists the patterns in playing order. Its second entry
    // becomes 200, beyond the highest pattern number of 127.
    badOrder[952 + 1] = 200;

    struct Case
    {
        const char* pName;
        uint16_t nPatterns, nPatternSize;
        ByteVector header;
        std::vector<ByteVector> patterns;
    };
    // A four-channel pattern is 64 rows * 4 channels * 4 bytes = 1024 bytes. Doubled or halved,
    // the size means eight or two channels and contradicts the tag in the header. The first two
    // cases give fewer patterns than the two the header was made for.
    for (const Case& c : {Case{"one pattern short", 1, kSize, Header(), {Pattern(0)}},
                          Case{"no patterns", 0, kSize, Header(), {}},
                          Case{"patterns of eight channels",
                               2,
                               2 * kSize,
                               Header(),
                               {Pattern(0, 2 * kSize), Pattern(1, 2 * kSize)}},
                          Case{"patterns of two channels",
                               2,
                               kSize / 2,
                               Header(),
                               {Pattern(0, kSize / 2), Pattern(1, kSize / 2)}},
                          Case{"tag without channels", 2, kSize, noChannels, {Pattern(0), Pattern(1)}},
                          Case{"order past 127", 2, kSize, badOrder, {Pattern(0), Pattern(1)}}})
    {
        CModMusic* pMusic = LoadMusic(c.nPatterns, c.nPatternSize, c.header, c.patterns);
        EXPECT_EQ(m_manager.PlayMusic(pMusic), SoundKit::kPlayFailed) << c.pName;
    }
    EXPECT_TRUE(m_log.moduleLoads.empty());

    // The same loader with nothing damaged must play, which shows that the failures above come
    // from the damage. The header and pattern records are joined again into exactly the block they
    // were cut from.
    CModMusic* pWhole = LoadMusic(2, kSize, Header(), {Pattern(0), Pattern(1)});
    EXPECT_EQ(m_manager.PlayMusic(pWhole), 3);
    ASSERT_EQ(m_log.moduleLoads.size(), 1u);
    EXPECT_EQ(m_log.moduleLoads[0].music, m_mod.header);
}

// There are 3 + 64 = 67 channels, so 66 is the last valid number and 67 the first invalid one.
// Numbers outside that range, the failure result among them, do not reach the kit.
TEST_F(SoundManagerTest, ChannelsAreStoppedPausedAndResumedOnlyWhereTheKitHasThem)
{
    m_manager.StopSounds();
    m_manager.StopMusic();
    EXPECT_EQ(m_log.stopAllSounds, 1);
    EXPECT_EQ(m_log.stopAllMusic, 1);

    EXPECT_TRUE(m_manager.StopChannel(2));
    EXPECT_FALSE(m_manager.StopChannel(RecordingSoundKit::kChannels));
    EXPECT_FALSE(m_manager.StopChannel(SoundKit::kPlayFailed));
    // Accepts the -1 of a caller that has no channel and does nothing with it; the 3 is stopped
    // like any other.
    m_manager.StopChannelIfAny(-1);
    m_manager.StopChannelIfAny(3);
    for (int nChannel : {0, 66, 67, -1, SoundKit::kPlayFailed})
    {
        m_manager.PauseChannel(nChannel);
        m_manager.ResumeChannel(nChannel);
    }
    EXPECT_EQ(m_log.stopped, (std::vector<int>{2, 3}));
    EXPECT_EQ(m_log.paused, (std::vector<int>{0, 66}));
    EXPECT_EQ(m_log.resumed, (std::vector<int>{0, 66}));
}

// Without Init the manager has neither a game nor a kit, so each call must check for that. Plays
// return their failure values, 0 for a sound and kPlayFailed for music, and no halt is raised.
TEST(SoundManagerBeforeInit, EveryCallIsHarmless)
{
    CGame game;
    CWavSound sound;
    CModMusic music;
    CSoundManager manager;
    EXPECT_EQ(manager.IsEnabled(), 0);
    manager.SetVolumes(3, 3);
    manager.SetMute(1);
    manager.SetMute(0);
    EXPECT_EQ(manager.PlaySound(&sound, 5), 0);
    EXPECT_EQ(manager.PlayMusic(&music), SoundKit::kPlayFailed);
    manager.StopSounds();
    manager.StopMusic();
    EXPECT_FALSE(manager.StopChannel(0));
    manager.PauseChannel(0);
    manager.ResumeChannel(0);
    manager.Shutdown();
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Through the platform's own kit on the dummy audio driver.
TEST(SoundManagerOnThePlatformKit, PlaysSoundsAndMusic)
{
    CGame game;
    const ModFile mod = MakeProTrackerMod();
    AddModBase(game, "bmus_bank", mod.Whole());
    CModMusic* pMusic = AddModMusic(game, "bmus_song", "bmus_bank", mod.Whole());
    // Made with a sample size of 300, so its header does not fit the bank and playing it fails
    // below.
    CModMusic* pOther = AddModMusic(game, "bmus_other", "bmus_bank", MakeProTrackerMod(1, 300).Whole());
    CWavSound* pSound = AddWavSound(game, "bsnd_click", MakePcmWav(16, 22050, 2205));
    // 500 equal bytes with no WAV header: the table takes them, and the kit fails to make a sample
    // from them.
    CWavSound* pNoise = AddWavSound(game, "bsnd_noise", ByteVector(500, 0x5A));

    CSoundManager manager;
    // Without a kit argument the manager creates the platform's own.
    manager.Init(&game);
    ASSERT_EQ(DebugHaltCount(), 0);
    const int nChannel = manager.PlaySound(pSound, 10);
    EXPECT_GE(nChannel, 0);
    EXPECT_LT(nChannel, kSoundEffectChannels);
    EXPECT_EQ(manager.PlaySound(pNoise, 10), 0);
    // Music is reported on the first channel after those for effects. After the failed change of
    // music it must start again on the same one.
    EXPECT_EQ(manager.PlayMusic(pMusic), kSoundEffectChannels);
    EXPECT_EQ(manager.PlayMusic(pOther), SoundKit::kPlayFailed);
    EXPECT_EQ(manager.PlayMusic(pMusic), kSoundEffectChannels);
    manager.PauseChannel(kSoundEffectChannels);
    manager.ResumeChannel(kSoundEffectChannels);
    EXPECT_TRUE(manager.StopChannel(kSoundEffectChannels));
    manager.StopSounds();
    manager.Shutdown();
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
