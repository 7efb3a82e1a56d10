#include "platform/SystemClock.h"

#include <chrono>
#include <thread>

void SystemClock::Sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t SystemClock::TickCount() const
{
    // Wraps around after about 49 days, as callers expect of a tick count.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

std::time_t SystemClock::Now() const
{
    return std::time(nullptr);
}
