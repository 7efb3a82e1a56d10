/*
 * Builds the report of a setup document by collecting the owners in a fixed order: the file
 * information, then each registered object that has a section, then the comment. Each owner is
 * attached to a reused CSetupDrawObj, and layout, page breaks and drawing are handed to the item
 * list. The footer values are read from the file information.
 */
#include "report/CSetupReport.h"

#include "base/Brand.h"
#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/OrSetup_482_Doc.h"

CSetupReport::CSetupReport(CServices& services, OrSetup_482_Doc& document)
    : m_services(services)
    , m_document(document)
{
}

void CSetupReport::Collect()
{
    std::vector<COrvaObj*> owners { &m_document.GetDateiInfo() };
    m_document.GetObjects().ForEachRegistered([&owners](COrvaObj& obj) {
        if (CSetupDrawObj::HasSection(obj))
            owners.push_back(&obj);
    });
    owners.push_back(&m_document.GetDateiInfoText());

    // Existing draw objects are reused. The vector grows only when there are more owners, and
    // resize drops the surplus.
    while (m_items.size() < owners.size())
        m_items.push_back(std::make_unique<CSetupDrawObj>(m_services, m_document));
    m_items.resize(owners.size());
    // The list is cleared and refilled, so it holds exactly the current owners in collection
    // order.
    m_list.Clear();
    for (std::size_t i = 0; i < owners.size(); ++i) {
        m_items[i]->AttachOwner(owners[i]);
        m_list.Add(m_items[i].get());
    }
}

int CSetupReport::LayoutReport(bool printing)
{
    // Collecting before each layout picks up objects added or removed since the last one.
    Collect();
    return m_list.LayoutReport(printing);
}

bool CSetupReport::AdjustPageBreak(int& pageEnd, int& extraLines)
{
    return m_list.AdjustPageBreak(pageEnd, extraLines);
}

void CSetupReport::DrawReport(CRepContext& ctx)
{
    m_list.DrawReport(ctx);
}

CRepFooter CSetupReport::GetFooter() const
{
    const CDateiInfo& info = m_document.GetDateiInfo();
    CRepFooter f;
    f.info = info.GetTextLine(1);
    f.documentTitle = m_document.GetTitle();
    f.productName = ProductTitle(m_document.IsSecondBrand());
    f.firstDate = info.Get(CDateiInfo::CreationDate);
    f.programNumber = info.Get(CDateiInfo::TypeNumber);
    f.secondDate = info.Get(CDateiInfo::ChangeDate);
    f.programVersion = info.Get(CDateiInfo::VersionText);
    return f;
}
