/*
 * Bundles the header and the free comment into one object: Serialize writes the base data, then
 * the header block, then the comment block, and Assign and LinkPrintItem forward to both parts.
 */
#include "model/CDateiInfoGesamtData.h"

K11_IMPLEMENT_CLASS(CDateiInfoGesamtData)

void CDateiInfoGesamtData::Serialize(CArchive& ar)
{
    COrvaObj::Serialize(ar);
    m_info.Serialize(ar);
    m_text.Serialize(ar);
}

bool CDateiInfoGesamtData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CDateiInfoGesamtData*>(&other);
    if (!o)
        return false;
    m_info.Assign(o->m_info);
    m_text.Assign(o->m_text);
    return true;
}

void CDateiInfoGesamtData::LinkPrintItem()
{
    m_info.LinkPrintItem();
    m_text.LinkPrintItem();
}
