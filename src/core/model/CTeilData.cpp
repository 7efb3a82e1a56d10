/*
 * Device memory slice with caller-set address and length; SerializeBlock moves exactly the current
 * length of bytes of the fixed 160-byte buffer in either direction.
 */
#include "model/CTeilData.h"

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CTeilData)

std::string CTeilData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26500);
}

void CTeilData::SerializeBlock(CArchive& ar)
{
    ar.SerializeBytes(m_data.data(), m_nLength);
}

bool CTeilData::SetLength(uint16_t length)
{
    // A refused length keeps the previous one.
    if (length > kMaxLength)
        return false;
    m_nLength = length;
    return true;
}
