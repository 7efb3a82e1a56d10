#pragma once

#include <memory>
#include <vector>

#include "report/CRepDocument.h"
#include "report/CRepItemList.h"
#include "report/CRepPage.h"
#include "report/CSetupDrawObj.h"

class OrSetup_482_Doc;
struct CServices;

// The report of a setup document: the file information's section first, then
// the sections of the registered objects in registration order, the comment
// last. Every layout takes the objects the document holds at that moment and
// rebuilds their sections.
class CSetupReport : public CRepDocument {
public:
    CSetupReport(CServices& services, OrSetup_482_Doc& document);

    int LayoutReport(bool printing) override;
    bool AdjustPageBreak(int& pageEnd, int& extraLines) override;
    void DrawReport(CRepContext& ctx) override;

    // Items of the last layout, for hit tests and edit commands.
    const CRepItemList& Items() const { return m_list; }
    // Footer values of the page frame.
    CRepFooter GetFooter() const;

private:
    void Collect();

    CServices& m_services;
    OrSetup_482_Doc& m_document;
    std::vector<std::unique_ptr<CSetupDrawObj>> m_items;
    CRepItemList m_list;
};
