#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform
{

namespace
{
TickSource g_pTickSource = nullptr;
}

void SetTickSource(TickSource pSource)
{
    g_pTickSource = pSource;
}

uint32_t TickCount()
{
    if (g_pTickSource)
        return g_pTickSource();
    auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

void Delay(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t WallClockSeconds()
{
    auto elapsed = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

} // namespace platform
