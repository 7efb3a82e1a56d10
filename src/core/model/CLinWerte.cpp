/*
 * Stores an 80-byte block verbatim. Serialize writes the base data and then the bytes, while
 * SerializeBlock writes the bytes alone. Assign copies only from another CLinWerte.
 */
#include "model/CLinWerte.h"

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CLinWerte)

std::string CLinWerte::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26504);
}

void CLinWerte::Serialize(CArchive& ar)
{
    COrvaObj::Serialize(ar);
    SerializeBlock(ar);
}

bool CLinWerte::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CLinWerte*>(&other);
    if (!o)
        return false;
    m_block = o->m_block;
    return true;
}

void CLinWerte::SerializeBlock(CArchive& ar)
{
    ar.SerializeBytes(m_block.data(), m_block.size());
}
