/*
 * Builds the report section of one setup parameter object. UpdateDrawObj picks the content by the
 * owner's dynamic class: header lines for the file information, labelled lines from CSetupFields
 * for input, output, device data and tag number, a three-column customer linearization table, or a
 * text block for the comment. It then closes the section with a separator. HasSection and
 * GetEditCommand test the same set of classes, so every object the report collects gets content
 * and an edit command. All fixed texts come from the resource strings of the services.
 */
#include "report/CSetupDrawObj.h"

#include <cmath>
#include <cstdio>

#include "base/Brand.h"
#include "base/FixedText.h"
#include "base/Interaction.h"
#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "calc/CSensorLinearisierung.h"
#include "model/CAusgangData.h"
#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/CEingangData.h"
#include "model/CGerdatData.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupFields.h"
#include "report/CTabAtom.h"

namespace {
// Tab stops for the labelled field lines, the header lines and the single line shown for an empty
// customer table.
const std::vector<int> kValueTabs { 5, 32, 50, 80 };
const std::vector<int> kHeaderTabs { 30, 55, 85 };
const std::vector<int> kEmptyTableTabs { 5, 30, 50, 80 };
// A customer-table value at or above this marks an unused point, and the first such value ends the
// list of used points.
constexpr double kEmptyPoint = 111111.0;

} // namespace

CSetupDrawObj::CSetupDrawObj(CServices& services, OrSetup_482_Doc& document)
    : m_services(services)
    , m_document(document)
{
}

bool CSetupDrawObj::HasSection(const COrvaObj& obj)
{
    // Each cast yields null for a non-matching class, so the result is true only for the seven
    // classes listed.
    return dynamic_cast<const CDateiInfo*>(&obj) || dynamic_cast<const CDateiInfoTextData*>(&obj)
        || dynamic_cast<const CEingangData*>(&obj) || dynamic_cast<const CAusgangData*>(&obj)
        || dynamic_cast<const CGerdatData*>(&obj) || dynamic_cast<const CTagNrData*>(&obj)
        || dynamic_cast<const CKundLinMani*>(&obj);
}

std::string CSetupDrawObj::Text(unsigned id) const
{
    return m_services.LoadResString(id);
}

std::string CSetupDrawObj::GetTitleText() const
{
    const COrvaObj* owner = GetOwner();
    return (owner ? owner->GetDisplayName(m_services) : std::string()) + ":";
}

unsigned CSetupDrawObj::GetEditCommand() const
{
    // A null owner also gives 0, because dynamic_cast of a null pointer is null.
    const COrvaObj* o = GetOwner();
    if (dynamic_cast<const CDateiInfo*>(o))
        return kCmdFileInfo;
    if (dynamic_cast<const CDateiInfoTextData*>(o))
        return kCmdFileText;
    if (dynamic_cast<const CEingangData*>(o))
        return kCmdInput;
    if (dynamic_cast<const CAusgangData*>(o))
        return kCmdOutput;
    if (dynamic_cast<const CGerdatData*>(o))
        return kCmdDeviceData;
    if (dynamic_cast<const CTagNrData*>(o))
        return kCmdTagNumber;
    if (dynamic_cast<const CKundLinMani*>(o))
        return kCmdCustomerTable;
    return 0;
}

void CSetupDrawObj::UpdateDrawObj(COrvaObj* owner)
{
    if (!owner)
        return;
    // Any other owner class adds nothing and returns before the separator, so it leaves no empty
    // section behind.
    if (auto* text = dynamic_cast<CDateiInfoTextData*>(owner))
        AddTextBlock(text->GetText());
    else if (dynamic_cast<CDateiInfo*>(owner))
        AddHeader(*owner);
    else if (dynamic_cast<CEingangData*>(owner) || dynamic_cast<CAusgangData*>(owner)
        || dynamic_cast<CGerdatData*>(owner) || dynamic_cast<CTagNrData*>(owner))
        AddFields(*owner);
    else if (dynamic_cast<CKundLinMani*>(owner))
        AddCustomerTable(*owner);
    else
        return;
    AddSeparator();
}

void CSetupDrawObj::AddHeader(const COrvaObj& obj)
{
    const auto& info = static_cast<const CDateiInfo&>(obj);
    const std::string app = ProductTitle(m_document.IsSecondBrand());
    // Each line joins label and value texts, and kHeaderTabs aligns them in columns.
    AddTabbedLine(Text(21377) + app + Text(21378) + info.Get(CDateiInfo::CreationDate), kHeaderTabs);
    AddTabbedLine(
        Text(21379) + info.Get(CDateiInfo::TypeNumber) + Text(21380) + info.Get(CDateiInfo::ChangeDate),
        kHeaderTabs);
    AddTabbedLine(
        Text(21381) + info.Get(CDateiInfo::ENumber) + Text(21382) + info.Get(CDateiInfo::VersionText),
        kHeaderTabs);
    AddTabbedLine("", kHeaderTabs);
    // The label of free-text line i has id 21383 + i, so the ids run from 21383 up to 21383 +
    // kLines - 1.
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        AddTabbedLine(Text(21383 + i) + info.GetTextLine(i), kHeaderTabs);
}

void CSetupDrawObj::AddFields(const COrvaObj& obj)
{
    for (const SetupField& f : CSetupFields(m_services, m_document).Of(obj))
        AddTabbedLine(f.Line(), kValueTabs);
}

void CSetupDrawObj::AddCustomerTable(const COrvaObj& obj)
{
    const auto& mani = static_cast<const CKundLinMani&>(obj);
    // An unused first point means the table is empty, and only a message line is shown.
    if (mani.GetValue(0) >= kEmptyPoint) {
        AddTabbedLine(Text(21824), kEmptyTableTabs);
        return;
    }
    int used = 0;
    // Counts the leading used points and stops at the first empty marker or at kPoints.
    while (used < CKundLinData::kPoints && mani.GetValue(used) < kEmptyPoint)
        ++used;
    const CKonfigParamData* konfig = mani.GetKonfigParam();
    // Without configuration parameters the columns default to mV and °C.
    const bool resistance = konfig && konfig->IsResistanceInput();
    const bool inF = konfig && konfig->IsFahrenheit();

    auto table = std::make_unique<CTabAtom>();
    // The table has three column groups side by side: point number, value and temperature. From
    // the second group on, a one-character spacer column comes first.
    for (int group = 0; group < 3; ++group) {
        if (group > 0)
            table->AddColumn("", 1, kRepAlignCenter);
        table->AddColumn("", 4, kRepAlignCenter);
        table->AddColumn(resistance ? "R / Ohm" : "U / mV", 15, kRepAlignCenter);
        table->AddColumn(inF ? "T / \u00b0F" : "T / \u00b0C", 15, kRepAlignCenter);
    }
    // The points are split column-wise into rows = ceil(used / 3). For example, 7 used points give
    // 3 rows: group 0 shows points 0–2, group 1 shows 3–5, and group 2 shows 6 followed by blanks.
    const int rows = (used + 2) / 3;
    for (int s = 0; s < rows; ++s) {
        std::vector<std::string> cells;
        for (int group = 0; group < 3; ++group) {
            if (group > 0)
                cells.emplace_back();
            const int i = s + group * rows;
            // The bounds check comes before GetValue, so no index at or past kPoints is read.
            const double v = i < CKundLinData::kPoints ? mani.GetValue(i) : kEmptyPoint;
            if (i >= CKundLinData::kPoints || v >= kEmptyPoint) {
                // An empty point still fills its three cells, so the following group stays under
                // its headers.
                cells.insert(cells.end(), 3, std::string());
                continue;
            }
            // Points are numbered from 1 in the table.
            cells.push_back(std::to_string(i + 1));
            cells.push_back(FixedText(v, 3));
            cells.push_back(FixedText(mani.GetTemperature(i), 3));
        }
        table->AddRow(std::move(cells));
    }
    AddAtom(std::move(table));
}
