/*
 * Maps the output code and status word to one of four state texts, and does the monitor's reads
 * through the given value access. Start stores words 14 and 15, and each OnTick result tells the
 * window whether to close, keep its text or show the new one.
 */
#include "online/CGeraeteZustand.h"

#include "comm/CWertZugriff.h"
#include "model/TransmitterWords.h"

unsigned CGeraeteZustand::StateTextId(uint16_t code, uint16_t status)
{
    switch (tw::StateOf(code, status)) {
    case tw::OutputState::SensorFault:
        return 22132;
    case tw::OutputState::BelowRange:
        return 22129;
    case tw::OutputState::AboveRange:
        return 22131;
    case tw::OutputState::Normal:
        break;
    }
    return 22128;
}

bool CGeraeteZustand::Start(CWertZugriff& access)
{
    // The && stops at the first failed read, so word 15 is not read when word 14 fails, and the
    // monitor stays unstarted.
    m_bStarted = access.ReadWord(tw::kWordOutputHigh, m_nWord14) && access.ReadWord(tw::kWord15, m_nWord15);
    return m_bStarted;
}

CGeraeteZustand::Tick CGeraeteZustand::OnTick(CWertZugriff& access)
{
    uint16_t code = 0, status = 0, word0 = 0;
    if (!access.ReadWord(tw::kWordCode, code))
        return Tick::Ended;
    // Word 0 is read only to check the line; its value is not used.
    if (!access.ReadWord(tw::kWordSensor, status) || !access.ReadWord(tw::kWordStatus, word0))
        return Tick::Kept;
    m_nTextId = StateTextId(code, status);
    return Tick::Updated;
}
