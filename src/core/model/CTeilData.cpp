#include "model/CTeilData.h"

#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CTeilData)

void CTeilData::SerializeBlock(CArchive& ar)
{
    ar.SerializeBytes(m_data.data(), m_nLength);
}

bool CTeilData::SetLength(uint16_t length)
{
    if (length > kMaxLength)
        return false;
    m_nLength = length;
    return true;
}
