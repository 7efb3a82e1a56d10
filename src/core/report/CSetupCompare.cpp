#include "report/CSetupCompare.h"

#include "base/JsonText.h"

#include <cstdio>
#include <map>

#include "base/Services.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupDrawObj.h"
#include "report/CSetupFields.h"

namespace {

// Values of a customer table cell at and above this mark are unused points.
constexpr double kEmptyPoint = 111111.0;

std::string Fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

CSetupCompare::CSetupCompare(CServices& services)
    : m_services(services)
{
}

std::vector<CSetupCompare::Field> CSetupCompare::Fields(OrSetup_482_Doc& doc) const
{
    std::vector<Field> out;
    CSetupFields fields(m_services, doc);
    doc.GetObjects().ForEachRegistered([&](COrvaObj& obj) {
        if (!CSetupDrawObj::HasSection(obj))
            return;
        const std::string section = obj.GetDisplayName(m_services);
        if (const auto* mani = dynamic_cast<const CKundLinMani*>(&obj)) {
            // The points in use, as the view's table: value and temperature.
            const CKonfigParamData* konfig = mani->GetKonfigParam();
            const bool resistance = konfig && konfig->IsResistanceInput();
            const bool inF = konfig && konfig->IsFahrenheit();
            for (int i = 0; i < CKundLinData::kPoints && mani->GetValue(i) < kEmptyPoint; ++i)
                out.push_back({ section, m_services.LoadResString(25101) + std::to_string(i + 1),
                    Fixed(mani->GetValue(i), 3) + (resistance ? " Ohm; " : " mV; ")
                        + Fixed(mani->GetTemperature(i), 3) + (inF ? " \u00b0F" : " \u00b0C") });
            return;
        }
        for (const SetupField& f : fields.Of(obj))
            if (!f.heading)
                out.push_back({ section, f.Name(), f.value });
    });
    return out;
}

std::vector<SetupDifference> CSetupCompare::Compare(OrSetup_482_Doc& left, OrSetup_482_Doc& right) const
{
    const std::vector<Field> a = Fields(left);
    const std::vector<Field> b = Fields(right);
    const std::string absent = m_services.LoadResString(25102);
    std::map<std::pair<std::string, std::string>, std::size_t> inRight;
    for (std::size_t i = 0; i < b.size(); ++i)
        inRight.emplace(std::make_pair(b[i].section, b[i].name), i);
    std::vector<bool> matched(b.size(), false);
    std::vector<SetupDifference> out;
    for (const Field& f : a) {
        const auto it = inRight.find({ f.section, f.name });
        if (it == inRight.end()) {
            out.push_back({ f.section, f.name, f.value, absent });
            continue;
        }
        matched[it->second] = true;
        if (b[it->second].value != f.value)
            out.push_back({ f.section, f.name, f.value, b[it->second].value });
    }
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!matched[i])
            out.push_back({ b[i].section, b[i].name, absent, b[i].value });
    return out;
}

std::string CSetupCompare::ToText(const std::vector<SetupDifference>& differences) const
{
    if (differences.empty())
        return m_services.LoadResString(25100) + "\n";
    std::string out;
    for (const SetupDifference& d : differences)
        out += d.section + "\t" + d.field + "\t" + d.left + "\t" + d.right + "\n";
    return out;
}

std::string CSetupCompare::ToJson(
    const std::vector<SetupDifference>& differences, const std::string& left, const std::string& right)
{
    std::string out = "{\"left\": " + JsonString(left) + ", \"right\": " + JsonString(right)
        + ", \"equal\": " + (differences.empty() ? "true" : "false") + ", \"differences\": [";
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const SetupDifference& d = differences[i];
        out += std::string(i ? ",\n  " : "\n  ") + "{\"section\": " + JsonString(d.section)
            + ", \"field\": " + JsonString(d.field) + ", \"left\": " + JsonString(d.left)
            + ", \"right\": " + JsonString(d.right) + "}";
    }
    return out + (differences.empty() ? "]}\n" : "\n]}\n");
}
