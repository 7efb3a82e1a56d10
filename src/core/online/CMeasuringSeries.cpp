/*
 * Steps the series through its states and keeps the next due time on a fixed grid of periods
 * counted from the start time, so a late measurement does not shift the ones after it.
 */
#include "online/CMeasuringSeries.h"

bool CMeasuringSeries::Start(int count, int periodSeconds, int64_t nowMs)
{
    if (!CanStart() || periodSeconds < 0)
        return false;
    m_nCount = count;
    m_period = static_cast<int64_t>(periodSeconds) * 1000;
    m_nNumber = 1;
    m_now = nowMs;
    m_next = m_now + m_period;
    m_state = State::Starting;
    return true;
}

void CMeasuringSeries::Begin()
{
    if (m_state == State::Starting)
        m_state = m_nNumber >= m_nCount ? State::Finished : State::Measuring;
}

void CMeasuringSeries::Stop()
{
    if (m_state == State::Measuring || m_state == State::Finished)
        m_state = State::Idle;
}

bool CMeasuringSeries::NextDue(int64_t nowMs, int64_t& waitMs) const
{
    if (m_state != State::Measuring)
        return false;
    waitMs = m_next > nowMs ? m_next - nowMs : 0;
    return true;
}

void CMeasuringSeries::Measured(int64_t nowMs)
{
    if (m_state != State::Measuring)
        return;
    ++m_nNumber;
    m_now = nowMs;
    m_next += m_period;
    // With a zero period every measurement is due at once.
    if (m_period > 0 && m_now > m_next)
        m_next += (m_now - m_next + m_period - 1) / m_period * m_period;
    if (m_nNumber >= m_nCount)
        m_state = State::Finished;
}
