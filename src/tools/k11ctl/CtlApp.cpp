#include "CtlApp.h"

#include <QSettings>
#include <QString>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "BatchCommand.h"
#include "DeviceCommands.h"
#include "DiffCommand.h"
#include "FileCommands.h"
#include "LoopCheckCommand.h"
#include "PortCommands.h"
#include "SetCommand.h"
#include "base/ProfileKeys.h"
#include "base/StrictNumber.h"
#include "model/CSetupFieldTable.h"
#include "platform/LanguageStartup.h"
#include "platform/ProgramDir.h"
#include "platform/TermiosSerialBackend.h"

namespace {

constexpr const char* kHelp = R"(Usage: k11ctl [options] COMMAND [ARGS]

Setup files:
  new OUT                       new setup (as File New), saved to OUT
  show FILE [--pages [--lines N]]
                                setup view as text; --pages as printed,
                                N report lines per page (default 60)
  dump FILE                     every field as JSON
  print FILE -o OUT.pdf [--paper A4|Letter]
                                the printout as PDF (default paper A4)
  set FILE KEY=VALUE... [-o OUT]
                                change settings through the dialogs' checks
  compute FILE [-o OUT]         run the setup computation, print the device
                                data, save
  kal3 FILE --dir DIR           calibration file of FILE in DIR
  table-export FILE OUT.csv     the customer table as CSV

Transmitter (port from --com N or --port PATH, else the settings):
  send FILE                     compute and send the setup
  receive OUT                   read the setup from the transmitter into OUT
  read ADDR                     read a word (decimal output)
  write ADDR VALUE              write a word
  read-long ADDR                read a 32-bit value (two words, low first)
  write-long ADDR VALUE         write a 32-bit value
  online [--count N] [--csv FILE]
                                measured value once a second (Ctrl-C stops);
                                --csv also logs it to FILE
  state [--count N]             device state text once a second (default once)
  simulate MA [--seconds N]     drive the output at MA (3.8..20.5) until Enter,
                                Ctrl-C or N seconds, then measure again
  trim [--t4 N] [--t20 N] [--shift N] [--apply]
                                output trim positions (7.5 uA a step): shows
                                the resulting currents; --apply writes them
  loopcheck [FILE] -o CERT.pdf [--points 0,25,50,75,100] [--tolerance 0.1]
            [--unit mA|percent|process] [--readings R.csv | --interactive]
            [--as-left] [--json]
                                loop check: drives the output through the
                                points (percent of range), judges one reading
                                per point, writes FILE's NAME.loop.json (or
                                CERT.loop.json) and the certificate; exit 1
                                when a point failed or the run is incomplete
  ports [--json]                COM1..COM9, their device paths and state
  ports --watch [--seconds N]   the list, then adapters as they are plugged in
                                and out, until Ctrl-C or N seconds
                                (busy: by which process), and the serial
                                adapters present with maker, model, serial
                                number and stable path
  check-port [--json]           connection check of the port: found, access,
                                exclusive, answer, device identified; the
                                first failing step with its advice. Exit
                                status 0 all passed, 1 a step failed

Many transmitters:
  batch PLAN.csv [--json]       every row of the plan at once, one port each:
                                "PORT;FILE" sends FILE, "PORT;receive;OUT"
                                reads into OUT (PORT: a device path or COMn);
                                live lines on stderr, then a summary table
                                (--json: the rows' records). Exit status 1
                                when a row failed or was cancelled (Ctrl-C)

Comparing:
  diff A B [--json]             the fields in which two setups differ
  diff FILE --device [--json]   the fields in which the transmitter's setup
                                differs from FILE (nothing is written)
                                Exit status: 0 equal, 1 different, 2 wrong
                                usage or a file/the transmitter failed

)";

// After the keys of set, which come from the configuration block's rows.
constexpr const char* kHelpAfterKeys = R"(
  comment=TEXT point.N=VALUE:TEMP (N 1..40; point.N= clears the point)
  cvd=R0,A,B,C[,points=N] (customer table from Callendar-Van Dusen
  coefficients, N points over the measuring range, default 40)
  table=IN.csv (customer table from a CSV file)
  Temperatures are in the setup's unit (after unit= when given).

Options:
  --com N             COM number 1..9 for this run
  --port PATH         device path for this run
  --profile-dir DIR   settings below DIR instead of the user's (also
                      K11_PROFILE_DIR)
  --paper A4|Letter   paper of print
  --yes               answer questions with yes/OK (default: no/cancel)
  -o OUT              write the result to OUT instead of FILE
  -h, --help          this text

Numbers: decimal, or hexadecimal with 0x. Exit status: 0 success, 1 the
transmitter or a file failed, 2 refused input or wrong usage.
)";

bool NeedsValue(const std::string& a)
{
    return a == "-o" || a == "--output" || a == "--profile-dir" || a == "--port" || a == "--com"
        || a == "--lines" || a == "--count" || a == "--dir" || a == "--paper" || a == "--seconds"
        || a == "--t4" || a == "--t20" || a == "--shift" || a == "--csv";
}

} // namespace

CtlApp::CtlApp() = default;
CtlApp::~CtlApp() = default;

void CtlApp::PrintHelp()
{
    // The rows' keys, then the file information's, wrapped at 79 columns.
    std::string keys = "Keys of set:";
    std::size_t column = keys.size();
    auto add = [&](const std::string& item) {
        if (column + 1 + item.size() > 79) {
            keys += "\n ";
            column = 1;
        }
        keys += " " + item;
        column += 1 + item.size();
    };
    for (const ConfigFieldKey& field : CSetupFieldTable::Keys())
        if (field.IsSetKey())
            add(field.HelpItem());
    add("line1=..line5=TEXT");
    std::fputs(kHelp, stdout);
    std::fputs(keys.c_str(), stdout);
    std::fputs(kHelpAfterKeys, stdout);
}

int CtlApp::Usage(const std::string& text)
{
    std::fprintf(stderr, "k11ctl: %s\nTry 'k11ctl --help'.\n", text.c_str());
    return kExitRefused;
}

bool CtlApp::ParseInteger(const std::string& text, long long lo, long long hi, long long& value)
{
    if (text.empty() || text.find_first_of(" \t") != std::string::npos)
        return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

bool CtlApp::ParseNumber(const std::string& text, double& value)
{
    return StrictNumber::Parse(text, value);
}

bool CtlApp::ParseArgs(int argc, char** argv, std::string& error)
{
    if (const char* env = std::getenv("K11_PROFILE_DIR"))
        m_opt.profileDir = env;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            m_opt.help = true;
            continue;
        }
        if (a.size() > 1 && a[0] == '-'
            && !(a.size() > 1 && (std::isdigit(static_cast<unsigned char>(a[1]))))) {
            if (a == "--pages") {
                m_opt.pages = true;
                continue;
            }
            if (a == "--yes") {
                m_opt.yes = true;
                continue;
            }
            if (a == "--apply") {
                m_opt.apply = true;
                continue;
            }
            if (a == "--json") {
                m_opt.json = true;
                continue;
            }
            if (a == "--watch") {
                m_opt.watch = true;
                continue;
            }
            if (a == "--device") {
                m_opt.device = true;
                continue;
            }
            if (a == "--interactive" || a == "--as-left") {
                (a == "--interactive" ? m_opt.loopInteractive : m_opt.loopAsLeft) = true;
                continue;
            }
            if (a == "--points" || a == "--tolerance" || a == "--readings" || a == "--unit") {
                if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                    error = "option " + a + " needs a value";
                    return false;
                }
                (a == "--points"             ? m_opt.loopPoints
                        : a == "--tolerance" ? m_opt.loopTolerance
                        : a == "--readings"  ? m_opt.loopReadings
                                             : m_opt.loopUnit)
                    = argv[++i];
                continue;
            }
            if (!NeedsValue(a)) {
                error = "unknown option " + a;
                return false;
            }
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            const std::string v = argv[++i];
            // An empty path would mean "not given": -o "" would overwrite the
            // input, --port "" would search the ports.
            if (v.empty()) {
                error = "option " + a + " needs a value";
                return false;
            }
            long long n = 0;
            if (a == "-o" || a == "--output")
                m_opt.output = v;
            else if (a == "--profile-dir")
                m_opt.profileDir = v;
            else if (a == "--port")
                m_opt.port = v;
            else if (a == "--dir")
                m_opt.dir = v;
            else if (a == "--paper")
                m_opt.paper = v;
            else if (a == "--csv")
                m_opt.csv = v;
            else if (a == "--t4" || a == "--t20" || a == "--shift") {
                if (!ParseInteger(v, -255, 255, n)) {
                    error = "invalid value for " + a + ": " + v;
                    return false;
                }
                (a == "--t4" ? m_opt.hasT4 : a == "--t20" ? m_opt.hasT20 : m_opt.hasShift) = true;
                (a == "--t4" ? m_opt.t4 : a == "--t20" ? m_opt.t20 : m_opt.shift) = static_cast<int>(n);
            } else if (a == "--seconds" && ParseInteger(v, 0, 1000000, n))
                m_opt.seconds = static_cast<int>(n);
            else if (!ParseInteger(v, 1, a == "--com" ? 9 : 1000000, n)) {
                error = "invalid value for " + a + ": " + v;
                return false;
            } else if (a == "--com")
                m_opt.com = static_cast<int>(n);
            else if (a == "--lines")
                m_opt.lines = static_cast<int>(n);
            else
                m_opt.count = static_cast<int>(n);
            continue;
        }
        if (m_opt.command.empty())
            m_opt.command = a;
        else
            m_opt.args.push_back(a);
    }
    if (!m_opt.port.empty() && m_opt.com > 0) {
        error = "--com and --port exclude each other";
        return false;
    }
    return true;
}

bool CtlApp::Start()
{
    if (!m_opt.profileDir.empty()) {
        const QString dir = QString::fromStdString(m_opt.profileDir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    }
    const std::string programDir = GetProgramDir();
    LanguageStartup startup;
    if (!startup.Run(programDir, m_ui, m_module, m_strings))
        return false;
    m_profile = startup.TakeProfile();
    m_overlay = std::make_unique<OverlayProfile>(*m_profile);
    if (m_opt.com > 0)
        m_overlay->Override(prof::kSecProtocol, prof::kKeyCom, std::to_string(m_opt.com));
    if (!m_opt.port.empty()) {
        m_overlay->Override(prof::kSecProtocol, prof::kKeyCom, "1");
        m_overlay->Override(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", m_opt.port);
    }
    if (m_opt.command == "kal3")
        m_overlay->Override(prof::kSecIntern, prof::kKeyOdTransPath, m_opt.dir);
    m_services = std::make_unique<CServices>(CServices { *m_overlay, m_strings, m_ui, m_clock, programDir });
    m_core = std::make_unique<CSetupAppCore>(*m_services, TermiosSerialBackend::Factory());
    return true;
}

int CtlApp::Run(int argc, char** argv)
{
    std::string error;
    if (!ParseArgs(argc, argv, error))
        return Usage(error);
    if (m_opt.help) {
        PrintHelp();
        return kExitOk;
    }
    if (m_opt.command.empty())
        return Usage("no command given");
    m_ui.SetAnswerYes(m_opt.yes);
    return Dispatch();
}

int CtlApp::Dispatch()
{
    const std::string& c = m_opt.command;
    const std::size_t n = m_opt.args.size();
    struct Shape {
        const char* name;
        std::size_t min;
        std::size_t max;
    };
    static const Shape kShapes[] = {
        { "new", 1, 1 },
        { "show", 1, 1 },
        { "dump", 1, 1 },
        { "print", 1, 1 },
        { "set", 2, 1000 },
        { "compute", 1, 1 },
        { "table-export", 2, 2 },
        { "kal3", 1, 1 },
        { "send", 1, 1 },
        { "receive", 1, 1 },
        { "read", 1, 1 },
        { "write", 2, 2 },
        { "read-long", 1, 1 },
        { "write-long", 2, 2 },
        { "online", 0, 0 },
        { "state", 0, 0 },
        { "simulate", 1, 1 },
        { "trim", 0, 0 },
        { "ports", 0, 0 },
        { "check-port", 0, 0 },
        { "diff", 1, 2 },
        { "batch", 1, 1 },
        { "loopcheck", 0, 1 },
    };
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        if (c == s.name)
            shape = &s;
    if (!shape)
        return Usage("unknown command " + c);
    if (n < shape->min || n > shape->max)
        return Usage("wrong number of arguments for " + c);
    if (c == "kal3" && m_opt.dir.empty())
        return Usage("kal3 needs --dir DIR");
    if (c == "print" && m_opt.output.empty())
        return Usage("print needs -o OUT.pdf");
    if (!m_opt.paper.empty() && (c != "print" || (m_opt.paper != "A4" && m_opt.paper != "Letter")))
        return Usage(c != "print" ? "--paper goes with print" : "paper must be A4 or Letter");
    if (c == "show" && !m_opt.pages && m_opt.lines != 60)
        return Usage("--lines goes with --pages");
    if (c == "diff" && (n == 2) == m_opt.device)
        return Usage("diff needs two files, or one file and --device");
    if (m_opt.device && c != "diff")
        return Usage("--device goes with diff");
    if (c == "loopcheck") {
        if (m_opt.output.empty())
            return Usage("loopcheck needs -o CERT.pdf");
        if (m_opt.loopInteractive && !m_opt.loopReadings.empty())
            return Usage("--readings and --interactive exclude each other");
        if (!m_opt.loopUnit.empty() && m_opt.loopUnit != "mA" && m_opt.loopUnit != "percent"
            && m_opt.loopUnit != "process")
            return Usage("unit must be mA, percent or process");
    } else if (m_opt.loopInteractive || m_opt.loopAsLeft || !m_opt.loopPoints.empty()
        || !m_opt.loopTolerance.empty() || !m_opt.loopReadings.empty() || !m_opt.loopUnit.empty())
        return Usage(
            "--points, --tolerance, --unit, --readings, --interactive and --as-left go with loopcheck");
    if (m_opt.json && c != "diff" && c != "batch" && c != "ports" && c != "check-port" && c != "loopcheck")
        return Usage("--json goes with diff, batch, ports, check-port and loopcheck");
    if (m_opt.watch && (c != "ports" || m_opt.json))
        return Usage("--watch goes with ports, without --json");
    if (c == "batch" && (m_opt.com > 0 || !m_opt.port.empty()))
        return Usage("batch takes its ports from the plan");
    if (!m_opt.csv.empty() && c != "online")
        return Usage("--csv goes with online");

    if (!Start())
        return kExitFailed;

    if (c == "set")
        return SetCommand(*this).Run();
    if (c == "diff")
        return DiffCommand(*this).Run();
    if (c == "batch")
        return BatchCommand(*this).Run();
    if (c == "loopcheck")
        return LoopCheckCommand(*this).Run();
    if (c == "ports")
        return PortCommands(*this).Ports();
    if (c == "check-port")
        return PortCommands(*this).CheckPort();
    FileCommands files(*this);
    if (c == "new")
        return files.New();
    if (c == "show")
        return files.Show();
    if (c == "dump")
        return files.Dump();
    if (c == "print")
        return files.Print();
    if (c == "compute")
        return files.Compute();
    if (c == "table-export")
        return files.TableExport();
    DeviceCommands device(*this);
    if (c == "kal3")
        return device.Kal3();
    if (c == "send")
        return device.Send();
    if (c == "receive")
        return device.Receive();
    if (c == "read" || c == "read-long")
        return device.Read(c == "read-long");
    if (c == "write" || c == "write-long")
        return device.Write(c == "write-long");
    if (c == "online")
        return device.Online();
    if (c == "state")
        return device.State();
    if (c == "simulate")
        return device.Simulate();
    return device.Trim();
}
