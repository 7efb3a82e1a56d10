#include "SetCommand.h"

#include <cstdio>

#include "CtlApp.h"
#include "FileCommands.h"
#include "calc/CEingangAustausch.h"
#include "calc/CKundLinAustausch.h"
#include "calc/CKundLinImport.h"
#include "model/CAusgangData.h"
#include "model/CEingangData.h"
#include "model/CKundLinMani.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

const char* const kKeys[] = { "input", "sensor", "connection", "lead", "unit", "range-start", "range-end",
    "offset", "filter", "cold-junction", "cj-temp", "output-option", "falling", "tag", "line1", "line2",
    "line3", "line4", "line5", "comment", "cvd", "table" };

const char* const kInputKeys[] = { "input", "sensor", "connection", "lead", "unit", "range-start",
    "range-end", "offset", "filter", "cold-junction", "cj-temp" };

// Choice values of the radio groups and lists.
bool Choice(const std::string& key, const std::string& v, int& out)
{
    if (key == "input" && (v == "rtd" || v == "tc"))
        out = v == "rtd" ? 1 : 0;
    else if (key == "unit" && (v == "C" || v == "F"))
        out = v == "F" ? 1 : 0;
    else if (key == "cold-junction" && (v == "internal" || v == "external"))
        out = v == "external" ? 1 : 0;
    else if (key == "connection" && (v == "0" || v == "1" || v == "2"))
        out = v[0] - '0';
    else if ((key == "output-option" || key == "falling") && (v == "0" || v == "1"))
        out = v[0] - '0';
    else
        return false;
    return true;
}

bool IsNumberKey(const std::string& key)
{
    return key == "lead" || key == "range-start" || key == "range-end" || key == "offset" || key == "cj-temp";
}

} // namespace

SetCommand::SetCommand(CtlApp& app)
    : m_app(app)
{
}

void SetCommand::Refuse(const std::string& message)
{
    if (!message.empty())
        m_app.Ui().MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

bool SetCommand::Parse(std::string& error)
{
    const auto& args = m_app.Options().args;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "expected key=value: " + a;
            return false;
        }
        const std::string key = a.substr(0, eq);
        const std::string value = a.substr(eq + 1);
        if (key.rfind("point.", 0) == 0) {
            long long row = 0;
            if (!CtlApp::ParseInteger(key.substr(6), 1, 40, row)) {
                error = "point number must be 1..40: " + key;
                return false;
            }
            const std::size_t colon = value.find(':');
            if (!value.empty() && colon == std::string::npos) {
                error = "expected point.N=VALUE:TEMP: " + a;
                return false;
            }
            m_points.push_back({ static_cast<int>(row), value.empty() ? "" : value.substr(0, colon),
                value.empty() ? "" : value.substr(colon + 1) });
            continue;
        }
        bool known = false;
        for (const char* k : kKeys)
            known = known || key == k;
        if (!known) {
            error = "unknown key " + key;
            return false;
        }
        int choice = 0;
        double number = 0;
        long long index = 0;
        if ((key == "input" || key == "unit" || key == "cold-junction" || key == "connection"
                || key == "output-option" || key == "falling")
            && !Choice(key, value, choice)) {
            error = "invalid value for " + key + ": " + value;
            return false;
        }
        if (IsNumberKey(key) && !CtlApp::ParseNumber(value, number)) {
            error = "invalid number for " + key + ": " + value;
            return false;
        }
        if ((key == "sensor" || key == "filter") && !CtlApp::ParseInteger(value, -1000, 1000, index)) {
            error = "invalid index for " + key + ": " + value;
            return false;
        }
        if (key == "cvd" && !ParseCoefficients(value, error))
            return false;
        if (key == "table" && value.empty()) {
            error = "table needs a file: table=IN.csv";
            return false;
        }
        if (m_values.count(key)) {
            error = "key given twice: " + key;
            return false;
        }
        m_values[key] = value;
    }
    if (Has("cvd") + Has("table") + !m_points.empty() > 1) {
        error = "cvd, table and point.N exclude each other";
        return false;
    }
    return true;
}

bool SetCommand::ParseCoefficients(const std::string& value, std::string& error)
{
    // R0,A,B,C[,points=N]; the numbers take the decimal point only.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(value.substr(start, comma - start));
    parts.push_back(value.substr(start));
    if (parts.size() == 5) {
        long long n = 0;
        if (parts[4].rfind("points=", 0) != 0 || !CtlApp::ParseInteger(parts[4].substr(7), 0, 1000, n)) {
            error = "expected points=N after the coefficients: " + parts[4];
            return false;
        }
        m_cvdPoints = static_cast<int>(n);
        parts.pop_back();
    }
    double* numbers[] = { &m_cvd.r0, &m_cvd.a, &m_cvd.b, &m_cvd.c };
    if (parts.size() != 4) {
        error = "expected cvd=R0,A,B,C[,points=N]: " + value;
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i)
        if (!CtlApp::ParseNumber(parts[i], *numbers[i])) {
            error = "invalid number in cvd: " + parts[i];
            return false;
        }
    return true;
}

bool SetCommand::FileInfo(OrSetup_482_Doc& doc)
{
    bool any = Has("comment");
    for (int i = 1; i <= 5; ++i)
        any = any || Has(("line" + std::to_string(i)).c_str());
    if (!any)
        return true;
    CServices& s = m_app.Services();
    return doc.EditFileInfo([&] {
        // The sheet edits a working copy; the document takes it on OK.
        CDateiInfo info;
        info.Assign(doc.GetDateiInfo());
        CDateiInfoTextData text;
        text.Assign(doc.GetDateiInfoText());
        std::string message;
        for (int i = 0; i < CDateiInfo::kLines; ++i) {
            auto it = m_values.find("line" + std::to_string(i + 1));
            if (it != m_values.end() && !info.DdxSetTextLine(s, i, it->second, message)) {
                Refuse(message);
                return false;
            }
        }
        auto it = m_values.find("comment");
        if (it != m_values.end() && !text.DdxSetText(s, it->second, message)) {
            Refuse(message);
            return false;
        }
        doc.GetDateiInfo().Assign(info);
        doc.GetDateiInfoText().Assign(text);
        return true;
    });
}

bool SetCommand::TagNumber(OrSetup_482_Doc& doc)
{
    if (!Has("tag"))
        return true;
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig)
        return false;
    return doc.EditObject(CTagNrData::kClass, [&] {
        std::string message;
        if (!konfig->DdxSetTagNumber(m_app.Services(), m_values["tag"], message)) {
            Refuse(message);
            return false;
        }
        return true;
    });
}

bool SetCommand::Output(OrSetup_482_Doc& doc)
{
    if (!Has("output-option") && !Has("falling"))
        return true;
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig)
        return false;
    CServices& s = m_app.Services();
    const bool ok = doc.EditObject(CAusgangData::kClass, [&] {
        int option = konfig->GetOutputOption();
        int falling = konfig->IsFallingOutput() ? 1 : 0;
        if (Has("output-option"))
            Choice("output-option", m_values["output-option"], option);
        if (Has("falling"))
            Choice("falling", m_values["falling"], falling);
        std::string message;
        if (!konfig->DdxSetOutputOption(s, option, message)
            || !konfig->DdxSetFallingOutput(s, falling, message)) {
            Refuse(message);
            return false;
        }
        return true;
    });
    m_bComputeFailed = doc.LastComputeFailed(&m_bSensorTableFailed);
    return ok;
}

bool SetCommand::Input(OrSetup_482_Doc& doc)
{
    bool any = false;
    for (const char* k : kInputKeys)
        any = any || Has(k);
    if (!any)
        return true;
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig)
        return false;
    const bool ok = doc.EditObject(CEingangData::kClass, [&] {
        CEingangAustausch dlg(*konfig, m_app.Services());
        dlg.Open();
        int choice = 0;
        // What the user clicks first, then what is typed, as in the dialog.
        if (Has("unit") && Choice("unit", m_values["unit"], choice))
            dlg.SwitchUnit(choice);
        if (Has("input") && Choice("input", m_values["input"], choice))
            dlg.SwitchInputClass(choice);
        if (Has("sensor")) {
            long long index = -1;
            CtlApp::ParseInteger(m_values["sensor"], -1000, 1000, index);
            dlg.SelectSensor(static_cast<int>(index));
        }
        if (Has("connection") && Choice("connection", m_values["connection"], choice))
            dlg.m_nAnschluss = choice;
        if (Has("cold-junction") && Choice("cold-junction", m_values["cold-junction"], choice))
            dlg.SwitchColdJunction(choice);
        double v = 0;
        if (Has("lead") && CtlApp::ParseNumber(m_values["lead"], v))
            dlg.m_fLeitung = v;
        if (Has("range-start") && CtlApp::ParseNumber(m_values["range-start"], v))
            dlg.m_fAnfang = v;
        if (Has("range-end") && CtlApp::ParseNumber(m_values["range-end"], v))
            dlg.m_fEnde = v;
        if (Has("offset") && CtlApp::ParseNumber(m_values["offset"], v))
            dlg.m_fOffset = v;
        if (Has("cj-temp") && CtlApp::ParseNumber(m_values["cj-temp"], v))
            dlg.m_fVergleich = v;
        if (Has("filter")) {
            long long index = -1;
            CtlApp::ParseInteger(m_values["filter"], -1000, 1000, index);
            dlg.m_nFilter = static_cast<int>(index);
        }
        std::string message;
        if (!dlg.Ok(message)) {
            if (message.empty()) {
                m_bComputeFailed = true;
                m_bSensorTableFailed = dlg.IsSensorTableFailure();
            }
            Refuse(message);
            return false;
        }
        return true;
    });
    bool sensorTable = false;
    if (!ok && doc.LastComputeFailed(&sensorTable)) {
        m_bComputeFailed = true;
        m_bSensorTableFailed = sensorTable;
    }
    return ok;
}

bool SetCommand::CustomerTable(OrSetup_482_Doc& doc)
{
    if (m_points.empty() && !Has("cvd") && !Has("table"))
        return true;
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    if (!mani)
        return false;
    CServices& s = m_app.Services();
    const bool ok = doc.EditObject(CKundLinMani::kClass, [&] {
        if (Has("cvd") || Has("table")) {
            // The whole table from the coefficients or the file, with the
            // editor's checks; a refusal leaves the table as it was.
            CKundLinTabelle table;
            std::string message;
            std::vector<int> fileLines;
            const bool filled = Has("cvd")
                ? CKundLinImport::FromCoefficients(s, *mani, m_cvd, m_cvdPoints, table, message)
                : CKundLinImport::ReadCsvFile(
                    s, *mani, m_values["table"], table, message, &m_bFileFailed, &fileLines);
            if (!filled
                || !CKundLinImport::Store(s, table, *mani, message, Has("table") ? &fileLines : nullptr)) {
                Refuse(message);
                return false;
            }
            return true;
        }
        CKundLinAustausch editor(s);
        editor.Load(*mani);
        for (const Point& p : m_points)
            editor.SetRow(p.row, p.value, p.temperature);
        std::string message;
        if (!editor.Exchange(*mani, message)) {
            Refuse(message);
            return false;
        }
        return true;
    });
    m_bComputeFailed = doc.LastComputeFailed(&m_bSensorTableFailed);
    return ok;
}

int SetCommand::Run()
{
    std::string error;
    if (!Parse(error))
        return CtlApp::Usage(error);
    const std::string& path = m_app.Options().args[0];
    OrSetup_482_Doc* doc = FileCommands::Open(m_app, path);
    if (!doc)
        return kExitFailed;
    // Output before input, so that the input's computation sees the direction.
    if (!FileInfo(*doc) || !TagNumber(*doc) || !Output(*doc) || m_bComputeFailed || !Input(*doc)
        || !CustomerTable(*doc) || m_bComputeFailed)
        return m_bSensorTableFailed || m_bFileFailed ? kExitFailed : kExitRefused;
    const std::string out = m_app.Options().output.empty() ? path : m_app.Options().output;
    return doc->OnSaveDocument(out) ? kExitOk : kExitFailed;
}
