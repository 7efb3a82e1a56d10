#include "report/CSetupDrawObj.h"

#include <cmath>
#include <cstdio>

#include "base/Brand.h"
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
#include "report/CTabAtom.h"

namespace {
const std::vector<int> kValueTabs { 5, 32, 50, 80 };
const std::vector<int> kHeaderTabs { 30, 55, 85 };
const std::vector<int> kEmptyTableTabs { 5, 30, 50, 80 };
constexpr double kEmptyPoint = 111111.0;

std::string Fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Swallows the messages of a sensor table that cannot be read: the report
// shows "???" instead.
class QuietInteraction : public Interaction {
public:
    int MessageBox(const std::string& /*text*/, unsigned /*type*/, unsigned /*helpId*/) override
    {
        return IDOK;
    }
};
} // namespace

CSetupDrawObj::CSetupDrawObj(CServices& services, OrSetup_482_Doc& document)
    : m_services(services)
    , m_document(document)
{
}

bool CSetupDrawObj::HasSection(const COrvaObj& obj)
{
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
    if (auto* text = dynamic_cast<CDateiInfoTextData*>(owner))
        AddTextBlock(text->GetText());
    else if (dynamic_cast<CDateiInfo*>(owner))
        AddHeader(*owner);
    else if (dynamic_cast<CEingangData*>(owner))
        AddInput(*owner);
    else if (dynamic_cast<CAusgangData*>(owner))
        AddOutput(*owner);
    else if (dynamic_cast<CGerdatData*>(owner))
        AddDeviceData(*owner);
    else if (dynamic_cast<CTagNrData*>(owner))
        AddTagNumber(*owner);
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
    AddTabbedLine(Text(21377) + app + Text(21378) + info.Get(CDateiInfo::CreationDate), kHeaderTabs);
    AddTabbedLine(
        Text(21379) + info.Get(CDateiInfo::TypeNumber) + Text(21380) + info.Get(CDateiInfo::ChangeDate),
        kHeaderTabs);
    AddTabbedLine(
        Text(21381) + info.Get(CDateiInfo::ENumber) + Text(21382) + info.Get(CDateiInfo::VersionText),
        kHeaderTabs);
    AddTabbedLine("", kHeaderTabs);
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        AddTabbedLine(Text(21383 + i) + info.GetTextLine(i), kHeaderTabs);
}

void CSetupDrawObj::AddInput(const COrvaObj& obj)
{
    const auto& in = static_cast<const CEingangData&>(obj);
    if (!in.GetKonfig())
        return;
    const bool inF = in.IsFahrenheit();
    const std::string unit = inF ? "\u00b0F" : "\u00b0C";
    const bool resistance = in.IsResistanceInput();
    auto line = [this](unsigned label, const std::string& value) {
        AddTabbedLine(Text(label) + "\t" + value, kValueTabs);
    };

    line(21746, Text(resistance ? 21745 : 21744));
    if (resistance) {
        const int conn = in.GetConnection();
        line(21750, Text(conn == 2 ? 21747 : conn == 1 ? 21748 : 21749));
        if (conn == 2)
            line(21752, Fixed(in.GetLeadResistance(), 1) + Text(21751));
    }
    line(21753, in.GetLimitText(m_services, inF));
    // The unit follows the number directly ("0.0 .. 100.0°C").
    line(21754, Fixed(in.GetRangeStart(inF), 1) + " .. " + Fixed(in.GetRangeEnd(inF), 1) + unit);
    line(21755, Fixed(in.GetOffset(inF), 1) + unit);
    line(21757, in.GetFilterText() + Text(21756));
    if (!resistance)
        line(21765, ColdJunctionText(obj));
}

std::string CSetupDrawObj::ColdJunctionText(const COrvaObj& obj) const
{
    const auto& in = static_cast<const CEingangData&>(obj);
    const bool customer = in.IsCustomerLinearization();
    const bool external = in.IsExternalColdJunction();
    if (!external && !customer)
        return Text(21758);

    QuietInteraction quiet;
    CServices services { m_services.profile, m_services.strings, quiet, m_services.clock,
        m_services.programDir };
    CSensorLinearisierung lin(services);
    bool loaded = false;
    if (customer) {
        const auto* table = dynamic_cast<const CKundLinData*>(m_document.FindObject(CKundLinData::kClass));
        loaded = table && table->IsDefined() && lin.LoadCustomerTable(table);
    } else {
        loaded = lin.OpenSensorTable()
            && lin.LoadSensorRecord(CEingangRechner::TableRecord(false, in.GetSensorIndex()));
    }
    if (!loaded)
        return "???";
    const bool inF = in.IsFahrenheit();
    const std::string v = Fixed(in.GetColdJunctionTemperature(inF, &lin), 1);
    if (customer && external)
        return Text(21763) + " " + v + "mV";
    if (customer)
        return Text(21760) + " (" + v + "mV " + Text(inF ? 21762 : 21761) + ")";
    return Text(21764) + " " + v + " " + (inF ? "\u00b0F" : "\u00b0C");
}

void CSetupDrawObj::AddOutput(const COrvaObj& obj)
{
    const auto& out = static_cast<const CAusgangData&>(obj);
    if (!out.GetKonfig())
        return;
    AddTabbedLine(Text(21768), kValueTabs);
    AddTabbedLine(Text(21769) + "\t" + Text(out.GetOutputOption() ? 21767 : 21766), kValueTabs);
    AddTabbedLine(Text(21772) + "\t" + Text(out.IsFallingOutput() ? 21771 : 21770), kValueTabs);
}

void CSetupDrawObj::AddDeviceData(const COrvaObj& obj)
{
    const CKonfigParamData* k = static_cast<const CGerdatData&>(obj).GetKonfig();
    if (!k)
        return;
    AddTabbedLine(Text(21773) + "\t"
            + (k->IsSetupLocked() ? "Setup-Kommunikation verriegelt" : "Setup-Kommunikation m\u00f6glich"),
        kValueTabs);
    AddTabbedLine(Text(21774) + "\t"
            + (k->IsCalibrationLocked() ? "Kalibrierung verriegelt" : "Kalibrierung m\u00f6glich"),
        kValueTabs);
}

void CSetupDrawObj::AddTagNumber(const COrvaObj& obj)
{
    const auto& tag = static_cast<const CTagNrData&>(obj);
    if (!tag.GetKonfig())
        return;
    AddTabbedLine(Text(22048) + COrvaObj::TrimRight(tag.GetTagNumber()), kValueTabs);
}

void CSetupDrawObj::AddCustomerTable(const COrvaObj& obj)
{
    const auto& mani = static_cast<const CKundLinMani&>(obj);
    if (mani.GetValue(0) >= kEmptyPoint) {
        AddTabbedLine(Text(21824), kEmptyTableTabs);
        return;
    }
    int used = 0;
    while (used < CKundLinData::kPoints && mani.GetValue(used) < kEmptyPoint)
        ++used;
    const CKonfigParamData* konfig = mani.GetKonfigParam();
    const bool resistance = konfig && konfig->IsResistanceInput();
    const bool inF = konfig && konfig->IsFahrenheit();

    auto table = std::make_unique<CTabAtom>();
    for (int group = 0; group < 3; ++group) {
        if (group > 0)
            table->AddColumn("", 1, kRepAlignCenter);
        table->AddColumn("", 4, kRepAlignCenter);
        table->AddColumn(resistance ? "R / Ohm" : "U / mV", 15, kRepAlignCenter);
        table->AddColumn(inF ? "T / \u00b0F" : "T / \u00b0C", 15, kRepAlignCenter);
    }
    const int rows = (used + 2) / 3;
    for (int s = 0; s < rows; ++s) {
        std::vector<std::string> cells;
        for (int group = 0; group < 3; ++group) {
            if (group > 0)
                cells.emplace_back();
            const int i = s + group * rows;
            const double v = i < CKundLinData::kPoints ? mani.GetValue(i) : kEmptyPoint;
            if (i >= CKundLinData::kPoints || v >= kEmptyPoint) {
                cells.insert(cells.end(), 3, std::string());
                continue;
            }
            cells.push_back(std::to_string(i + 1));
            cells.push_back(Fixed(v, 3));
            cells.push_back(Fixed(mani.GetTemperature(i), 3));
        }
        table->AddRow(std::move(cells));
    }
    AddAtom(std::move(table));
}
