#pragma once
#include <cstdint>

namespace platform {

// Milliseconds from a steady clock; wraps like the 32-bit tick count it replaces.
uint32_t TickCount();

// Replaces the steady clock of TickCount with the function while it is set; null sets the steady clock
// back. Tests run the game on a clock they advance themselves.
using TickSource = uint32_t (*)();
void SetTickSource(TickSource pSource);

// Waits the given number of milliseconds.
void Delay(uint32_t milliseconds);

// A clock that the program drives itself, for replays that must run the same every time: once set,
// TickCount reads it and Delay moves it on at once instead of waiting. There is no way back to the steady
// clock.
void SetVirtualClock(uint32_t milliseconds);
void AdvanceVirtualClock(uint32_t milliseconds);

// Seconds since 1970-01-01 UTC, by the wall clock.
int64_t WallClockSeconds();

}  // namespace platform
