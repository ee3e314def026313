#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Clock, TicksAdvanceAtLeastByTheDelayAndWallClockIsUnixTime)
{
    uint32_t before = platform::TickCount();
    platform::Delay(20);
    // Unsigned subtraction keeps the difference right across the 32-bit wrap.
    EXPECT_GE(static_cast<uint32_t>(platform::TickCount() - before), 20u);

    int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>(platform::WallClockSeconds()), static_cast<double>(now), 2.0);
}
