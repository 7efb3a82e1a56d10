/*
 * One 16-bit device value at a changeable word address; SerializeBlock writes or reads it as a
 * single word, and Assign copies only the value, never the address.
 */
#include "model/CWordObj.h"

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CWordObj)

std::string CWordObj::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26505);
}

bool CWordObj::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CWordObj*>(&other);
    if (!o)
        return false;
    m_nValue = o->m_nValue;
    return true;
}

void CWordObj::SerializeBlock(CArchive& ar)
{
    if (ar.IsStoring())
        ar.WriteWord(m_nValue);
    else
        m_nValue = ar.ReadWord();
}

bool CWordObj::SetStartAddress(uint8_t address)
{
    // Every address is accepted here; being virtual, a derived class can refuse one through the
    // result.
    m_nAddress = address;
    return true;
}
