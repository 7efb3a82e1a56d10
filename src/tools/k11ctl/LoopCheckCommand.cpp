/*
 * Runs a loop check on the transmitter. It drives the output to each configured point, takes a
 * reading for it from a file or from the user, and records the results as found or, with
 * --as-left, as left. Options, readings and the record are prepared before connecting. A
 * CLoopCheckRun then holds the session for the points and restores the device in Finish. Past a
 * successful start, the record is saved and a PDF certificate printed whatever the outcome, and
 * the exit code is 0 only when the device was restored, the record is complete and the result
 * passes.
 */
#include "LoopCheckCommand.h"

#include <QGuiApplication>
#include <QPageSize>
#include <cstdio>
#include <string>
#include <vector>

#include "CtlApp.h"
#include "app/CDeviceSession.h"
#include "app/CLoopCheckRun.h"
#include "base/Interaction.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "base/StrictNumber.h"
#include "model/MessageFormat.h"
#include "model/OrSetup_482_Doc.h"
#include "print/CReportPrinter.h"
#include "report/CLoopReport.h"
#include "report/CTextReport.h"

namespace {

enum : unsigned {
    IDS_BAD_READING = 26428,
    IDS_BAD_POINTS = 26429,
    IDS_BAD_TOLERANCE = 26430,
    IDS_READING_COUNT = 26436,
    IDS_PROMPT = 26437,
    IDS_SAVED = 26438,
};

// Formats with the given number of decimals; Fixed(4, 3) gives "4.000".
std::string Fixed(double v, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One typed reading; false on end of input or Ctrl-C.
bool Ask(CServices& s, double mA, double& reading)
{
    // Repeats the prompt until a line parses. Trailing newline, carriage return and spaces are
    // stripped first; leading ones are left to StrictNumber.
    for (;;) {
        std::fprintf(stderr, "%s ", FormatMessageText(s.LoadResString(IDS_PROMPT), Fixed(mA, 3)).c_str());
        std::fflush(stderr);
        char line[128];
        // End of input, or a Ctrl-C seen once the line arrived, returns false, which the run
        // treats as cancelled.
        if (!std::fgets(line, sizeof line, stdin) || ConsoleInteraction::Interrupted())
            return false;
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (StrictNumber::Parse(text, reading))
            return true;
        std::fprintf(stderr, "%s\n", s.LoadResString(IDS_BAD_READING).c_str());
    }
}

} // namespace

LoopCheckCommand::LoopCheckCommand(CtlApp& app)
    : m_app(app)
{
    ConsoleInteraction::InstallInterruptHandler();
}

int LoopCheckCommand::Run()
{
    CServices& s = m_app.Services();
    CSetupAppCore& core = m_app.Core();
    const CtlOptions& o = m_app.Options();

    // Everything the run needs is checked before the output changes.
    CLoopCheckSettings settings = CLoopCheckSettings::Load(s.profile);
    if (!o.loopPoints.empty() && !CLoopRecord::ParsePoints(o.loopPoints, settings.points))
        return CtlApp::Usage(s.LoadResString(IDS_BAD_POINTS));
    if (!o.loopTolerance.empty()) {
        double t = 0;
        // The negated test also refuses NaN. The tolerance must lie in (0, 10], so 10 passes and 0
        // does not.
        if (!StrictNumber::Parse(o.loopTolerance, t) || !(t > 0 && t <= 10))
            return CtlApp::Usage(s.LoadResString(IDS_BAD_TOLERANCE));
        settings.tolerance = t;
    }
    // "percent" and "process" pick those units; any other text, not only "mA", gives mA.
    if (!o.loopUnit.empty())
        settings.unit = o.loopUnit == "percent" ? CLoopRecord::Unit::kPercent
            : o.loopUnit == "process"           ? CLoopRecord::Unit::kProcess
                                                : CLoopRecord::Unit::kMa;
    std::vector<double> readings;
    if (!o.loopReadings.empty()) {
        std::vector<uint8_t> bytes;
        int err = 0;
        // The file is read with a limit of 1 << 20 bytes. A read failure returns 1, while
        // unparsable readings or a wrong count are refused input (2).
        if (!SafeFile::Read(o.loopReadings, 1 << 20, bytes, err)) {
            std::fprintf(stderr, "k11ctl: %s: %s\n", o.loopReadings.c_str(), SafeFile::Reason(err).c_str());
            return kExitFailed;
        }
        if (!CLoopRecord::ParseReadings(std::string(bytes.begin(), bytes.end()), readings))
            return CtlApp::Usage(s.LoadResString(IDS_BAD_READING) + " (" + o.loopReadings + ")");
        // For example, five points need exactly five readings in the file.
        if (readings.size() != settings.points.size())
            return CtlApp::Usage(s.LoadResString(IDS_READING_COUNT));
    }

    CLoopRecord record;
    // Without a setup file, the record path follows -o; with one, it follows the setup path.
    std::string recordPath = CLoopRecord::PathFor(o.output);
    if (!o.args.empty()) {
        const std::string& path = o.args[0];
        OrSetup_482_Doc* doc = core.OpenDocument(path);
        if (!doc)
            return kExitFailed;
        recordPath = CLoopRecord::PathFor(path);
        CLoopRecord described;
        CLoopCheckRun::DescribeSetup(s, *doc, path, described);
        // The as-left run completes the as-found record of the same setup.
        if (!o.loopAsLeft || !CLoopCheckRun::LoadRecord(recordPath, record)
            || record.setupHash != described.setupHash)
            record = CLoopRecord();
        record.tag = described.tag;
        record.sensor = described.sensor;
        record.range = described.range;
        record.setupFile = described.setupFile;
        record.setupHash = described.setupHash;
    } else if (o.loopAsLeft && !CLoopCheckRun::LoadRecord(recordPath, record)) {
        record = CLoopRecord();
    }
    settings.ApplyTo(record);
    // As-left results are always cleared. As-found ones survive only for --as-left, whose run
    // fills asLeft.
    record.asLeft = {};
    if (!o.loopAsLeft)
        record.asFound = {};
    record.incomplete = false;
    record.note.clear();

    const bool given = o.com > 0 || !o.port.empty();
    // The same port choice as DeviceCommands::Connect.
    if (!core.Connect(given ? s.profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1) : 0))
        return kExitFailed;
    auto session = core.OpenSession(CDeviceSession::Kind::kExclusive, "k11ctl");
    if (!session)
        return kExitFailed;
    // Without a setup, the tag is the device's own text, read once the session is open.
    if (o.args.empty())
        record.tag = core.GetDeviceText();

    bool cancelled = false;
    bool restored = true;
    {
        // The block ends the run and the session it took by move before the record is saved and
        // printed.
        CLoopCheckRun run(s, std::move(session), record, o.loopAsLeft);
        if (!run.Start()) {
            s.ui.MessageBox(run.Message(), MB_OK | MB_ICONEXCLAMATION);
            return kExitFailed;
        }
        for (std::size_t i = 0; i < run.PointCount(); ++i) {
            // A failed Drive counts as cancelled only when Ctrl-C caused it; otherwise the loop
            // stops and Finish is told it was not cancelled.
            if (ConsoleInteraction::Interrupted() || !run.Drive(i)) {
                cancelled = ConsoleInteraction::Interrupted();
                break;
            }
            double reading = 0;
            // File readings are taken by point index. Without a file, the user is asked, with the
            // point's expected current in the prompt.
            if (!readings.empty())
                reading = readings[i];
            else if (!Ask(s, run.Run().points[i].expectedMa, reading)) {
                cancelled = true;
                break;
            }
            run.Enter(i, reading);
        }
        // Finish returns whether the device was restored, and its message, if any, is shown
        // afterwards.
        restored = run.Finish(cancelled);
        if (!run.Message().empty())
            s.ui.MessageBox(run.Message(), MB_OK | MB_ICONEXCLAMATION);
    }

    // The record and the certificate are written whatever the outcome: an
    // incomplete run is on paper as incomplete.
    int rc = kExitOk;
    std::string message;
    if (CLoopCheckRun::SaveRecord(s, recordPath, record, message))
        std::fprintf(stderr, "%s\n", FormatMessageText(s.LoadResString(IDS_SAVED), recordPath).c_str());
    else {
        s.ui.MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        rc = kExitFailed;
    }
    static char name[] = "k11ctl";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    char* argv[] = { name, platformOption, platform, nullptr };
    int argc = 3;
    // Qt needs argc and argv to outlive the application, hence the variable and the static arrays;
    // the offscreen platform needs no display.
    QGuiApplication gui(argc, argv);
    CLoopReport report(s, record);
    std::string error;
    // The certificate is always A4 here, unlike print's --paper.
    if (!CReportPrinter::PrintToPdf(
            s, report, report.GetFooter(), o.output, QPageSize(QPageSize::A4), error)) {
        std::fprintf(stderr, "k11ctl: %s\n", error.c_str());
        rc = kExitFailed;
    }
    // Either output is printed even when saving or printing failed.
    if (o.json)
        std::fputs(record.ToJson().c_str(), stdout);
    else
        std::fputs(CTextReport(report).RenderScreen().c_str(), stdout);
    // The result is judged on as-left with --as-left, else on as-found. An unrestored device, an
    // incomplete record or a result other than pass gives 1.
    const CLoopRecord::Result result = CLoopRecord::ResultOf(o.loopAsLeft ? record.asLeft : record.asFound);
    if (!restored || record.incomplete || result != CLoopRecord::Result::kPass)
        rc = kExitFailed;
    return rc;
}
