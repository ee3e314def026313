/*
 * Checks how the play screen's state is written to its binary save record and read back. Record
 * builds the expected bytes by hand, and the fixture's Save and Load pass bytes through a
 * CSerializer to and from one screen. The tests then compare whole records, overwrite single
 * fields at known offsets or cut the record short, and look at what the screen's fields hold
 * afterwards. The last test goes through the save manager instead, and rewrites the saved database
 * on disk between loads.
 */
#include "WindowFixture.h"

#include "engine/base/Serializer.h"
#include "engine/game/SaveManager.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using window_testing::WindowFixture;

namespace
{

// Writes four bytes, lowest first: 300 becomes 2C 01 00 00. The value is made unsigned before the
// shift, so -1 gives four FF bytes. The vector must already reach nOffset + 4, as nothing here
// grows it.
void PutLong(std::vector<uint8_t>& bytes, size_t nOffset, int32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + i] = static_cast<uint8_t>(static_cast<uint32_t>(nValue) >> (8 * i));
}

// Record 3004 of the current format with an empty sky id and prison id, every other field given.
struct Record
{
    // The order of these fields matters: the test cases fill them by position, so Record{450, 35,
    // -1} sets the facing, x and y and keeps the other defaults.
    int32_t facing = 180;
    int32_t x = 12;
    int32_t y = 20;
    int32_t cloud = 55;
    int32_t rain = 300;
    int32_t popup = 1;

    std::vector<uint8_t> Bytes() const
    {
        // The numbers end at byte 68 and the last byte is the terminator of the empty prison id.
        // The zero fill supplies that terminator as well as the sky id's at 36.
        std::vector<uint8_t> bytes(69, 0);
        bytes[0] = 0x57;
        PutLong(bytes, 4, facing);
        PutLong(bytes, 8, x);
        PutLong(bytes, 12, y);
        PutLong(bytes, 16, 11); // the cell left
        PutLong(bytes, 20, 20);
        PutLong(bytes, 24, 1);    // the last move went east
        PutLong(bytes, 28, 2000); // game minutes
        PutLong(bytes, 32, cloud);
        // The sky id starts at 36; its lone terminator is padded to the next multiple of 4, which
        // puts the rain at 40.
        PutLong(bytes, 40, rain);
        PutLong(bytes, 44, 400); // rain target
        PutLong(bytes, 48, 6);   // weather countdown
        PutLong(bytes, 52, -1);  // rain step
        PutLong(bytes, 56, popup);
        PutLong(bytes, 60, 1); // jailed
        PutLong(bytes, 64, 1990);
        return bytes;
    }
};

class ScreenState : public ::testing::Test
{
protected:
    ScreenState() { screen.Attach(&f.game); }

    // The default version reads the current layout; a test passes a lower one to have the shorter,
    // older layout expected.
    bool Load(const std::vector<uint8_t>& bytes, int nVersion = 124)
    {
        CSerializer ser(&f.game);
        ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return screen.LoadState(&ser, nVersion);
    }
    std::vector<uint8_t> Save()
    {
        CSerializer ser(&f.game);
        ser.CreateForWrite(16);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(screen.SaveState(&ser));
        // The bytes are copied out here because the serializer goes away at the end of the call.
        return std::vector<uint8_t>(ser.GetData(), ser.GetData() + ser.GetSize());
    }

    // Must stay ahead of the screen: the constructor attaches the screen to this fixture's game,
    // and the reverse order of destruction lets the game outlive it.
    WindowFixture f;
    CMainGameScreen screen;
};

} // namespace

TEST_F(ScreenState, RecordLaysTheFieldsOutWithTheRainAfterTheAlignedSkyId)
{
    screen.m_facing = 180;
    screen.m_playerX = 12;
    screen.m_playerY = 20;
    screen.m_prevX = 11;
    screen.m_prevY = 20;
    screen.m_lastMoveDir = 1;
    screen.m_gameMinutes = 2000;
    screen.m_nWeatherCloud = 55;
    screen.m_SkyId.Assign("");
    screen.m_nWeatherRain = 300;
    screen.m_rainTarget = 400;
    screen.m_weatherCountdown = 6;
    screen.m_rainStep = -1;
    screen.m_popupState = 1;
    screen.m_bInJail = 1;
    screen.m_jailStart = 1990;
    screen.m_jailMap.Assign("");
    EXPECT_EQ(Save(), Record().Bytes());

    // The sky id ends on the next multiple of 4 at most; the rain level follows it there.
    struct Case
    {
        const char* sky;
        size_t rainAt;
    };
    // The id and its terminator start at 36. "abc" takes 4 bytes and ends exactly at 40; "abcd"
    // takes 5, ends at 41 and is padded to 44; "abcdefgh" takes 9 and is padded from 45 to 48.
    for (const Case& c : {Case{"abc", 40}, Case{"abcd", 44}, Case{"abcdefg", 44}, Case{"abcdefgh", 48}})
    {
        screen.m_SkyId.Assign(c.sky);
        screen.m_jailMap.Assign("base_s0804_jail");
        const std::vector<uint8_t> bytes = Save();
        // From the rain to the start of the sentence there are seven numbers, 28 bytes; the prison
        // id adds 15 characters and a terminator. The size is asserted because the checks below
        // index into the bytes.
        ASSERT_EQ(bytes.size(), c.rainAt + 28 + 16) << c.sky;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[36])), c.sky);
        EXPECT_EQ(bytes[c.rainAt], 300 & 0xFF) << c.sky;
        EXPECT_EQ(bytes[c.rainAt + 1], 300 >> 8) << c.sky;
        EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[c.rainAt + 28]), "base_s0804_jail") << c.sky;
    }
}

TEST_F(ScreenState, LoadRoundsTheFacingDownToAQuarterAndHoldsValuesToTheirRanges)
{
    struct Case
    {
        Record record;
        int facing, x, y, cloud, rain;
    };
    // 105 falls to 90 and 359 to 270, while -90 and 450 are first brought into one turn, giving
    // 270 and 90. A position of 35 becomes 34 and -1 becomes 0; cloud stops at 0 and 100, rain at
    // 0 and 999.
    const std::vector<Case> cases = {
        {Record{}, 180, 12, 20, 55, 300},
        {Record{105}, 90, 12, 20, 55, 300},
        {Record{270}, 270, 12, 20, 55, 300},
        {Record{359}, 270, 12, 20, 55, 300},
        {Record{-90}, 270, 12, 20, 55, 300},
        {Record{450, 35, -1}, 90, 34, 0, 55, 300},
        {Record{0, 0, 34, 101, 1000}, 0, 0, 34, 100, 999},
        {Record{0, 5, 5, -4, -1}, 0, 5, 5, 0, 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load(c.record.Bytes())) << c.record.facing;
        EXPECT_EQ(screen.m_facing, c.facing) << c.record.facing;
        EXPECT_EQ(screen.m_playerX, c.x) << c.record.facing;
        EXPECT_EQ(screen.m_playerY, c.y) << c.record.facing;
        EXPECT_EQ(screen.m_nWeatherCloud, c.cloud) << c.record.facing;
        EXPECT_EQ(screen.GetWeatherRain(), c.rain) << c.record.facing;
    }
    // These fields are the same in every record above, so checking them once after the last load
    // is enough.
    EXPECT_EQ(screen.m_prevX, 11);
    EXPECT_EQ(screen.m_lastMoveDir, 1);
    EXPECT_EQ(screen.GetMinutes(), 2000u);
    EXPECT_EQ(screen.m_rainTarget, 400);
    EXPECT_EQ(screen.m_weatherCountdown, 6);
    EXPECT_EQ(screen.m_rainStep, -1);
    EXPECT_TRUE(screen.IsInJail());
    EXPECT_EQ(screen.m_jailStart, 1990u);
}

TEST_F(ScreenState, DamagedWeatherFieldsKeepTheRainInItsRange)
{
    // A target past either end and a wait below 0: the weather steps that follow keep the level in 0..999.
    for (const auto& [nRain, nTarget, nWait] : {std::tuple{999, 5000, 0}, {0, -40, 0}, {400, 420, -3}})
    {
        Record record;
        record.rain = nRain;
        std::vector<uint8_t> bytes = record.Bytes();
        // Offsets 44 and 48 are the rain target and the countdown in the layout built by Record.
        PutLong(bytes, 44, nTarget);
        PutLong(bytes, 48, nWait);
        ASSERT_TRUE(Load(bytes)) << nTarget;
        for (int i = 0; i < 3; ++i)
        {
            screen.UpdateWeather(0);
            EXPECT_GE(screen.GetWeatherRain(), 0) << nTarget;
            EXPECT_LE(screen.GetWeatherRain(), 999) << nTarget;
        }
        EXPECT_GE(screen.m_weatherCountdown, 0) << nWait;
    }
}

TEST_F(ScreenState, DamagedMoveAndSentenceFieldsLoadAsValuesPlayCanUse)
{
    // The last direction is turned round by a step back; the sentence runs from its start to the clock.
    struct Case
    {
        size_t offset;
        int32_t value;
        int direction;
        uint32_t jailStart;
    };
    // Offset 24 is the last direction: 3 is kept, while 4, -1 and the largest int all load as 0.
    // Offset 64 is the start of the sentence: 2000 equals the record's clock and stays, and -16 is
    // replaced by that clock.
    for (const Case& c : {Case{24, 3, 3, 1990}, Case{24, 2147483647, 0, 1990}, Case{24, -1, 0, 1990},
                          Case{24, 4, 0, 1990}, Case{64, 2000, 1, 2000}, Case{64, -16, 1, 2000}})
    {
        std::vector<uint8_t> bytes = Record().Bytes();
        PutLong(bytes, c.offset, c.value);
        ASSERT_TRUE(Load(bytes)) << c.offset << " " << c.value;
        EXPECT_EQ(screen.m_lastMoveDir, c.direction) << c.value;
        EXPECT_EQ(screen.m_jailStart, c.jailStart) << c.value;
        screen.StepBack();
        // The start is never later than the loaded clock, so adding a full sentence must bring the
        // elapsed time to at least its length; a start of 1990 has ten minutes more.
        screen.AddMinutes(CMainGameScreen::kJailMinutes);
        EXPECT_GE(screen.GetMinutesSince(screen.m_jailStart), uint32_t{CMainGameScreen::kJailMinutes})
            << c.value;
    }
}

TEST_F(ScreenState, LoadNeverReopensAPopup)
{
    // The record has no place for the transition's kind and ticks, so the load must leave both as
    // set here even though the stored popup state names a transition.
    screen.m_transitionKind = 3;
    screen.m_transitionTicks = 7;
    Record record;
    record.popup = kPopupTransition;
    ASSERT_TRUE(Load(record.Bytes()));
    EXPECT_EQ(screen.m_popupState, kPopupNone);
    EXPECT_EQ(screen.m_transitionKind, 3);
    EXPECT_EQ(screen.m_transitionTicks, 7);
}

TEST_F(ScreenState, OlderRecordsLackTheWeatherFieldsWhichKeepTheirValues)
{
    std::vector<uint8_t> bytes = Record().Bytes();
    // Cuts out the rain target, the countdown and the rain step, 12 bytes in all. What follows
    // moves down, so the popup state lands at 44 and the record shrinks from 69 to 57 bytes.
    bytes.erase(bytes.begin() + 44, bytes.begin() + 56); // popup state at P + 4
    PutLong(bytes, 44, kPopupRest);
    // Chosen to differ from the 400, 6 and -1 in Record, so that a value taken from the wrong
    // place would show.
    screen.m_rainTarget = 17;
    screen.m_weatherCountdown = 18;
    screen.m_rainStep = 1;
    screen.m_popupState = kPopupRest;
    ASSERT_TRUE(Load(bytes, 98));
    EXPECT_EQ(screen.m_rainTarget, 17);
    EXPECT_EQ(screen.m_weatherCountdown, 18);
    EXPECT_EQ(screen.m_rainStep, 1);
    EXPECT_EQ(screen.m_popupState, kPopupNone);
    EXPECT_TRUE(screen.IsInJail());
    EXPECT_EQ(screen.m_jailStart, 1990u);

    // The same bytes read as the current format run short.
    EXPECT_FALSE(Load(bytes, 99));
}

TEST_F(ScreenState, DamagedRecordFailsAndChangesNothing)
{
    std::vector<uint8_t> badTag = Record().Bytes();
    badTag[0] = 0x58;
    std::vector<uint8_t> unterminated = Record().Bytes();
    unterminated.pop_back();
    std::vector<uint8_t> shortRecord = Record().Bytes();
    // Ends the record inside the rain level, which occupies bytes 40 to 43, after the facing and
    // position have already been readable.
    shortRecord.resize(42);
    // The bad tag halts; the other damage only ends the record.
    for (const auto& [what, bytes, nHalts] : {std::tuple{"bad tag", badTag, 1},
                                              {"prison id without its end", unterminated, 0},
                                              {"short", shortRecord, 0},
                                              {"empty", std::vector<uint8_t>{}, 0}})
    {
        // These differ from the record's own values, so a load that stored fields while still
        // reading would be caught in the short case, where facing would turn to 180.
        screen.m_facing = 90;
        screen.m_playerX = 3;
        screen.m_nWeatherRain = 8;
        screen.m_popupState = kPopupRest;
        EXPECT_FALSE(Load(bytes)) << what;
        testing_support::ExpectDebugHalts(nHalts, testing::Message() << what);
        EXPECT_EQ(screen.m_facing, 90) << what;
        EXPECT_EQ(screen.m_playerX, 3) << what;
        EXPECT_EQ(screen.m_nWeatherRain, 8) << what;
        EXPECT_EQ(screen.m_popupState, kPopupRest) << what;
    }
}

TEST_F(ScreenState, SaveGameCarriesTheScreenAndADamagedScreenRecordFailsTheLoad)
{
    CMapArea* pHall = f.AddMap("test_hall", false);
    f.world->SetCurrentMap(pHall);
    // The save manager works with the game's own play screen, so the fixture's separate screen
    // plays no part here.
    CMainGameScreen* pScreen = f.game.GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    pScreen->m_facing = 90;
    pScreen->m_playerX = 9;
    pScreen->m_playerY = 4;
    pScreen->m_gameMinutes = 5000;
    pScreen->m_SkyId.Assign("test_storm");
    pScreen->m_jailMap.Assign("test_hall_jail");
    CSaveManager& saves = *f.game.m_pSaveManager;
    ASSERT_EQ(saves.SaveGame(4), 1);

    pScreen->m_facing = 0;
    pScreen->m_playerX = 1;
    pScreen->m_gameMinutes = 1;
    pScreen->m_SkyId.Assign("");
    pScreen->m_jailMap.Assign("");
    ASSERT_EQ(saves.LoadGame(4), 1);
    EXPECT_EQ(pScreen->m_facing, 90);
    EXPECT_EQ(pScreen->m_playerX, 9);
    EXPECT_EQ(pScreen->m_playerY, 4);
    EXPECT_EQ(pScreen->GetMinutes(), 5000u);
    EXPECT_STREQ(pScreen->m_SkyId.GetString(), "test_storm");
    EXPECT_STREQ(pScreen->m_jailMap.GetString(), "test_hall_jail");

    const std::string path = testing_support::DataPath("VelmoranSave4.pdb");
    const std::vector<uint8_t> good = testing_support::ReadFileBytes(path);
    // The first record has the right tag but ends inside the facing; the empty one stands for a
    // database without the screen record.
    for (const std::vector<uint8_t>& screenRecord :
         {std::vector<uint8_t>{0x57, 0, 0, 0, 90}, std::vector<uint8_t>{}})
    {
        std::vector<testing_support::PdbRecordBytes> records;
        // Each round is rebuilt from the bytes read before the loop, because the file itself is
        // overwritten with the damaged database.
        for (const testing_support::RecordSpan& span : testing_support::DatabaseRecordSpans(good))
        {
            records.push_back({span.id, std::vector<uint8_t>(good.begin() + span.offset,
                                                             good.begin() + span.offset + span.size)});
            if (span.id == kSaveScreenRecord)
                records.back().bytes = screenRecord;
        }
        // An empty vector means that the record is dropped, not stored with no bytes.
        if (screenRecord.empty())
            std::erase_if(records, [](const auto& r) { return r.id == kSaveScreenRecord; });
        ASSERT_TRUE(
            testing_support::WriteFileBytes(path, testing_support::MakePdbBytes("VrLS", "VrLS", records)));
        EXPECT_EQ(saves.LoadGame(4), 0) << screenRecord.size();
    }
}
