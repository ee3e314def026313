#pragma once
#include <cstdint>

namespace platform {

// Milliseconds from a steady clock; wraps like the 32-bit tick count it replaces.
uint32_t TickCount();

// Waits the given number of milliseconds.
void Delay(uint32_t milliseconds);

// A clock that the program drives itself, for tests and replays that must run the same every time: while it
// is on, TickCount reads it, Delay moves it on at once instead of waiting, and the wall clock stands at a
// fixed date moved on by the same time. StopVirtualClock goes back to the real clocks.
void SetVirtualClock(uint32_t milliseconds);
void AdvanceVirtualClock(uint32_t milliseconds);
void StopVirtualClock();

// Seconds since 1970-01-01 UTC, by the wall clock.
int64_t WallClockSeconds();

}  // namespace platform
