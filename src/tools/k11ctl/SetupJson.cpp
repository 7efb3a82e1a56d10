#include "SetupJson.h"

#include <cmath>
#include <cstdio>

#include "base/Cp1252.h"
#include "base/JsonText.h"
#include "model/CDateiInfo.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CProgrammVersion.h"
#include "model/OrSetup_482_Doc.h"

namespace {

std::string Number(double v)
{
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string Bool(bool b)
{
    return b ? "true" : "false";
}

// Bytes of the setup's code page as readable text.
std::string Text(const std::string& cp1252Bytes)
{
    return cp1252::ToUtf8(cp1252Bytes);
}

template <typename Array> std::string ByteList(const Array& bytes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out += (i ? "," : "") + std::to_string(static_cast<unsigned>(bytes[i]));
    return out + "]";
}

// Writes "key": value pairs with commas and indentation.
class Obj {
public:
    explicit Obj(int indent)
        : m_indent(indent)
    {
    }
    Obj& Add(const std::string& key, const std::string& raw)
    {
        m_out
            += (m_first ? "\n" : ",\n") + std::string(m_indent + 2, ' ') + SetupJson::Quote(key) + ": " + raw;
        m_first = false;
        return *this;
    }
    std::string Str() const { return "{" + m_out + "\n" + std::string(m_indent, ' ') + "}"; }

private:
    int m_indent;
    bool m_first = true;
    std::string m_out;
};

} // namespace

std::string SetupJson::Quote(const std::string& text)
{
    return JsonString(text);
}

std::string SetupJson::Write(const CServices& /*services*/, OrSetup_482_Doc& doc, const std::string& path)
{
    Obj root(0);
    root.Add("file", Quote(path));

    CDateiInfo& info = doc.GetDateiInfo();
    Obj fi(2);
    fi.Add("device-name", Quote(info.Get(CDateiInfo::DeviceName)))
        .Add("type-number", Quote(info.Get(CDateiInfo::TypeNumber)))
        .Add("version", Quote(info.Get(CDateiInfo::VersionText)))
        .Add("e-number", Quote(info.Get(CDateiInfo::ENumber)))
        .Add("created", Quote(info.Get(CDateiInfo::CreationDate)))
        .Add("changed", Quote(info.Get(CDateiInfo::ChangeDate)));
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        fi.Add("line" + std::to_string(i + 1), Quote(info.GetTextLine(i)));
    fi.Add("raw", ByteList(info.GetBlock()));
    root.Add("file-info", fi.Str());
    root.Add("comment", Quote(doc.GetDateiInfoText().GetText()));
    root.Add("tag-header", Quote(doc.GetTagKopf().GetTag()));

    if (CKonfigParamData* k = doc.GetKonfig()) {
        const bool inF = k->IsFahrenheit();
        Obj c(2);
        c.Add("input", Quote(k->IsResistanceInput() ? "rtd" : "tc"))
            .Add("sensor", std::to_string(k->GetSensorIndex()))
            .Add("customer-linearization", Bool(k->IsCustomerLinearization()))
            .Add("connection", std::to_string(k->GetConnection()))
            .Add("lead", Number(k->GetLeadResistance()))
            .Add("unit", Quote(inF ? "F" : "C"))
            .Add("range-start", Number(k->GetRangeStart(inF)))
            .Add("range-end", Number(k->GetRangeEnd(inF)))
            .Add("offset", Number(k->GetOffset(inF)))
            .Add("filter", std::to_string(k->GetFilterIndex()))
            .Add("filter-time", Quote(k->GetFilterText()))
            .Add("cold-junction", Quote(k->IsExternalColdJunction() ? "external" : "internal"))
            .Add("cj-voltage", Number(k->GetColdJunctionVoltage()))
            .Add("output-option", std::to_string(k->GetOutputOption()))
            .Add("falling", std::to_string(k->IsFallingOutput() ? 1 : 0))
            .Add("tag", Quote(k->GetTagNumber()))
            .Add("low-range", std::to_string(k->IsLowRange() ? 1 : 0))
            .Add("setup-locked", std::to_string(k->IsSetupLocked() ? 1 : 0))
            .Add("calibration-locked", std::to_string(k->IsCalibrationLocked() ? 1 : 0))
            .Add("input-range-start", std::to_string(k->GetInputRangeStart()))
            .Add("input-range-end", std::to_string(k->GetInputRangeEnd()));
        const auto& b = k->GetBlock();
        c.Add("front-end",
            ByteList(std::array<uint8_t, 4> { b[CKonfigParamData::kOffFrontEnd],
                b[CKonfigParamData::kOffFrontEnd + 1], b[CKonfigParamData::kOffFrontEnd + 2],
                b[CKonfigParamData::kOffFrontEnd + 3] }));
        c.Add("cold-junction-word",
            std::to_string(
                b[CKonfigParamData::kOffColdJunction] | (b[CKonfigParamData::kOffColdJunction + 1] << 8)));
        c.Add("table", ByteList(k->GetTable()));
        c.Add("raw", ByteList(b));
        root.Add("configuration", c.Str());
    }

    if (auto* t = dynamic_cast<CKundLinData*>(doc.FindObject(CKundLinData::kClass))) {
        Obj kl(2);
        kl.Add("range-start", Number(t->GetRangeStart())).Add("range-end", Number(t->GetRangeEnd()));
        std::string points = "[";
        bool first = true;
        for (int i = 0; i < CKundLinData::kPoints; ++i) {
            if (t->GetValue(i) >= CKundLinData::kEmpty)
                break;
            points += std::string(first ? "" : ", ") + "{\"point\": " + std::to_string(i + 1)
                + ", \"value\": " + Number(t->GetValue(i))
                + ", \"temperature\": " + Number(t->GetTemperature(i)) + "}";
            first = false;
        }
        kl.Add("points", points + "]");
        kl.Add("raw", ByteList(t->GetBlock()));
        root.Add("customer-table", kl.Str());
    }

    if (auto* g = dynamic_cast<CGeraeteKonfig*>(doc.FindObject(CGeraeteKonfig::kClass))) {
        Obj d(2);
        d.Add("code", std::to_string(g->GetCode()))
            .Add("device-name", Quote(Text(g->GetDeviceName(doc.IsSecondBrand()))))
            .Add("type-number", Quote(Text(g->GetTypeNumber())))
            .Add("e-number", Quote(Text(g->GetENumber())))
            .Add("from-device", Bool(g->IsFromDevice()));
        root.Add("device", d.Str());
    }

    if (CProgrammVersion* v = doc.GetObjects().GetVersion()) {
        Obj o(2);
        o.Add("format", std::to_string(v->m_nFormat))
            .Add("release", std::to_string(v->m_nRelease))
            .Add("version", Quote(Text(v->m_strVersion)))
            .Add("device-name", Quote(Text(v->m_strDeviceName)))
            .Add("type-number", Quote(Text(v->m_strTypeNumber)))
            .Add("e-number", Quote(Text(v->m_strENumber)))
            .Add("device-format", std::to_string(v->m_nDevFormat))
            .Add("device-type-number", Quote(Text(v->m_strDevTypeNumber)))
            .Add("device-e-number", Quote(Text(v->m_strDevENumber)));
        std::string texts = "[";
        for (std::size_t i = 0; i < v->m_texts.size(); ++i)
            texts += (i ? ", " : "") + Quote(Text(v->m_texts[i]));
        o.Add("texts", texts + "]");
        root.Add("version", o.Str());
    }

    std::string objects = "[";
    const auto& reg = doc.GetObjects().GetRegistration();
    for (std::size_t i = 0; i < reg.size(); ++i)
        objects += (i ? ", " : "") + Quote(reg[i]);
    root.Add("objects", objects + "]");
    return root.Str() + "\n";
}
