#include "online/CAusgangsSimulation.h"

#include <cmath>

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

CAusgangsSimulation::~CAusgangsSimulation()
{
    std::vector<unsigned> messages;
    std::vector<uint8_t> failed;
    Close(messages, failed);
}

uint16_t CAusgangsSimulation::CurrentToCode(float mA)
{
    const float x = (mA - 3.8f) * 0.059880238f * 65520.0f;
    const double code = std::floor(static_cast<double>(x) + 0.5);
    return static_cast<uint16_t>(code < 0 ? 0 : code > 65535 ? 65535 : code);
}

unsigned CAusgangsSimulation::Start()
{
    if (!m_access.ReadWord(kWordOutput, m_wSavedOutput))
        return IDS_READ_OUTPUT;
    if (!m_access.ReadWord(kWordStatus, m_wSavedStatus))
        return IDS_READ_STATUS;
    // From here on the words are backed up: whatever ends the simulation puts them back.
    m_bActive = true;
    if (!m_access.WriteWord(kWordStatus, static_cast<uint16_t>(m_wSavedStatus | kSimulationBit))) {
        std::vector<unsigned> messages;
        std::vector<uint8_t> failed;
        Close(messages, failed);
        return IDS_SWITCH_ON;
    }
    return 0;
}

bool CAusgangsSimulation::SetCurrent(float mA)
{
    if (!m_bActive || !m_check())
        return false;
    return m_access.WriteWord(kWordOutput, CurrentToCode(mA));
}

bool CAusgangsSimulation::Close(std::vector<unsigned>& messages, std::vector<uint8_t>& failed)
{
    if (!m_bActive)
        return true;
    m_bActive = false;
    if (!m_check()) {
        failed.push_back(kWordStatus);
        failed.push_back(kWordOutput);
        return false;
    }
    bool ok = true;
    if (!m_access.WriteWord(kWordStatus, static_cast<uint16_t>(m_wSavedStatus & 0xFFEF))) {
        messages.push_back(IDS_SWITCH_OFF);
        failed.push_back(kWordStatus);
        ok = false;
    }
    if (!m_access.WriteWord(kWordOutput, m_wSavedOutput)) {
        messages.push_back(IDS_RESTORE_OUTPUT);
        failed.push_back(kWordOutput);
        ok = false;
    }
    return ok;
}
