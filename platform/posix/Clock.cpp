/*
 * Tells the time from one of two sources picked by a flag: the system clocks, or a counter that
 * moves only when it is set, advanced or delayed.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform
{

namespace
{

bool g_bVirtualClock = false;
uint32_t g_nVirtualNow = 0;
// The wall clock's date while the virtual clock runs: 2026-01-01 00:00 UTC.
constexpr int64_t kVirtualWallClockStart = 1767225600;

} // namespace

void SetVirtualClock(uint32_t milliseconds)
{
    g_bVirtualClock = true;
    g_nVirtualNow = milliseconds;
}

void AdvanceVirtualClock(uint32_t milliseconds)
{
    // With the virtual clock off this has no visible effect, as SetVirtualClock sets the count
    // afresh.
    g_nVirtualNow += milliseconds;
}

void StopVirtualClock()
{
    g_bVirtualClock = false;
}

uint32_t TickCount()
{
    if (g_bVirtualClock)
        return g_nVirtualNow;
    auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Keeps the low 32 bits, so the count returns to 0 after 4,294,967,295, about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

void Delay(uint32_t milliseconds)
{
    if (g_bVirtualClock)
    {
        g_nVirtualNow += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t WallClockSeconds()
{
    if (g_bVirtualClock)
        return kVirtualWallClockStart + g_nVirtualNow / 1000;
    auto elapsed = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

} // namespace platform
