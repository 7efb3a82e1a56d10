#include "model/CLinWerte.h"

#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CLinWerte)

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
