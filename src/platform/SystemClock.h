#pragma once

#include "base/Clock.h"

// The real clock: a monotonic tick count in milliseconds, real waiting and the wall clock.
class SystemClock : public Clock {
public:
    void Sleep(uint32_t ms) override;
    uint32_t TickCount() const override;
    std::time_t Now() const override;
};
