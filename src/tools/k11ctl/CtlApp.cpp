/*
 * Runs the command line. Run parses the arguments and answers --help, then hands over to Dispatch.
 * Dispatch checks each command's argument count and its option combinations before Start builds
 * the settings overlay, the services and the application core that the command objects use.
 * Refusals go through Usage, which prints the text prefixed by its id and returns kExitRefused.
 * Texts come from the language module that LoadLanguage loads once. The static Text reaches that
 * module through s_app, so Run must set s_app before any refusal is printed.
 */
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
#include "app/LanguageChoice.h"
#include "base/ProfileKeys.h"
#include "base/StrictNumber.h"
#include "model/CSetupFieldTable.h"
#include "model/MessageFormat.h"
#include "platform/LanguageStartup.h"
#include "platform/ProgramDir.h"
#include "platform/TermiosSerialBackend.h"

namespace {

// Texts of the module: the help, the hint after a refusal and the refusals
// of the command line.
constexpr unsigned IDS_HELP = 26701;
constexpr unsigned IDS_TRY_HELP = 26702;
constexpr unsigned IDS_HELP_KEYS = 26703; // "Keys of set:", the rows' keys follow
constexpr unsigned IDS_HELP_AFTER_KEYS = 26704;
constexpr unsigned IDS_NEEDS_VALUE = 26710;
constexpr unsigned IDS_UNKNOWN_OPTION = 26711;
constexpr unsigned IDS_INVALID_VALUE = 26712;
constexpr unsigned IDS_COM_AND_PORT = 26713;
constexpr unsigned IDS_NO_COMMAND = 26714;
constexpr unsigned IDS_UNKNOWN_COMMAND = 26715;
constexpr unsigned IDS_ARGUMENT_COUNT = 26716;
constexpr unsigned IDS_KAL3_DIR = 26717;
constexpr unsigned IDS_PRINT_OUTPUT = 26718;
constexpr unsigned IDS_PAPER_WITH_PRINT = 26719;
constexpr unsigned IDS_PAPER_VALUE = 26720;
constexpr unsigned IDS_LINES_WITH_PAGES = 26721;
constexpr unsigned IDS_DIFF_ARGUMENTS = 26722;
constexpr unsigned IDS_DEVICE_WITH_DIFF = 26723;
constexpr unsigned IDS_LOOPCHECK_OUTPUT = 26724;
constexpr unsigned IDS_READINGS_INTERACTIVE = 26725;
constexpr unsigned IDS_UNIT_VALUE = 26726;
constexpr unsigned IDS_LOOPCHECK_OPTIONS = 26727;
constexpr unsigned IDS_JSON_WITH = 26728;
constexpr unsigned IDS_WATCH_WITH = 26729;
constexpr unsigned IDS_BATCH_PORTS = 26730;
constexpr unsigned IDS_CSV_WITH_ONLINE = 26731;
constexpr unsigned IDS_LANG_VALUE = 26732;

// The run whose module the refusals read.
CtlApp* s_app = nullptr;

// These are the options taking a value through the generic path below; the loopcheck options that
// take values are handled earlier and so are absent here.
bool NeedsValue(const std::string& a)
{
    return a == "-o" || a == "--output" || a == "--profile-dir" || a == "--port" || a == "--com"
        || a == "--lines" || a == "--count" || a == "--dir" || a == "--paper" || a == "--seconds"
        || a == "--t4" || a == "--t20" || a == "--shift" || a == "--csv" || a == "--lang";
}

} // namespace

CtlApp::CtlApp() = default;
CtlApp::~CtlApp() = default;

void CtlApp::PrintHelp()
{
    // The rows' keys, then the file information's, wrapped at 79 columns.
    std::string keys = Text(IDS_HELP_KEYS);
    // The heading is counted in UTF-16 units through QString rather than in bytes, so a translated
    // heading with multibyte characters does not wrap the first row early.
    std::size_t column = QString::fromStdString(keys).size();
    auto add = [&](const std::string& item) {
        // Wraps when the separating space plus the item would pass column 79. A continuation line
        // begins with one space, which is why column restarts at 1.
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
    std::fputs(Text(IDS_HELP).c_str(), stdout);
    std::fputs(keys.c_str(), stdout);
    std::fputs(Text(IDS_HELP_AFTER_KEYS).c_str(), stdout);
}

std::string CtlApp::Text(unsigned id)
{
    // Without a run or a loaded module every text is empty, so refusals still print, but with no
    // words.
    if (!s_app || !s_app->LoadLanguage())
        return {};
    const std::string* text = s_app->m_strings.Find(id);
    return text ? *text : std::string();
}

int CtlApp::Usage(const std::string& text)
{
    std::fprintf(stderr, "k11ctl: %s\n%s\n", text.c_str(), Text(IDS_TRY_HELP).c_str());
    return kExitRefused;
}

int CtlApp::Usage(unsigned id, const std::vector<std::string>& args)
{
    // The text id comes first, so that a refusal reads the same in every language.
    std::string text = Text(id);
    // Each argument is passed through FormatMessageText in order, the result of one step being the
    // text for the next.
    for (const std::string& arg : args)
        text = FormatMessageText(text, arg);
    return Usage("[" + std::to_string(id) + "] " + text);
}

int CtlApp::Usage(const UsageError& error)
{
    return Usage(error.id, error.args);
}

bool CtlApp::ParseInteger(const std::string& text, long long lo, long long hi, long long& value)
{
    // Whitespace anywhere is refused outright, since strtoll would silently skip leading blanks.
    if (text.empty() || text.find_first_of(" \t") != std::string::npos)
        return false;
    // Only a 0x or 0X prefix followed by at least one more character selects base 16, so "0x1F"
    // gives 31. A bare "0x" stays decimal, parses "0" and then fails at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // Refuses overflow (errno set), text with no digits, trailing characters and values outside
    // lo..hi; in each of these cases value is left unchanged.
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

bool CtlApp::ParseNumber(const std::string& text, double& value)
{
    return StrictNumber::Parse(text, value);
}

bool CtlApp::ParseArgs(int argc, char** argv, UsageError& error)
{
    // The environment variable gives the default settings folder, which --profile-dir below
    // overrides.
    if (const char* env = std::getenv("K11_PROFILE_DIR"))
        m_opt.profileDir = env;
    // The settings and the language first: a refusal of any other option
    // reads the module they choose.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--profile-dir" && argv[i + 1][0] != '\0')
            m_opt.profileDir = argv[i + 1];
        else if (a == "--lang" && LanguageChoice::FromCode(argv[i + 1]))
            m_opt.lang = argv[i + 1];
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            m_opt.help = true;
            continue;
        }
        // A dash followed by a digit, as in -5, counts as an argument so that negative values
        // reach the command. A lone "-" is also an argument, since it needs more than one
        // character to be an option.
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
            // Only a missing or empty value is refused here; the values themselves are stored as
            // given, and Dispatch later checks --unit.
            if (a == "--points" || a == "--tolerance" || a == "--readings" || a == "--unit") {
                if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                    error = { IDS_NEEDS_VALUE, { a } };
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
                error = { IDS_UNKNOWN_OPTION, { a } };
                return false;
            }
            if (i + 1 >= argc) {
                error = { IDS_NEEDS_VALUE, { a } };
                return false;
            }
            const std::string v = argv[++i];
            // An empty path would mean "not given": -o "" would overwrite the
            // input, --port "" would search the ports.
            if (v.empty()) {
                error = { IDS_NEEDS_VALUE, { a } };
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
            else if (a == "--lang") {
                if (!LanguageChoice::FromCode(v)) {
                    error = { IDS_LANG_VALUE, {} };
                    return false;
                }
                m_opt.lang = v;
            } else if (a == "--t4" || a == "--t20" || a == "--shift") {
                // --t4, --t20 and --shift take -255..255, in decimal or 0x hex. The has flag
                // records that the option was given, because 0 is a valid value.
                if (!ParseInteger(v, -255, 255, n)) {
                    error = { IDS_INVALID_VALUE, { a, v } };
                    return false;
                }
                (a == "--t4" ? m_opt.hasT4 : a == "--t20" ? m_opt.hasT20 : m_opt.hasShift) = true;
                (a == "--t4" ? m_opt.t4 : a == "--t20" ? m_opt.t20 : m_opt.shift) = static_cast<int>(n);
            } else if (a == "--seconds" && ParseInteger(v, 0, 1000000, n))
                m_opt.seconds = static_cast<int>(n);
            else if (!ParseInteger(v, 1, a == "--com" ? 9 : 1000000, n)) {
                error = { IDS_INVALID_VALUE, { a, v } };
                return false;
            } else if (a == "--com")
                m_opt.com = static_cast<int>(n);
            else if (a == "--lines")
                m_opt.lines = static_cast<int>(n);
            else
                m_opt.count = static_cast<int>(n);
            continue;
        }
        // The first word that is not an option is the command and every later one is an argument,
        // whatever options stand between them.
        if (m_opt.command.empty())
            m_opt.command = a;
        else
            m_opt.args.push_back(a);
    }
    // --com and --port both choose the port, so giving both is refused.
    if (!m_opt.port.empty() && m_opt.com > 0) {
        error = { IDS_COM_AND_PORT, {} };
        return false;
    }
    return true;
}

bool CtlApp::LoadLanguage()
{
    // Loads at most once per run; later calls only report whether the first attempt produced a
    // profile.
    if (m_languageTried)
        return m_profile != nullptr;
    m_languageTried = true;
    if (!m_opt.profileDir.empty()) {
        const QString dir = QString::fromStdString(m_opt.profileDir);
        // Points user-scope settings, in both native and INI format, at the chosen folder before
        // LanguageStartup reads them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    }
    LanguageStartup startup;
    // An unknown or empty language code leaves the choice of module to LanguageStartup.
    if (const LanguageChoice::Language* l = LanguageChoice::FromCode(m_opt.lang))
        startup.SetModuleOverride(l->dll);
    if (!startup.Run(GetProgramDir(), m_ui, m_module, m_strings))
        return false;
    m_profile = startup.TakeProfile();
    return true;
}

bool CtlApp::Start()
{
    if (!LoadLanguage())
        return false;
    const std::string programDir = GetProgramDir();
    // Choices made on the command line become overrides on an overlay built over the loaded
    // profile, and the services are given the overlay.
    m_overlay = std::make_unique<OverlayProfile>(*m_profile);
    if (m_opt.com > 0)
        m_overlay->Override(prof::kSecProtocol, prof::kKeyCom, std::to_string(m_opt.com));
    if (!m_opt.port.empty()) {
        // An explicit --port is presented as COM1, with COM1's path set to the given device, so
        // code that resolves COMn finds it.
        m_overlay->Override(prof::kSecProtocol, prof::kKeyCom, "1");
        m_overlay->Override(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", m_opt.port);
    }
    // For kal3 the --dir folder replaces the transfer path from the settings; Dispatch has already
    // refused kal3 without --dir.
    if (m_opt.command == "kal3")
        m_overlay->Override(prof::kSecIntern, prof::kKeyOdTransPath, m_opt.dir);
    m_services = std::make_unique<CServices>(CServices { *m_overlay, m_strings, m_ui, m_clock, programDir });
    m_core = std::make_unique<CSetupAppCore>(*m_services, TermiosSerialBackend::Factory());
    return true;
}

int CtlApp::Run(int argc, char** argv)
{
    // Set first so that Text can find this run's module for the refusals coming from ParseArgs.
    s_app = this;
    UsageError error;
    if (!ParseArgs(argc, argv, error))
        return Usage(error);
    // Help is answered before any check of the command, so --help works with or without one;
    // refusals from ParseArgs still come first.
    if (m_opt.help) {
        if (!LoadLanguage())
            return kExitFailed;
        PrintHelp();
        return kExitOk;
    }
    if (m_opt.command.empty())
        return Usage(IDS_NO_COMMAND);
    // Applied only after parsing, so --yes takes effect wherever it stands on the line.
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
    // Each command with its least and most argument count; set needs at least two, and 1000 only
    // caps its list.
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
        return Usage(IDS_UNKNOWN_COMMAND, { c });
    // For example, write with one argument gives n = 1, below its minimum of 2, and is refused
    // with the command's name.
    if (n < shape->min || n > shape->max)
        return Usage(IDS_ARGUMENT_COUNT, { c });
    if (c == "kal3" && m_opt.dir.empty())
        return Usage(IDS_KAL3_DIR);
    if (c == "print" && m_opt.output.empty())
        return Usage(IDS_PRINT_OUTPUT);
    // --paper is valid only with print, and only as A4 or Letter; the text chosen tells which of
    // the two rules failed.
    if (!m_opt.paper.empty() && (c != "print" || (m_opt.paper != "A4" && m_opt.paper != "Letter")))
        return Usage(c != "print" ? IDS_PAPER_WITH_PRINT : IDS_PAPER_VALUE);
    if (c == "show" && !m_opt.pages && m_opt.lines != 60)
        return Usage(IDS_LINES_WITH_PAGES);
    // diff takes two files, or one file with --device. The test (n == 2) == device is true for two
    // files with --device and for one file without it, and both are refused.
    if (c == "diff" && (n == 2) == m_opt.device)
        return Usage(IDS_DIFF_ARGUMENTS);
    if (m_opt.device && c != "diff")
        return Usage(IDS_DEVICE_WITH_DIFF);
    if (c == "loopcheck") {
        if (m_opt.output.empty())
            return Usage(IDS_LOOPCHECK_OUTPUT);
        if (m_opt.loopInteractive && !m_opt.loopReadings.empty())
            return Usage(IDS_READINGS_INTERACTIVE);
        if (!m_opt.loopUnit.empty() && m_opt.loopUnit != "mA" && m_opt.loopUnit != "percent"
            && m_opt.loopUnit != "process")
            return Usage(IDS_UNIT_VALUE);
    } else if (m_opt.loopInteractive || m_opt.loopAsLeft || !m_opt.loopPoints.empty()
        || !m_opt.loopTolerance.empty() || !m_opt.loopReadings.empty() || !m_opt.loopUnit.empty())
        return Usage(IDS_LOOPCHECK_OPTIONS);
    // --json is allowed only with diff, batch, ports, check-port and loopcheck; --watch only with
    // ports, and never together with --json.
    if (m_opt.json && c != "diff" && c != "batch" && c != "ports" && c != "check-port" && c != "loopcheck")
        return Usage(IDS_JSON_WITH);
    if (m_opt.watch && (c != "ports" || m_opt.json))
        return Usage(IDS_WATCH_WITH);
    // batch takes its ports from the plan rows, so a port chosen for the whole run is refused.
    if (c == "batch" && (m_opt.com > 0 || !m_opt.port.empty()))
        return Usage(IDS_BATCH_PORTS);
    if (!m_opt.csv.empty() && c != "online")
        return Usage(IDS_CSV_WITH_ONLINE);

    // The overlay, services and core are built only after every check passes, so a refused command
    // line never builds them.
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
    // File commands are tried before device commands, and any command still unmatched falls
    // through to Trim, which the table leaves only for trim.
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
