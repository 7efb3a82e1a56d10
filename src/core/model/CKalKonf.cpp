/*
 * Moves the four calibration values as one device block: SerializeBlock reads or writes them in
 * order as 32-bit words, 16 bytes in all to match GetBlockSize, and Assign copies all four
 * together.
 */
#include "model/CKalKonf.h"

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CKalKonf)

std::string CKalKonf::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26503);
}

CKalKonf::CKalKonf()
{
    SetDefaults();
}

bool CKalKonf::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CKalKonf*>(&other);
    if (!o)
        return false;
    m_values = o->m_values;
    return true;
}

void CKalKonf::SerializeBlock(CArchive& ar)
{
    // The cast through uint32_t keeps the bits of negative values on both directions.
    for (int32_t& v : m_values) {
        if (ar.IsStoring())
            ar.WriteDWord(static_cast<uint32_t>(v));
        else
            v = static_cast<int32_t>(ar.ReadDWord());
    }
}
