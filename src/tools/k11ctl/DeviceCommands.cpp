/*
 * Runs the subcommands that reach the transmitter through the application layer held by CtlApp.
 * Send, Receive and the device commands first call Connect, which passes the port chosen on the
 * command line or 0 for the configured one with search. Read, Write, Trim, State and Simulate then
 * open an exclusive session through OpenSession, while Online opens a polling session; Kal3 works
 * on the file alone. Read, Write and Simulate check their arguments before connecting, so a
 * refusal returns 2 without touching the device. The reading loops sleep between ticks and stop on
 * Ctrl-C through the handler the constructor installs.
 */
#include "DeviceCommands.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CtlApp.h"
#include "FileCommands.h"
#include "app/CDeviceSession.h"
#include "app/CTransferRun.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "model/OrSetup_482_Doc.h"
#include "online/CAusgangsSimulation.h"
#include "online/CAusgangsTrimm.h"
#include "online/CGeraeteZustand.h"
#include "online/COnlineMessung.h"
#include "online/COnlineSeries.h"
#include "online/CWortSicherung.h"

namespace {

// Text ids of the language module for this file's refusals, passed to CtlApp::Usage with the
// values that fill their placeholders, or to CtlApp::Text.
constexpr unsigned IDS_ADDRESS_RANGE = 26733;
constexpr unsigned IDS_VALUE_RANGE = 26734;
constexpr unsigned IDS_CURRENT_RANGE = 26735;
constexpr unsigned IDS_TRIM_RANGE = 26736;
constexpr unsigned IDS_SIMULATION_ENDS = 26738;

} // namespace

DeviceCommands::DeviceCommands(CtlApp& app)
    : m_app(app)
{
    // Installed here so that ConsoleInteraction::Interrupted can report Ctrl-C to the loops of
    // Online and State and to WaitFor.
    ConsoleInteraction::InstallInterruptHandler();
}

bool DeviceCommands::Connect()
{
    CServices& s = m_app.Services();
    const CtlOptions& o = m_app.Options();
    // A port given for this run is used alone; otherwise the configured one
    // first, then the search through the other ports.
    const bool given = o.com > 0 || !o.port.empty();
    // When --com or --port was given, its number is read back from the profile's COM entry, with
    // -1 if the entry is absent; otherwise 0 is passed.
    const int port = given ? s.profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1) : 0;
    return m_app.Core().Connect(port);
}

std::unique_ptr<CDeviceSession> DeviceCommands::OpenSession()
{
    if (!Connect())
        return nullptr;
    // Turning messages on makes failed exchanges explain themselves on stderr; State, Simulate and
    // Trim turn them off again.
    auto session = m_app.Core().OpenSession(CDeviceSession::Kind::kExclusive, "k11ctl");
    if (session)
        session->SetShowMessages(true);
    return session;
}

int DeviceCommands::Send()
{
    CSetupAppCore& core = m_app.Core();
    // Open shows its own failures, so only the exit code is returned here.
    OrSetup_482_Doc* doc = FileCommands::Open(m_app, m_app.Options().args[0]);
    if (!doc || !Connect() || !core.CheckConnection())
        return kExitFailed;
    // The send's computation runs here so that a refusal is refused input
    // (exit status 2) as for compute; the run itself then skips it.
    bool sensorTable = false;
    // RecomputeForSend sets sensorTable when the sensor table caused the failure, which counts as
    // a failed file (1) rather than refused input (2).
    if (!doc->RecomputeForSend(&sensorTable))
        return sensorTable ? kExitFailed : kExitRefused;
    auto run = core.StartSend(*doc, true);
    // A null run means StartSend did not start; RunToEnd drives the whole transfer.
    return run && run->RunToEnd() ? kExitOk : kExitFailed;
}

int DeviceCommands::Receive()
{
    CSetupAppCore& core = m_app.Core();
    if (!Connect())
        return kExitFailed;
    // The received setup fills a fresh document. It is saved to args[0] only after the whole
    // receive succeeded, so a broken transfer attempts no save.
    OrSetup_482_Doc* doc = core.NewDocument();
    if (!doc)
        return kExitFailed;
    auto run = core.StartReceive(*doc);
    if (!run || !run->RunToEnd())
        return kExitFailed;
    return doc->OnSaveDocument(m_app.Options().args[0]) ? kExitOk : kExitFailed;
}

int DeviceCommands::Kal3()
{
    // The folder of --dir is the run's "OD_TRANS_PATH" (CtlApp::Start).
    const std::string& path = m_app.Options().args[0];
    OrSetup_482_Doc* doc = FileCommands::Open(m_app, path);
    if (!doc)
        return kExitFailed;
    // No connection is made: the calibration file is written from the document and its path alone.
    return m_app.Core().WriteCalibrationFile(*doc, path) ? kExitOk : kExitFailed;
}

int DeviceCommands::Read(bool isLong)
{
    long long address = 0;
    // A word may sit at 0..255, a long only at 0..254. Example: "0x100" exceeds 255 and gives
    // Usage(IDS_ADDRESS_RANGE, {"255", "0x100"}), exit 2, before any connection.
    const long long last = isLong ? 254 : 255;
    if (!CtlApp::ParseInteger(m_app.Options().args[0], 0, last, address))
        return CtlApp::Usage(IDS_ADDRESS_RANGE, { std::to_string(last), m_app.Options().args[0] });
    auto session = OpenSession();
    if (!session)
        return kExitFailed;
    CDeviceSession& access = *session;
    bool ok = false;
    if (isLong) {
        uint32_t v = 0;
        // The narrowing cast loses nothing because the address was already checked to lie within
        // 0..255.
        ok = access.ReadLong(static_cast<uint8_t>(address), v);
        if (ok)
            std::printf("%lu\n", static_cast<unsigned long>(v));
    } else {
        uint16_t v = 0;
        ok = access.ReadWord(static_cast<uint8_t>(address), v);
        if (ok)
            std::printf("%u\n", static_cast<unsigned>(v));
    }
    return ok ? kExitOk : kExitFailed;
}

int DeviceCommands::Write(bool isLong)
{
    long long address = 0, value = 0;
    const auto& args = m_app.Options().args;
    const long long last = isLong ? 254 : 255;
    if (!CtlApp::ParseInteger(args[0], 0, last, address))
        return CtlApp::Usage(IDS_ADDRESS_RANGE, { std::to_string(last), args[0] });
    // Values are checked against the width written, 0..0xFFFF for a word and 0..0xFFFFFFFF for a
    // long, so the casts below keep every bit.
    if (!CtlApp::ParseInteger(args[1], 0, isLong ? 0xFFFFFFFFll : 0xFFFFll, value))
        return CtlApp::Usage(IDS_VALUE_RANGE, { isLong ? "4294967295" : "65535", args[1] });
    auto session = OpenSession();
    if (!session)
        return kExitFailed;
    CDeviceSession& access = *session;
    const bool ok = isLong ? access.WriteLong(static_cast<uint8_t>(address), static_cast<uint32_t>(value))
                           : access.WriteWord(static_cast<uint8_t>(address), static_cast<uint16_t>(value));
    return ok ? kExitOk : kExitFailed;
}

int DeviceCommands::Online()
{
    CServices& s = m_app.Services();
    // As the online window: each exchange holds the line, no transfer
    // progress; unlike the window, a failed read is explained on stderr.
    if (!Connect())
        return kExitFailed;
    auto session = m_app.Core().OpenSession(CDeviceSession::Kind::kPolling, "k11ctl");
    if (!session)
        return kExitFailed;
    session->SetShowMessages(true);
    CWertZugriff& access = session->Access();
    COnlineMessung measuring(s);
    // On a failed start, the measuring's value and unit texts carry the failure, and they are
    // printed the way a reading would be.
    if (!measuring.Start(access)) {
        std::printf("%s %s\n", measuring.GetValueText().c_str(), measuring.GetUnitText().c_str());
        return kExitFailed;
    }
    // --csv: the log file of the online window, one line per reading.
    std::unique_ptr<COnlineCsv> log;
    if (!m_app.Options().csv.empty()) {
        log = std::make_unique<COnlineCsv>(s, measuring.GetUnitText());
        // err receives the file error, which SafeFile::Reason turns into the text shown after the
        // CSV path.
        if (int err = 0; !log->Start(m_app.Options().csv, {}, err)) {
            std::fprintf(stderr, "%s: %s\n", m_app.Options().csv.c_str(), SafeFile::Reason(err).c_str());
            return kExitFailed;
        }
    }
    const int count = m_app.Options().count;
    // A negative --count (the default -1) reads until Ctrl-C; otherwise count readings unless
    // interrupted. The sleep precedes every reading but the first, so --count 1 returns right
    // after one reading.
    for (int n = 0; count < 0 || n < count; ++n) {
        if (n > 0)
            s.clock.Sleep(COnlineMessung::kPeriodMs);
        if (ConsoleInteraction::Interrupted())
            break;
        if (!measuring.Tick(access))
            return kExitFailed;
        // Each reading is logged with the wall time and the tick count before it is printed, and a
        // failed append ends the run with 1.
        if (int err = 0; log
            && !log->Append(
                COnlineSeries::FromMeasurement(measuring, s.clock.Now(), s.clock.TickCount()), err)) {
            std::fprintf(stderr, "%s: %s\n", m_app.Options().csv.c_str(), SafeFile::Reason(err).c_str());
            return kExitFailed;
        }
        // Tab-separated fields: value with unit, status line, range line. The flush lets a pipe
        // see each reading at once.
        std::printf("%s %s\t%s\t%s\n", measuring.GetValueText().c_str(), measuring.GetUnitText().c_str(),
            measuring.GetStatusLine().c_str(), measuring.GetRangeLine().c_str());
        std::fflush(stdout);
    }
    return kExitOk;
}

bool DeviceCommands::WaitFor(long ms, bool enter)
{
    // Short polls so that Ctrl-C ends the wait at once.
    for (long waited = 0; ms < 0 || waited < ms; waited += 100) {
        if (ConsoleInteraction::Interrupted())
            return false;
        pollfd p { STDIN_FILENO, POLLIN, 0 };
        if (enter && ::poll(&p, 1, 100) == 1) {
            char buf[256];
            // Pending input is read in chunks. A chunk ends the wait only when it holds a newline,
            // and text without one is dropped.
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0)
                enter = false; // end of input: only the time or Ctrl-C end the wait
            else if (std::memchr(buf, '\n', static_cast<std::size_t>(n)))
                return true;
        } else if (!enter) {
            ::poll(nullptr, 0, 100);
        }
    }
    return false;
}

int DeviceCommands::State()
{
    CServices& s = m_app.Services();
    auto session = OpenSession();
    if (!session)
        return kExitFailed;
    session->SetShowMessages(false);
    CWertZugriff& access = session->Access();
    CGeraeteZustand state;
    if (!state.Start(access)) {
        std::fprintf(stderr, "? ? ?\n");
        return kExitFailed;
    }
    // Unlike Online, a missing or non-positive --count gives exactly one reading, never an endless
    // loop.
    const int count = m_app.Options().count > 0 ? m_app.Options().count : 1;
    for (int n = 0; n < count; ++n) {
        if (n > 0)
            s.clock.Sleep(CGeraeteZustand::kPeriodMs);
        if (ConsoleInteraction::Interrupted())
            break;
        // Ended means the state can no longer be read, and the run returns 1.
        if (state.OnTick(access) == CGeraeteZustand::Tick::Ended)
            return kExitFailed;
        // A text id of 0 means no state text is known, which is printed as "? ? ?".
        std::printf("%s\n", state.GetTextId() ? s.LoadResString(state.GetTextId()).c_str() : "? ? ?");
        std::fflush(stdout);
    }
    return kExitOk;
}

int DeviceCommands::Simulate()
{
    CServices& s = m_app.Services();
    double mA = 0;
    // The 1e-6 margin lets a typed bound equal to kMinMa or kMaxMa pass despite floating-point
    // rounding.
    if (!CtlApp::ParseNumber(m_app.Options().args[0], mA) || mA < CAusgangsSimulation::kMinMa - 1e-6
        || mA > CAusgangsSimulation::kMaxMa + 1e-6)
        return CtlApp::Usage(IDS_CURRENT_RANGE, { m_app.Options().args[0] });
    auto session = OpenSession();
    if (!session)
        return kExitFailed;
    session->SetShowMessages(false);
    CAusgangsSimulation simulation(session->Access(), session->MakeDeviceCheck());
    // Start returns 0 on success, else the text id of its failure.
    if (const unsigned failed = simulation.Start()) {
        s.ui.MessageBox(s.LoadResString(failed), MB_OK);
        return kExitFailed;
    }
    int rc = kExitOk;
    const float current = static_cast<float>(mA);
    // The current is sent as a float, and the printed code is what CurrentToCode makes of that
    // same float.
    if (simulation.SetCurrent(current)) {
        std::printf(
            "%.2f mA (code %u)\n", static_cast<double>(current), CAusgangsSimulation::CurrentToCode(current));
        std::fflush(stdout);
        const int seconds = m_app.Options().seconds;
        // Without --seconds, the hold lasts until Enter or Ctrl-C, announced on stderr. With
        // --seconds 30 the call is WaitFor(30000, false), so Enter is ignored.
        if (seconds < 0)
            std::fprintf(stderr, "%s\n", CtlApp::Text(IDS_SIMULATION_ENDS).c_str());
        WaitFor(seconds < 0 ? -1 : seconds * 1000L, seconds < 0);
    } else {
        s.ui.MessageBox(s.LoadResString(22033), MB_OK);
        rc = kExitFailed;
    }
    // Close is reached whether or not SetCurrent succeeded. On failure it reports its messages and
    // the addresses it left unrestored, and the exit code is 1 even if the current had been set.
    std::vector<unsigned> messages;
    std::vector<uint8_t> notRestored;
    if (!simulation.Close(messages, notRestored)) {
        for (unsigned m : messages)
            s.ui.MessageBox(s.LoadResString(m), MB_OK);
        s.ui.MessageBox(CWortSicherung::NotRestoredText(s, notRestored), MB_OK | MB_ICONEXCLAMATION);
        return kExitFailed;
    }
    // Shown after a successful Close; rc still carries a failed SetCurrent.
    s.ui.MessageBox(s.LoadResString(21595), MB_OK);
    return rc;
}

int DeviceCommands::Trim()
{
    CServices& s = m_app.Services();
    const CtlOptions& o = m_app.Options();
    auto session = OpenSession();
    if (!session)
        return kExitFailed;
    session->SetShowMessages(false);
    CAusgangsTrimm trim(session->Access(), session->MakeDeviceCheck());
    if (!trim.Open()) {
        s.ui.MessageBox(s.LoadResString(21360) + "\n" + s.LoadResString(21362), MB_OK);
        return kExitFailed;
    }
    // The three moves are applied in this fixed order, each only when its option was given.
    const struct {
        bool given;
        int value;
        CAusgangsTrimm::Spin spin;
        const char* name;
    } moves[] = {
        { o.hasT4, o.t4, CAusgangsTrimm::kTrim4, "--t4" },
        { o.hasT20, o.t20, CAusgangsTrimm::kTrim20, "--t20" },
        { o.hasShift, o.shift, CAusgangsTrimm::kShift, "--shift" },
    };
    for (const auto& m : moves) {
        if (!m.given)
            continue;
        // The range comes from the opened trim, so it can only be checked after the session is
        // open. An out-of-range value returns 2 at once, before Apply, leaving any earlier move
        // set only in trim.
        const CAusgangsTrimm::Range r = trim.GetRange(m.spin);
        if (m.value < r.lo || m.value > r.hi)
            return CtlApp::Usage(IDS_TRIM_RANGE,
                { m.name, std::to_string(r.lo), std::to_string(r.hi), std::to_string(m.value) });
        trim.SetPosition(m.spin, m.value);
    }
    // All three positions and their trims in microamperes are printed, whether or not they were
    // given.
    std::printf("4 mA trim\t%d\t%.1f uA\n20 mA trim\t%d\t%.1f uA\nshift\t%d\t%.1f uA\n",
        trim.Position(CAusgangsTrimm::kTrim4), static_cast<double>(trim.TrimUa(CAusgangsTrimm::kTrim4)),
        trim.Position(CAusgangsTrimm::kTrim20), static_cast<double>(trim.TrimUa(CAusgangsTrimm::kTrim20)),
        trim.Position(CAusgangsTrimm::kShift), static_cast<double>(trim.TrimUa(CAusgangsTrimm::kShift)));
    std::printf("4 mA point\t%.4f mA\n20 mA point\t%.4f mA\n", static_cast<double>(trim.Current4()),
        static_cast<double>(trim.Current20()));
    // The word addresses and the values a write would put there; without --apply the line notes
    // that nothing was written.
    std::printf("words %u %u %u\t0x%04X %u %u%s\n", unsigned { CAusgangsTrimm::kWordTrim },
        unsigned { CAusgangsTrimm::kWord4 }, unsigned { CAusgangsTrimm::kWord20 }, trim.Word10(),
        trim.Word13(), trim.Word14(), o.apply ? "" : "\t(not written; --apply writes)");
    std::fflush(stdout);
    // Only --apply writes. A failed write shows two texts and returns 1.
    if (o.apply && !trim.Apply()) {
        s.ui.MessageBox(s.LoadResString(21365) + "\n" + s.LoadResString(21366), MB_OK);
        return kExitFailed;
    }
    return kExitOk;
}
