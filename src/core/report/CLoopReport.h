#pragma once

#include <memory>
#include <vector>

#include "model/CLoopRecord.h"
#include "report/CRepDocument.h"
#include "report/CRepItemList.h"
#include "report/CRepPage.h"

class COrvaDrawObj;
struct CServices;

// The one-page certificate of a loop check in the printout's frame and
// fonts: the transmitter, its setup and the reference, a table per run with
// every point, the result per run and overall, a place to sign.
class CLoopReport : public CRepDocument {
public:
    CLoopReport(const CServices& services, const CLoopRecord& record);
    ~CLoopReport() override;

    int LayoutReport(bool printing) override;
    bool AdjustPageBreak(int& pageEnd, int& extraLines) override;
    void DrawReport(CRepContext& ctx) override;

    CRepFooter GetFooter() const;

private:
    void Build();

    const CServices& m_services;
    const CLoopRecord& m_record;
    std::vector<std::unique_ptr<COrvaDrawObj>> m_items;
    CRepItemList m_list;
};
