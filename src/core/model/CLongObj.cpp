/*
 * Holds one signed 32-bit value that is serialized as a raw double word. The address is kept in
 * memory only and is not part of SerializeBlock.
 */
#include "model/CLongObj.h"

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CLongObj)

std::string CLongObj::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26505);
}

bool CLongObj::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CLongObj*>(&other);
    if (!o)
        return false;
    m_nValue = o->m_nValue;
    return true;
}

void CLongObj::SerializeBlock(CArchive& ar)
{
    // The casts keep the bit pattern, so negative values round-trip.
    if (ar.IsStoring())
        ar.WriteDWord(static_cast<uint32_t>(m_nValue));
    else
        m_nValue = static_cast<int32_t>(ar.ReadDWord());
}

bool CLongObj::SetStartAddress(uint8_t address)
{
    m_nAddress = address;
    return true;
}
