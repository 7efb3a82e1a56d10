#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ConsoleInteraction.h"
#include "OverlayProfile.h"
#include "app/CSetupAppCore.h"
#include "base/Services.h"
#include "base/StringTable.h"
#include "platform/LanguageModule.h"
#include "platform/SystemClock.h"

// Exit codes of k11ctl.
enum CtlExit : int {
    kExitOk = 0,
    kExitFailed = 1, // the device or a file failed
    kExitRefused = 2, // refused input or wrong usage
};

// A refusal of the command line: the module's text id and the values that
// take its placeholders in turn.
struct UsageError {
    unsigned id = 0;
    std::vector<std::string> args;
};

// What the command line asked for.
struct CtlOptions {
    std::string command;
    std::vector<std::string> args;
    std::string output; // -o
    std::string profileDir; // --profile-dir or K11_PROFILE_DIR
    std::string port; // --port
    int com = -1; // --com
    int lines = 60; // --lines
    bool pages = false; // --pages
    int count = -1; // --count
    std::string dir; // --dir
    std::string paper; // --paper
    bool yes = false; // --yes
    int seconds = -1; // --seconds
    bool apply = false; // --apply
    bool json = false; // --json
    bool watch = false; // --watch
    bool device = false; // --device
    std::string csv; // --csv
    // --t4, --t20, --shift: trim positions; unset when absent.
    bool hasT4 = false, hasT20 = false, hasShift = false;
    int t4 = 0, t20 = 0, shift = 0;
    bool help = false;
    std::string lang; // --lang: "de" or "en" for this run, else the settings' language
    // loopcheck: --points, --tolerance, --readings, --unit, --interactive, --as-left
    std::string loopPoints, loopTolerance, loopReadings, loopUnit;
    bool loopInteractive = false, loopAsLeft = false;
};

// The command-line program: reads the options, starts as the desktop program
// does (language module, settings location and defaults, application layer)
// and runs one subcommand on the application layer.
class CtlApp {
public:
    CtlApp();
    ~CtlApp();
    CtlApp(const CtlApp&) = delete;
    CtlApp& operator=(const CtlApp&) = delete;

    int Run(int argc, char** argv);

    CServices& Services() { return *m_services; }
    // The application layer this run works on (after the start-up).
    CSetupAppCore& Core() { return *m_core; }
    const CtlOptions& Options() const { return m_opt; }
    ConsoleInteraction& Ui() { return m_ui; }

    // A usage error: the text on stderr, then the hint at --help; exit code 2.
    static int Usage(const std::string& text);
    // A usage error by the module's text id, shown as "[id] text"; args take
    // the text's placeholders in turn.
    static int Usage(unsigned id, const std::vector<std::string>& args = {});
    static int Usage(const UsageError& error);
    // A text of the running program's module (empty when none could be loaded).
    static std::string Text(unsigned id);
    // Decimal or 0x-hexadecimal integer within [lo, hi].
    static bool ParseInteger(const std::string& text, long long lo, long long hi, long long& value);
    // A number as an edit control reads it: the whole text, decimal point.
    static bool ParseNumber(const std::string& text, double& value);
    static void PrintHelp();

private:
    bool ParseArgs(int argc, char** argv, UsageError& error);
    // The start-up's choice of settings and language module, once per run.
    bool LoadLanguage();
    bool Start();
    int Dispatch();

    CtlOptions m_opt;
    bool m_languageTried = false;
    ConsoleInteraction m_ui;
    StringTable m_strings;
    LanguageModule m_module;
    SystemClock m_clock;
    std::unique_ptr<Profile> m_profile;
    std::unique_ptr<OverlayProfile> m_overlay;
    std::unique_ptr<CServices> m_services;
    std::unique_ptr<CSetupAppCore> m_core;
};
