#pragma once
#include "platform/Clock.h"

namespace testing_support
{

// Stops the program's clock where it stands while the object lives: a tick the test sets relative to now
// stays exactly as old however busy the machine is, and time moves on only by
// platform::AdvanceVirtualClock.
class StillClock
{
public:
    StillClock() { platform::SetVirtualClock(platform::TickCount()); }
    ~StillClock() { platform::StopVirtualClock(); }
    StillClock(const StillClock&) = delete;
    StillClock& operator=(const StillClock&) = delete;
};

} // namespace testing_support
