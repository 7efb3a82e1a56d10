/*
 * Applies key=value settings to a setup file by driving the same dialog and editor objects the
 * user interface uses. Parse splits the arguments after the file path into m_values and m_points,
 * one m_values entry per key. It validates configuration-row values with ParseValue and cvd with
 * ParseCoefficients. Run opens the document and calls FileInfo, TagNumber, Output, Input and
 * CustomerTable in that order. Each returns true at once when none of its keys was given.
 * Otherwise it edits through the document, so a refusal goes to Refuse and stops the chain. The
 * failure flags choose the exit status, and the document is saved only when every step succeeded.
 */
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
#include "model/CSetupFieldTable.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

using Field = ConfigFieldKey;
using Value = SetCommand::Value;

// Keys of set beyond the configuration block's rows.
const char* const kOtherKeys[] = { "line1", "line2", "line3", "line4", "line5", "comment", "cvd", "table" };

// Checks v against the row's kind and stores it in the matching member of out. Text rows pass
// unchecked. Device rows fall through to the unknown-key error, so they cannot be set. Index
// values must lie in -1000..1000.
bool ParseValue(const Field& field, const std::string& v, Value& out, std::string& error)
{
    const std::string key = field.key;
    switch (field.kind) {
    case Field::Kind::Choice:
    case Field::Kind::Flag:
        if (!field.ChoiceValue(v, out.choice)) {
            error = "invalid value for " + key + ": " + v;
            return false;
        }
        return true;
    case Field::Kind::Number:
        if (!CtlApp::ParseNumber(v, out.number)) {
            error = "invalid number for " + key + ": " + v;
            return false;
        }
        return true;
    case Field::Kind::Index:
        if (!CtlApp::ParseInteger(v, -1000, 1000, out.index)) {
            error = "invalid index for " + key + ": " + v;
            return false;
        }
        return true;
    case Field::Kind::Text:
        return true;
    // Breaks out to the error below instead of returning, so a Device row is refused like an
    // unknown key.
    case Field::Kind::Device:
        break;
    }
    error = "unknown key " + key;
    return false;
}

// The input dialog's keys in the order the user meets them: what is clicked
// first, then what is typed.
const struct {
    const char* key;
    // Input calls these in array order, so each later step sees the dialog state that earlier
    // switches left.
    void (*apply)(CEingangAustausch& dlg, const Value& v);
} kInputSteps[] = {
    { "unit", [](CEingangAustausch& d, const Value& v) { d.SwitchUnit(v.choice); } },
    { "input", [](CEingangAustausch& d, const Value& v) { d.SwitchInputClass(v.choice); } },
    { "sensor", [](CEingangAustausch& d, const Value& v) { d.SelectSensor(static_cast<int>(v.index)); } },
    { "connection", [](CEingangAustausch& d, const Value& v) { d.m_nAnschluss = v.choice; } },
    { "cold-junction", [](CEingangAustausch& d, const Value& v) { d.SwitchColdJunction(v.choice); } },
    { "lead", [](CEingangAustausch& d, const Value& v) { d.m_fLeitung = v.number; } },
    { "range-start", [](CEingangAustausch& d, const Value& v) { d.m_fAnfang = v.number; } },
    { "range-end", [](CEingangAustausch& d, const Value& v) { d.m_fEnde = v.number; } },
    { "offset", [](CEingangAustausch& d, const Value& v) { d.m_fOffset = v.number; } },
    { "cj-temp", [](CEingangAustausch& d, const Value& v) { d.m_fVergleich = v.number; } },
    { "filter", [](CEingangAustausch& d, const Value& v) { d.m_nFilter = static_cast<int>(v.index); } },
};

// The keys of the rows of a section.
std::vector<const Field*> SectionKeys(ConfigFieldRow::Section section)
{
    // Pointers into CSetupFieldTable::Keys(), in that table's order. Output pairs its values with
    // keys by this order.
    std::vector<const Field*> out;
    for (const Field& field : CSetupFieldTable::Keys())
        if (const ConfigFieldRow* row = CSetupFieldTable::Find(field.row); row && row->section == section)
            out.push_back(&field);
    return out;
}

// The set keys that no dialog step above takes (the tag number dialog takes
// the tag); empty unless a key was added without its step.
std::vector<std::string> Unhandled()
{
    // A set key counts as handled when it is an Output flag, belongs to the Tag section, or is an
    // Input row named in kInputSteps. Parse refuses every set command while any key fails this
    // test, so a row added without its step stops the tool instead of being ignored.
    std::vector<std::string> out;
    for (const Field& field : CSetupFieldTable::Keys()) {
        if (!field.IsSetKey())
            continue;
        // The output dialog takes its flags, the tag number dialog the tag.
        using S = ConfigFieldRow::Section;
        const ConfigFieldRow* row = CSetupFieldTable::Find(field.row);
        // Without a row, found stays false and the key is reported.
        bool found = row
            && ((row->section == S::Output && field.kind == Field::Kind::Flag) || row->section == S::Tag);
        for (const auto& step : kInputSteps)
            found = found || (row && row->section == S::Input && field.key == std::string(step.key));
        if (!found)
            out.push_back(field.key);
    }
    return out;
}

} // namespace

SetCommand::SetCommand(CtlApp& app)
    : m_app(app)
{
}

void SetCommand::Refuse(const std::string& message)
{
    // An empty message shows nothing. Input uses an empty message to mark a failed computation
    // rather than a refusal by the dialog.
    if (!message.empty())
        m_app.Ui().MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

bool SetCommand::Parse(std::string& error)
{
    // Checked before any argument, so an unhandled table key refuses every invocation.
    if (const auto missing = Unhandled(); !missing.empty()) {
        error = "no dialog takes the key " + missing.front();
        return false;
    }
    const auto& args = m_app.Options().args;
    // Starts at 1 because args[0] is the setup file that Run opens.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t eq = a.find('=');
        // "=x" is refused for its empty key, while "key=" is allowed with an empty value.
        if (eq == std::string::npos || eq == 0) {
            error = "expected key=value: " + a;
            return false;
        }
        const std::string key = a.substr(0, eq);
        const std::string value = a.substr(eq + 1);
        // point.3=12.5:100 gives row 3, value "12.5" and temperature "100". The split is at the
        // first colon. point.3= stores row 3 with both strings empty, which SetRow receives as
        // given.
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
        for (const char* k : kOtherKeys)
            known = known || key == k;
        const Field* row = CSetupFieldTable::FindKey(key);
        // The parsed value is thrown away here; only validity matters, and Given parses the string
        // again when the dialog runs.
        if (row && row->IsSetKey()) {
            Value parsed;
            if (!ParseValue(*row, value, parsed, error))
                return false;
            known = true;
        }
        if (!known) {
            error = "unknown key " + key;
            return false;
        }
        // cvd is parsed into m_cvd now, so a malformed value is refused before the file is opened.
        if (key == "cvd" && !ParseCoefficients(value, error))
            return false;
        if (key == "table" && value.empty()) {
            error = "table needs a file: table=IN.csv";
            return false;
        }
        // A repeated key is refused even with the same value. point.N never reaches m_values, so
        // the same row given twice reaches SetRow twice, in order.
        if (m_values.count(key)) {
            error = "key given twice: " + key;
            return false;
        }
        m_values[key] = value;
    }
    // Each true counts as 1: cvd together with table sums to 2 and is refused, while any one of
    // them alone passes.
    if (Has("cvd") + Has("table") + !m_points.empty() > 1) {
        error = "cvd, table and point.N exclude each other";
        return false;
    }
    return true;
}

// cvd=100,1,2,3,points=20 splits into five parts. The fifth sets m_cvdPoints to 20 and is dropped,
// leaving four numbers for r0, a, b and c. Without points=, m_cvdPoints keeps its default of
// CKundLinTabelle::kRows. Since commas separate the parts, a decimal comma cannot appear in a
// number.
bool SetCommand::ParseCoefficients(const std::string& value, std::string& error)
{
    // R0,A,B,C[,points=N]; the numbers take the decimal point only.
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last part, after the final comma, is pushed below, so an empty value yields one empty
    // part and fails the count check.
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
    // The count is checked after the optional points part was removed, so three or six parts are
    // refused.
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

// Parses the stored string again on each call. It is false when the key was not given, has no
// field row (line1, cvd and the like), or does not parse. Parse has already refused the last case.
bool SetCommand::Given(const char* key, Value& value) const
{
    auto it = m_values.find(key);
    const ConfigFieldKey* row = CSetupFieldTable::FindKey(key);
    std::string ignored;
    return it != m_values.end() && row && ParseValue(*row, it->second, value, ignored);
}

bool SetCommand::FileInfo(OrSetup_482_Doc& doc)
{
    bool any = Has("comment");
    for (int i = 1; i <= 5; ++i)
        any = any || Has(("line" + std::to_string(i)).c_str());
    if (!any)
        return true;
    CServices& s = m_app.Services();
    // All lines and the comment are set on copies first, so a refused line leaves both the
    // document's file information and its comment text untouched.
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
        // The copies replace the document's data only after every given line and the comment were
        // accepted.
        doc.GetDateiInfo().Assign(info);
        doc.GetDateiInfoText().Assign(text);
        return true;
    });
}

bool SetCommand::TagNumber(OrSetup_482_Doc& doc)
{
    if (!Has("tag"))
        return true;
    // Without a configuration object the step fails with no message to show.
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig)
        return false;
    return doc.EditObject(CTagNrData::kClass, [&] {
        std::string message;
        // operator[] cannot insert here because Has checked the key above.
        if (!konfig->DdxSetTagNumber(m_app.Services(), m_values["tag"], message)) {
            Refuse(message);
            return false;
        }
        return true;
    });
}

bool SetCommand::Output(OrSetup_482_Doc& doc)
{
    const auto keys = SectionKeys(ConfigFieldRow::Section::Output);
    bool any = false;
    for (const Field* field : keys)
        any = any || Has(field->key);
    if (!any)
        return true;
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig)
        return false;
    CServices& s = m_app.Services();
    // Every flag of the section is set, not only the given ones. A flag that was not given takes
    // its current value from konfig, so the dialog's OK sees the full set, as when opened from the
    // file.
    const bool ok = doc.EditObject(CAusgangData::kClass, [&] {
        // The dialog opens with the file's values and takes all of them on OK.
        std::vector<int> values;
        for (const Field* field : keys) {
            Value v;
            values.push_back(Given(field->key, v) ? v.choice : konfig->GetFlag(field->key));
        }
        std::string message;
        // All values are collected before the first DdxSetFlag, so each flag not given is read as
        // the file held it.
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!konfig->DdxSetFlag(s, keys[i]->key, values[i], message)) {
                Refuse(message);
                return false;
            }
        return true;
    });
    // Read after the edit whether it succeeded or not. Run tests m_bComputeFailed before Input, so
    // a failed recomputation of the output stops the input step.
    m_bComputeFailed = doc.LastComputeFailed(&m_bSensorTableFailed);
    return ok;
}

bool SetCommand::Input(OrSetup_482_Doc& doc)
{
    bool any = false;
    for (const auto& step : kInputSteps)
        any = any || Has(step.key);
    if (!any)
        return true;
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig)
        return false;
    const bool ok = doc.EditObject(CEingangData::kClass, [&] {
        // The dialog opens with the file's values; only the given steps then overwrite them, in
        // kInputSteps order.
        CEingangAustausch dlg(*konfig, m_app.Services());
        dlg.Open();
        for (const auto& step : kInputSteps) {
            Value v;
            if (Given(step.key, v))
                step.apply(dlg, v);
        }
        std::string message;
        // An empty message from Ok means the computation failed, not that a field was refused, so
        // the failure flags are set instead of showing text.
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
    // When the refusal came from the document's own recomputation, its flags are taken over as
    // well.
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
    // The table object must exist before editing; without it the step fails with no message.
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
            // cvd builds the rows from the coefficients with m_cvdPoints rows, and table reads the
            // CSV file. ReadCsvFile also sets m_bFileFailed and collects the file's line numbers.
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
        // For point.N, the editor starts from the stored table, so rows that were not named keep
        // their values.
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
    // Taken from the document after the edit, as in Output, whatever the edit returned.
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
    // An unopenable file is a failure, not refused input.
    if (!doc)
        return kExitFailed;
    // Output before input, so that the input's computation sees the direction.
    if (!FileInfo(*doc) || !TagNumber(*doc) || !Output(*doc) || m_bComputeFailed || !Input(*doc)
        || !CustomerTable(*doc) || m_bComputeFailed)
        return m_bSensorTableFailed || m_bFileFailed ? kExitFailed : kExitRefused;
    // Without -o, the input file itself is overwritten.
    const std::string out = m_app.Options().output.empty() ? path : m_app.Options().output;
    return doc->OnSaveDocument(out) ? kExitOk : kExitFailed;
}
