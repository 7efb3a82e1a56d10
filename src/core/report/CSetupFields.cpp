#include "report/CSetupFields.h"

#include <cstdio>

#include "base/FixedText.h"
#include "base/Interaction.h"
#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "calc/CSensorLinearisierung.h"
#include "model/CAusgangData.h"
#include "model/CEingangData.h"
#include "model/CGerdatData.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// Swallows the messages of a sensor table that cannot be read: the view
// shows "???" instead.
class QuietInteraction : public Interaction {
public:
    int MessageBox(const std::string& /*text*/, unsigned /*type*/, unsigned /*helpId*/) override
    {
        return IDOK;
    }
};

} // namespace

std::string SetupField::Line() const
{
    // A heading shows its label alone; any value is ignored.
    if (heading)
        return label;
    // For example, "Range:\t" with "0 .. 100" gives one tab, while "Range:" gets "\t" inserted
    // before the value.
    if (!label.empty() && label.back() == '\t')
        return label + value;
    return label + "\t" + value;
}

std::string SetupField::Name() const
{
    // For example, "  Messbereich:\t" becomes "Messbereich". A label made only of blanks and tabs
    // gives an empty name.
    const auto first = label.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // The length is last kept index + 1 - first, which keeps both ends inclusive.
    std::string name = label.substr(first, label.find_last_not_of(" \t") + 1 - first);
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

CSetupFields::CSetupFields(CServices& services, OrSetup_482_Doc& document)
    : m_services(services)
    , m_document(document)
{
}

std::string CSetupFields::Text(unsigned id) const
{
    return m_services.LoadResString(id);
}

std::vector<SetupField> CSetupFields::Of(const COrvaObj& obj) const
{
    if (dynamic_cast<const CEingangData*>(&obj))
        return Input(obj);
    if (dynamic_cast<const CAusgangData*>(&obj))
        return Output(obj);
    if (dynamic_cast<const CGerdatData*>(&obj))
        return DeviceData(obj);
    if (dynamic_cast<const CTagNrData*>(&obj))
        return TagNumber(obj);
    return {};
}

std::vector<SetupField> CSetupFields::Input(const COrvaObj& obj) const
{
    const auto& in = static_cast<const CEingangData&>(obj);
    // Without configuration parameters the section has no lines at all.
    if (!in.GetKonfig())
        return {};
    const bool inF = in.IsFahrenheit();
    const std::string unit = inF ? "\u00b0F" : "\u00b0C";
    const bool resistance = in.IsResistanceInput();
    std::vector<SetupField> f;
    // Each line keeps its label id next to the translated label text.
    auto add = [&](unsigned label, std::string value) {
        f.push_back({ Text(label), std::move(value), false, label });
    };

    add(21746, Text(resistance ? 21745 : 21744));
    if (resistance) {
        const int conn = in.GetConnection();
        // Connection 2 and 1 have their own texts, and any other value gets the third text. Lead
        // resistance is shown only for connection 2.
        add(21750, Text(conn == 2 ? 21747 : conn == 1 ? 21748 : 21749));
        if (conn == 2)
            add(21752, FixedText(in.GetLeadResistance(), 1) + Text(21751));
    }
    add(21753, in.GetLimitText(m_services, inF));
    // The unit follows the number directly ("0.0 .. 100.0°C").
    add(21754, FixedText(in.GetRangeStart(inF), 1) + " .. " + FixedText(in.GetRangeEnd(inF), 1) + unit);
    add(21755, FixedText(in.GetOffset(inF), 1) + unit);
    add(21757, in.GetFilterText() + Text(21756));
    // The cold-junction line exists only for voltage inputs.
    if (!resistance)
        add(21765, ColdJunctionText(obj));
    return f;
}

std::string CSetupFields::ColdJunctionText(const COrvaObj& obj) const
{
    const auto& in = static_cast<const CEingangData&>(obj);
    const bool customer = in.IsCustomerLinearization();
    const bool external = in.IsExternalColdJunction();
    // With neither an external cold junction nor a customer linearization, a fixed text is
    // returned and no table is loaded.
    if (!external && !customer)
        return Text(21758);

    QuietInteraction quiet;
    // A copy of the services with only the interaction swapped for the silent one, so the
    // linearization's messages never reach the user.
    CServices services { m_services.profile, m_services.strings, quiet, m_services.clock,
        m_services.programDir };
    CSensorLinearisierung lin(services);
    bool loaded = false;
    if (customer) {
        const auto* table = dynamic_cast<const CKundLinData*>(m_document.FindObject(CKundLinData::kClass));
        // A missing or undefined customer table counts as not loaded.
        loaded = table && table->IsDefined() && lin.LoadCustomerTable(table);
    } else {
        loaded = lin.OpenSensorTable()
            && lin.LoadSensorRecord(CEingangRechner::TableRecord(false, in.GetSensorIndex()));
    }
    if (!loaded)
        return "???";
    const bool inF = in.IsFahrenheit();
    const std::string v = FixedText(in.GetColdJunctionTemperature(inF, &lin), 1);
    // There are three forms: customer with external junction, customer only, and external only (in
    // the input's temperature unit).
    if (customer && external)
        return Text(21763) + " " + v + "mV";
    if (customer)
        return Text(21760) + " (" + v + "mV " + Text(inF ? 21762 : 21761) + ")";
    return Text(21764) + " " + v + " " + (inF ? "\u00b0F" : "\u00b0C");
}

std::vector<SetupField> CSetupFields::Output(const COrvaObj& obj) const
{
    const auto& out = static_cast<const CAusgangData&>(obj);
    if (!out.GetKonfig())
        return {};
    // The output section has a heading line followed by two option lines.
    return {
        { Text(21768), {}, true, 21768 },
        { Text(21769), Text(out.GetOutputOption() ? 21767 : 21766), false, 21769 },
        { Text(21772), Text(out.IsFallingOutput() ? 21771 : 21770), false, 21772 },
    };
}

std::vector<SetupField> CSetupFields::DeviceData(const COrvaObj& obj) const
{
    const CKonfigParamData* k = static_cast<const CGerdatData&>(obj).GetKonfig();
    if (!k)
        return {};
    return {
        { Text(21773), Text(k->IsSetupLocked() ? 25196 : 25195), false, 21773 },
        { Text(21774), Text(k->IsCalibrationLocked() ? 25198 : 25197), false, 21774 },
    };
}

std::vector<SetupField> CSetupFields::TagNumber(const COrvaObj& obj) const
{
    const auto& tag = static_cast<const CTagNrData&>(obj);
    if (!tag.GetKonfig())
        return {};
    // Trailing blanks of the stored tag number are trimmed.
    return { { Text(22048), COrvaObj::TrimRight(tag.GetTagNumber()), false, 22048 } };
}
