/*
 * Checks the parts of the play screen that need no map or window: the game clock with its day,
 * hour and text, the time since a stamp, the pile counter and the reading of direction words. The
 * clock tests set m_gameMinutes directly and compare what the getters derive from it.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/GameString.h"

#include <gtest/gtest.h>

namespace
{

TEST(MainGameScreen, ClockReadsDayHourMinuteAndTimeOfDay)
{
    struct Case
    {
        uint32_t minutes;
        uint32_t day;
        uint32_t hour;
        uint32_t minute;
        bool daytime;
        const char* text;
    };
    // Minute 0 is midnight of day 1, and daytime runs from minute 360 to 1319. The last case is
    // 1440 + 785: one full day makes it day 2, and 785 is 13:05.
    for (const Case& c :
         {Case{0, 1, 0, 0, false, "Day 1, 12:00 am"}, Case{359, 1, 5, 59, false, "Day 1, 5:59 am"},
          Case{360, 1, 6, 0, true, "Day 1, 6:00 am"}, Case{720, 1, 12, 0, true, "Day 1, 12:00 pm"},
          Case{1319, 1, 21, 59, true, "Day 1, 9:59 pm"}, Case{1320, 1, 22, 0, false, "Day 1, 10:00 pm"},
          Case{1440 + 13 * 60 + 5, 2, 13, 5, true, "Day 2, 1:05 pm"}})
    {
        CMainGameScreen screen;
        screen.m_gameMinutes = c.minutes;
        EXPECT_EQ(screen.GetMinutes(), c.minutes);
        EXPECT_EQ(screen.GetDay(), c.day) << c.minutes;
        EXPECT_EQ(screen.GetHour(), c.hour) << c.minutes;
        EXPECT_EQ(screen.GetMinute(), c.minute) << c.minutes;
        EXPECT_EQ(screen.IsDaytime(), c.daytime) << c.minutes;
        EXPECT_EQ(screen.IsNight(), !c.daytime) << c.minutes;
        CGameString text;
        screen.FormatDayTime(text);
        EXPECT_STREQ(text.GetString(), c.text) << c.minutes;
    }
}

TEST(MainGameScreen, TimeSinceAStampIsZeroForAStampAhead)
{
    CMainGameScreen screen;
    screen.m_gameMinutes = 3 * 1440 + 130;
    // 4450 - 10 is 4440 minutes, which makes 74 full hours and 3 full days.
    EXPECT_EQ(screen.GetMinutesSince(10), 3u * 1440 + 120);
    EXPECT_EQ(screen.GetHoursSince(10), 74u);
    EXPECT_EQ(screen.GetDaysSince(10), 3u);
    // The minutes are unsigned, so a plain subtraction would wrap to a huge time for a stamp in
    // the future.
    for (uint32_t nAhead : {screen.m_gameMinutes + 1, 0xFFFFFFFFu})
    {
        EXPECT_EQ(screen.GetMinutesSince(nAhead), 0u);
        EXPECT_EQ(screen.GetHoursSince(nAhead), 0u);
        EXPECT_EQ(screen.GetDaysSince(nAhead), 0u);
    }
}

TEST(MainGameScreen, PileNumbersCountFromOne)
{
    CMainGameScreen screen;
    EXPECT_EQ(screen.NextPileNumber(), 1);
    EXPECT_EQ(screen.NextPileNumber(), 2);
    screen.ResetPileNumbers();
    EXPECT_EQ(screen.NextPileNumber(), 1);
}

TEST(MainGameScreen, DirectionsAreReadFromTheFirstLetter)
{
    struct Case
    {
        const char* text;
        int want;
    };
    // These are quarter turns of the facing angle, 270 / 90 = 3 for east, and not the clockwise
    // direction numbers, where east is 1. Unknown, empty and null text gives north.
    for (const Case& c : {Case{"East", 3}, Case{"e", 3}, Case{"south", 2}, Case{"S", 2}, Case{"west", 1},
                          Case{"W", 1}, Case{"north", 0}, Case{"x", 0}, Case{"", 0}})
        EXPECT_EQ(CMainGameScreen::ParseDirection(c.text), c.want) << c.text;
    EXPECT_EQ(CMainGameScreen::ParseDirection(nullptr), 0);
}

} // namespace
