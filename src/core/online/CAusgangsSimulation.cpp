/*
 * Drives the transmitter's output in simulation mode. Start saves words 7 and 0 and sets the
 * simulation bit, SetCurrent writes output codes, and Close or the destructor writes both saved
 * words back. m_bActive becomes true only after both reads succeed. It gates every write, and
 * Close clears it before writing anything, so a second Close does nothing.
 */
#include "online/CAusgangsSimulation.h"

#include "comm/CWertZugriff.h"

namespace {
enum : unsigned {
    IDS_READ_OUTPUT = 22034,
    IDS_READ_STATUS = 22035,
    IDS_SWITCH_ON = 22036,
    IDS_SWITCH_OFF = 22037,
    IDS_RESTORE_OUTPUT = 22038,
};
}

CAusgangsSimulation::CAusgangsSimulation(CWertZugriff& access, DeviceCheck check)
    : m_access(access)
    , m_check(std::move(check))
{
}

// The message and word lists are thrown away here, so a caller that needs them calls Close first.
CAusgangsSimulation::~CAusgangsSimulation()
{
    std::vector<unsigned> messages;
    std::vector<uint8_t> failed;
    Close(messages, failed);
}

unsigned CAusgangsSimulation::Start()
{
    if (!m_access.ReadWord(tw::kWordSimulation, m_wSavedOutput))
        return IDS_READ_OUTPUT;
    if (!m_access.ReadWord(tw::kWordStatus, m_wSavedStatus))
        return IDS_READ_STATUS;
    // From here on the words are backed up: whatever ends the simulation puts them back.
    m_bActive = true;
    // The bit is ORed into the saved status, so every other bit keeps the value that was read.
    if (!m_access.WriteWord(tw::kWordStatus, static_cast<uint16_t>(m_wSavedStatus | tw::kBitSimulation))) {
        std::vector<unsigned> messages;
        std::vector<uint8_t> failed;
        Close(messages, failed);
        return IDS_SWITCH_ON;
    }
    return 0;
}

bool CAusgangsSimulation::Resume()
{
    return m_bActive && m_check()
        && m_access.WriteWord(tw::kWordStatus, static_cast<uint16_t>(m_wSavedStatus | tw::kBitSimulation));
}

bool CAusgangsSimulation::SetCurrent(float mA)
{
    if (!m_bActive || !m_check())
        return false;
    return m_access.WriteWord(tw::kWordSimulation, CurrentToCode(mA));
}

bool CAusgangsSimulation::Close(std::vector<unsigned>& messages, std::vector<uint8_t>& failed)
{
    if (!m_bActive)
        return true;
    m_bActive = false;
    // After a failed device check nothing is written and both words are reported. A later Close
    // then returns true without writing.
    if (!m_check()) {
        failed.push_back(tw::kWordStatus);
        failed.push_back(tw::kWordSimulation);
        return false;
    }
    bool ok = true;
    // Both writes are tried even when the first fails, and each failure adds its own message and
    // word.
    if (!m_access.WriteWord(tw::kWordStatus, static_cast<uint16_t>(m_wSavedStatus & ~tw::kBitSimulation))) {
        messages.push_back(IDS_SWITCH_OFF);
        failed.push_back(tw::kWordStatus);
        ok = false;
    }
    if (!m_access.WriteWord(tw::kWordSimulation, m_wSavedOutput)) {
        messages.push_back(IDS_RESTORE_OUTPUT);
        failed.push_back(tw::kWordSimulation);
        ok = false;
    }
    return ok;
}
