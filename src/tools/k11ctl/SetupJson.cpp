/*
 * Builds a JSON dump of an open setup document. It covers the file information, comment and tag
 * header, then the configuration, customer table, device and version blocks, and finally the
 * registered object names. Each of the four middle blocks appears only when the document has that
 * object. Each block is a JsonObject whose Text is nested as a value into root, with the raw bytes
 * of the block added as a byte list beside the decoded fields. Strings from CGeraeteKonfig and
 * CProgrammVersion go through Text before quoting; the other strings are quoted as returned.
 */
#include "SetupJson.h"

#include "base/Cp1252.h"
#include "base/JsonText.h"
#include "model/CDateiInfo.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CProgrammVersion.h"
#include "model/CSetupFieldTable.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// Bytes of the setup's code page as readable text.
std::string Text(const std::string& cp1252Bytes)
{
    // Converts code-page 1252 bytes to UTF-8, so the JSON text receives UTF-8.
    return cp1252::ToUtf8(cp1252Bytes);
}

} // namespace

std::string SetupJson::Quote(const std::string& text)
{
    return JsonString(text);
}

std::string SetupJson::Write(const CServices& /*services*/, OrSetup_482_Doc& doc, const std::string& path)
{
    JsonObject root(0);
    root.Add("file", Quote(path));

    CDateiInfo& info = doc.GetDateiInfo();
    JsonObject fi(2);
    fi.Add("device-name", Quote(info.Get(CDateiInfo::DeviceName)))
        .Add("type-number", Quote(info.Get(CDateiInfo::TypeNumber)))
        .Add("version", Quote(info.Get(CDateiInfo::VersionText)))
        .Add("e-number", Quote(info.Get(CDateiInfo::ENumber)))
        .Add("created", Quote(info.Get(CDateiInfo::CreationDate)))
        .Add("changed", Quote(info.Get(CDateiInfo::ChangeDate)));
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        fi.Add("line" + std::to_string(i + 1), Quote(info.GetTextLine(i)));
    // The raw block is dumped alongside the decoded fields, so bytes that no field shows stay
    // visible.
    fi.Add("raw", JsonByteList(info.GetBlock()));
    root.Add("file-info", fi.Text());
    root.Add("comment", Quote(doc.GetDateiInfoText().GetText()));
    root.Add("tag-header", Quote(doc.GetTagKopf().GetTag()));

    if (CKonfigParamData* k = doc.GetKonfig()) {
        JsonObject c(2);
        // Each dump entry supplies its own name and its own rendering from the configuration, in
        // the table's order.
        for (const ConfigDumpEntry& e : CSetupFieldTable::DumpEntries())
            c.Add(e.name, e.json(*k));
        const auto& b = k->GetBlock();
        c.Add("raw", JsonByteList(b));
        root.Add("configuration", c.Text());
    }

    if (auto* t = dynamic_cast<CKundLinData*>(doc.FindObject(CKundLinData::kClass))) {
        JsonObject kl(2);
        kl.Add("range-start", JsonNumber(t->GetRangeStart())).Add("range-end", JsonNumber(t->GetRangeEnd()));
        JsonList points('[');
        // Points are listed up to the first value not below kEmpty. Values 1.0, 2.0, kEmpty, 3.0
        // give two points, and the 3.0 after the gap is not shown.
        for (int i = 0; i < CKundLinData::kPoints && t->GetValue(i) < CKundLinData::kEmpty; ++i)
            points.Add(JsonObject()
                           .Int("point", i + 1)
                           .Add("value", JsonNumber(t->GetValue(i)))
                           .Add("temperature", JsonNumber(t->GetTemperature(i)))
                           .Text());
        kl.Add("points", points.Text());
        kl.Add("raw", JsonByteList(t->GetBlock()));
        root.Add("customer-table", kl.Text());
    }

    if (auto* g = dynamic_cast<CGeraeteKonfig*>(doc.FindObject(CGeraeteKonfig::kClass))) {
        JsonObject d(2);
        d.Add("code", std::to_string(g->GetCode()))
            .Add("device-name", Quote(Text(g->GetDeviceName(doc.IsSecondBrand()))))
            .Add("type-number", Quote(Text(g->GetTypeNumber())))
            .Add("e-number", Quote(Text(g->GetENumber())))
            .Add("from-device", JsonBool(g->IsFromDevice()));
        root.Add("device", d.Text());
    }

    if (CProgrammVersion* v = doc.GetObjects().GetVersion()) {
        JsonObject o(2);
        o.Add("format", std::to_string(v->m_nFormat))
            .Add("release", std::to_string(v->m_nRelease))
            .Add("version", Quote(Text(v->m_strVersion)))
            .Add("device-name", Quote(Text(v->m_strDeviceName)))
            .Add("type-number", Quote(Text(v->m_strTypeNumber)))
            .Add("e-number", Quote(Text(v->m_strENumber)))
            .Add("device-format", std::to_string(v->m_nDevFormat))
            .Add("device-type-number", Quote(Text(v->m_strDevTypeNumber)))
            .Add("device-e-number", Quote(Text(v->m_strDevENumber)));
        JsonList texts('[');
        for (const std::string& text : v->m_texts)
            texts.Add(Quote(Text(text)));
        o.Add("texts", texts.Text());
        root.Add("version", o.Text());
    }

    JsonList objects('[');
    // Registered names are quoted as stored, without the code-page conversion.
    for (const std::string& name : doc.GetObjects().GetRegistration())
        objects.Add(Quote(name));
    root.Add("objects", objects.Text());
    // A trailing newline ends the dump, as the commands in PortCommands do for their JSON output.
    return root.Text() + "\n";
}
