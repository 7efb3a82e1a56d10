#include "online/CGeraeteZustand.h"

#include "comm/CWertZugriff.h"

unsigned CGeraeteZustand::StateTextId(uint16_t code, uint16_t status)
{
    if (status <= 1600 || status >= 24800)
        return 22132;
    if (code < 40)
        return 22129;
    if (code > 65480)
        return 22131;
    return 22128;
}

bool CGeraeteZustand::Start(CWertZugriff& access)
{
    m_bStarted = access.ReadWord(14, m_nWord14) && access.ReadWord(15, m_nWord15);
    return m_bStarted;
}

CGeraeteZustand::Tick CGeraeteZustand::OnTick(CWertZugriff& access)
{
    uint16_t code = 0, status = 0, word0 = 0;
    if (!access.ReadWord(64, code))
        return Tick::Ended;
    if (!access.ReadWord(68, status) || !access.ReadWord(0, word0))
        return Tick::Kept;
    m_nTextId = StateTextId(code, status);
    return Tick::Updated;
}
