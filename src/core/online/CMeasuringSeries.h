#pragma once

#include <cstdint>

// Timing and numbering of a timed series of measurements. The caller owns
// the timer and the measuring; times are milliseconds of the wall clock.
//
// idle --Start--> starting --Begin (start timer)--> measuring --last--> finished
// Stop ends measuring and finished (back to idle) and does nothing while starting.
class CMeasuringSeries {
public:
    enum class State { Idle, Starting, Measuring, Finished };
    // Delay between the first measurement and the start of the series.
    static constexpr int kStartDelayMs = 50;

    State GetState() const { return m_state; }
    bool CanStart() const { return m_state == State::Idle; }

    // Number 1 was taken at nowMs: remember the series and wait for the
    // start timer. False (nothing changes) unless idle or with a negative period.
    bool Start(int count, int periodSeconds, int64_t nowMs);
    // The start timer fired.
    void Begin();
    void Stop();

    // Measuring and a number left: true with the milliseconds until it is due.
    bool NextDue(int64_t nowMs, int64_t& waitMs) const;
    // The number the next measurement gets.
    int NextNumber() const { return m_nNumber + 1; }
    // A measurement was taken at nowMs: the next falls due one period on,
    // skipping periods already past.
    void Measured(int64_t nowMs);

    int GetCount() const { return m_nCount; }
    int GetNumber() const { return m_nNumber; }

private:
    State m_state = State::Idle;
    int m_nCount = 0;
    int m_nNumber = 0;
    int64_t m_period = 0;
    int64_t m_now = 0;
    int64_t m_next = 0;
};
