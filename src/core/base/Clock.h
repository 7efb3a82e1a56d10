#pragma once

#include <cstdint>
#include <ctime>

// Time source of the core: waiting, tick counts in milliseconds and the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void Sleep(uint32_t ms) = 0;
    virtual uint32_t TickCount() const = 0;
    virtual std::time_t Now() const = 0;
};

// Clock for tests: Sleep advances the tick count at once and records the waits.
class FakeClock : public Clock {
public:
    void Sleep(uint32_t ms) override
    {
        m_ticks += ms;
        m_slept += ms;
    }
    uint32_t TickCount() const override { return m_ticks; }
    std::time_t Now() const override { return m_now; }

    void Advance(uint32_t ms) { m_ticks += ms; }
    void SetNow(std::time_t t) { m_now = t; }
    uint64_t Slept() const { return m_slept; }

private:
    uint32_t m_ticks = 1000;
    uint64_t m_slept = 0;
    std::time_t m_now = 1700000000;
};
