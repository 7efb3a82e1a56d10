/*
 * Reads and writes single words and longs at a transmitter address through the attached setup
 * protocol, reusing one word object and one long object for every call. Each operation fails at
 * once when no protocol is attached, and otherwise holds a wait cursor for its whole duration. The
 * constructor and Attach switch the protocol's messages off. The destructor switches them back on
 * for whichever protocol is attached at that moment, so after Detach they are not restored.
 */
#include "comm/CWertZugriff.h"

#include "comm/CSetupProtokoll.h"
#include "model/CLongObj.h"
#include "model/CWordObj.h"

namespace {

// Shows the wait cursor for the lifetime of one operation.
class WaitCursor {
public:
    // The cursor is only shown when a protocol gives access to the UI; with null, construction and
    // destruction do nothing.
    explicit WaitCursor(CSetupProtokoll* p)
        : m_ui(p ? &p->Services().ui : nullptr)
    {
        if (m_ui)
            m_ui->BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (m_ui)
            m_ui->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Interaction* m_ui;
};

} // namespace

CWertZugriff::CWertZugriff(CSetupProtokoll* protocol)
    : m_pProtocol(protocol)
    , m_pWord(std::make_unique<CWordObj>())
    , m_pLong(std::make_unique<CLongObj>())
{
    if (m_pProtocol)
        m_pProtocol->SetShowMessages(false);
}

// A previously attached protocol is not given its messages back here; it keeps them off.
void CWertZugriff::Attach(CSetupProtokoll* protocol)
{
    m_pProtocol = protocol;
    if (m_pProtocol)
        m_pProtocol->SetShowMessages(false);
}

CWertZugriff::~CWertZugriff()
{
    if (m_pProtocol)
        m_pProtocol->SetShowMessages(true);
}

bool CWertZugriff::WriteWord(uint8_t address, uint16_t value)
{
    if (!m_pProtocol)
        return false;
    WaitCursor wait(m_pProtocol);
    m_pWord->SetStartAddress(address);
    m_pWord->SetValue(value);
    return m_pProtocol->SendObject(m_pWord.get());
}

bool CWertZugriff::ReadWord(uint8_t address, uint16_t& value)
{
    // Zeroed first, so a caller sees 0 on every failure path, including a missing protocol.
    value = 0;
    if (!m_pProtocol)
        return false;
    WaitCursor wait(m_pProtocol);
    m_pWord->SetStartAddress(address);
    if (!m_pProtocol->ReceiveObject(m_pWord.get()))
        return false;
    value = m_pWord->GetValue();
    return true;
}

// Example: address 254 uses words 254 and 255, while 255 is refused because its second word would
// be word 0.
bool CWertZugriff::WriteLong(uint8_t address, uint32_t value)
{
    // A long at the last address would wrap its high word onto word 0.
    if (!m_pProtocol || address == kLastWord)
        return false;
    WaitCursor wait(m_pProtocol);
    m_pLong->SetStartAddress(address);
    // The unsigned value goes in through a cast to int32_t and ReadLong casts it back, so
    // 0xFFFFFFFF is held as -1 and still comes back unchanged.
    m_pLong->SetValue(static_cast<int32_t>(value));
    return m_pProtocol->SendObject(m_pLong.get());
}

bool CWertZugriff::ReadLong(uint8_t address, uint32_t& value)
{
    value = 0;
    if (!m_pProtocol || address == kLastWord)
        return false;
    WaitCursor wait(m_pProtocol);
    m_pLong->SetStartAddress(address);
    if (!m_pProtocol->ReceiveObject(m_pLong.get()))
        return false;
    value = static_cast<uint32_t>(m_pLong->GetValue());
    return true;
}

bool CWertZugriff::SendObject(COrvaObj* obj)
{
    if (!m_pProtocol)
        return false;
    WaitCursor wait(m_pProtocol);
    return m_pProtocol->SendObject(obj);
}

bool CWertZugriff::ReceiveObject(COrvaObj* obj)
{
    if (!m_pProtocol)
        return false;
    WaitCursor wait(m_pProtocol);
    return m_pProtocol->ReceiveObject(obj);
}
