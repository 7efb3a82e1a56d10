/*
 * Runs the subcommands on setup files that need no device: new, show, dump, print to PDF, compute
 * and the customer table's CSV export. Each obtains its document from the application layer
 * through Open or NewDocument, returns 1 when that yields null, and writes its result to stdout or
 * to a file. Compute recomputes and saves, then prints the result through DeviceData.
 */
#include "FileCommands.h"

#include <QGuiApplication>
#include <QPageSize>
#include <cstdio>

#include "CtlApp.h"
#include "SetupJson.h"
#include "calc/CKundLinImport.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "print/CReportPrinter.h"
#include "report/CSetupReport.h"
#include "report/CTextReport.h"

FileCommands::FileCommands(CtlApp& app)
    : m_app(app)
{
}

OrSetup_482_Doc* FileCommands::Open(CtlApp& app, const std::string& path)
{
    return app.Core().OpenDocument(path);
}

int FileCommands::New()
{
    OrSetup_482_Doc* doc = m_app.Core().NewDocument();
    if (!doc)
        return kExitFailed;
    // The fresh document is saved straight to args[0].
    return doc->OnSaveDocument(m_app.Options().args[0]) ? kExitOk : kExitFailed;
}

int FileCommands::Show()
{
    OrSetup_482_Doc* doc = Open(m_app, m_app.Options().args[0]);
    if (!doc)
        return kExitFailed;
    CSetupReport report(m_app.Services(), *doc);
    CTextReport text(report);
    // Without --pages, the report is one screen text. With it, the report is split into pages of
    // --lines lines (default 60), with the report footer passed, and a form feed plus newline
    // separates the pages.
    if (!m_app.Options().pages) {
        std::fputs(text.RenderScreen().c_str(), stdout);
        return kExitOk;
    }
    const auto pages = text.RenderPages(m_app.Options().lines, m_app.Services(), report.GetFooter());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            std::fputs("\f\n", stdout);
        std::fputs(pages[i].c_str(), stdout);
    }
    return kExitOk;
}

int FileCommands::Print()
{
    OrSetup_482_Doc* doc = Open(m_app, m_app.Options().args[0]);
    if (!doc)
        return kExitFailed;
    // Fonts and the PDF writer need a GUI application; it never opens a window.
    static char name[] = "k11ctl";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    char* argv[] = { name, platformOption, platform, nullptr };
    int argc = 3;
    QGuiApplication gui(argc, argv);
    CSetupReport report(m_app.Services(), *doc);
    // Only the exact text "Letter" selects Letter; any other or absent --paper gives A4.
    const QPageSize paper(m_app.Options().paper == "Letter" ? QPageSize::Letter : QPageSize::A4);
    std::string error;
    if (!CReportPrinter::PrintToPdf(
            m_app.Services(), report, report.GetFooter(), m_app.Options().output, paper, error)) {
        std::fprintf(stderr, "k11ctl: %s\n", error.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

int FileCommands::Dump()
{
    const std::string& path = m_app.Options().args[0];
    OrSetup_482_Doc* doc = Open(m_app, path);
    if (!doc)
        return kExitFailed;
    std::fputs(SetupJson::Write(m_app.Services(), *doc, path).c_str(), stdout);
    return kExitOk;
}

std::string FileCommands::DeviceData(const CKonfigParamData& k)
{
    const auto& b = k.GetBlock();
    char line[160];
    std::string out;
    std::snprintf(line, sizeof line, "input-range-start %d\ninput-range-end %d\n", k.GetInputRangeStart(),
        k.GetInputRangeEnd());
    out += line;
    std::snprintf(line, sizeof line, "front-end 0x%02X 0x%02X 0x%02X 0x%02X\n",
        b[CKonfigParamData::kOffFrontEnd], b[CKonfigParamData::kOffFrontEnd + 1],
        b[CKonfigParamData::kOffFrontEnd + 2], b[CKonfigParamData::kOffFrontEnd + 3]);
    out += line;
    // The cold-junction word is built little-endian from two block bytes: bytes 0x34 and 0x12 give
    // 0x1234, printed as 4660.
    std::snprintf(line, sizeof line, "cold-junction-word %u\nlow-range %d\n",
        static_cast<unsigned>(
            b[CKonfigParamData::kOffColdJunction] | (b[CKonfigParamData::kOffColdJunction + 1] << 8)),
        k.IsLowRange() ? 1 : 0);
    out += line;
    out += "table";
    const auto table = k.GetTable();
    // Ten table values per line, each line started by a newline and one space. For example, 25
    // values give lines of 10, 10 and 5.
    for (std::size_t i = 0; i < table.size(); ++i)
        out += (i % 10 == 0 ? "\n " : " ") + std::to_string(table[i]);
    out += "\n";
    return out;
}

int FileCommands::Compute()
{
    const std::string& path = m_app.Options().args[0];
    OrSetup_482_Doc* doc = Open(m_app, path);
    if (!doc)
        return kExitFailed;
    CKonfigParamData* konfig = doc->GetKonfig();
    if (!konfig)
        return kExitFailed;
    bool sensorTableFailure = false;
    // The recompute runs inside EditObject on the configuration object. A false result is refused
    // input (2) unless the sensor table failed (1).
    if (!doc->EditObject(
            CKonfigParamData::kClass, [&] { return doc->RecomputeForSend(&sensorTableFailure); }))
        return sensorTableFailure ? kExitFailed : kExitRefused;
    // Without -o, the input file itself is overwritten.
    const std::string out = m_app.Options().output.empty() ? path : m_app.Options().output;
    if (!doc->OnSaveDocument(out))
        return kExitFailed;
    // Device data is printed only after the save succeeded, and it comes from the same konfig
    // object the recompute changed.
    std::fputs(DeviceData(*konfig).c_str(), stdout);
    return kExitOk;
}

int FileCommands::TableExport()
{
    OrSetup_482_Doc* doc = Open(m_app, m_app.Options().args[0]);
    if (!doc)
        return kExitFailed;
    // Null when the setup has no object of that class or the object is of another type.
    auto* mani = dynamic_cast<CKundLinMani*>(doc->FindObject(CKundLinMani::kClass));
    if (!mani)
        return kExitFailed;
    std::string message;
    if (!CKundLinImport::WriteCsvFile(m_app.Services(), *mani, m_app.Options().args[1], message)) {
        m_app.Ui().MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return kExitFailed;
    }
    return kExitOk;
}
