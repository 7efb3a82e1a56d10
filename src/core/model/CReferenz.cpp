/*
 * Holds four reference values as an archive block: the constructor sets fixed defaults, Assign
 * copies them from another CReferenz, and SerializeBlock writes or reads them in one order.
 */
#include "model/CReferenz.h"

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CReferenz)

std::string CReferenz::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26501);
}

CReferenz::CReferenz()
{
    SetDefaults();
    LinkPrintItem();
}

void CReferenz::SetDefaults()
{
    m_nRef1 = 40200;
    m_nRef2 = 100000;
    m_nRef3 = 2300;
    m_nRef4 = 23400;
}

bool CReferenz::Assign(const COrvaObj& other)
{
    // Returns false and leaves every value unchanged when other is not a CReferenz.
    auto o = dynamic_cast<const CReferenz*>(&other);
    if (!o)
        return false;
    m_nRef1 = o->m_nRef1;
    m_nRef2 = o->m_nRef2;
    m_nRef3 = o->m_nRef3;
    m_nRef4 = o->m_nRef4;
    return true;
}

void CReferenz::SerializeBlock(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch must use the same order and widths: two double words, then two words.
        ar.WriteDWord(m_nRef1);
        ar.WriteDWord(m_nRef2);
        ar.WriteWord(m_nRef3);
        ar.WriteWord(m_nRef4);
    } else {
        m_nRef1 = ar.ReadDWord();
        m_nRef2 = ar.ReadDWord();
        m_nRef3 = ar.ReadWord();
        m_nRef4 = ar.ReadWord();
    }
}
