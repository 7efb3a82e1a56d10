/*
 * Signals only raise a flag, and CancelRequested turns a raised flag into a pending cancel, so
 * that the next question box is answered as if --yes were given. MessageBox prints each text to
 * stderr along with the answer it chose. Progress on a terminal is one line that rewrites itself
 * with a carriage return, while a redirected stderr gets one line per tenth. A box shown during
 * progress first ends the counting line, so its text starts on a line of its own.
 */
#include "ConsoleInteraction.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Shared between the handler and the polling methods; volatile sig_atomic_t lets the handler's
// write be seen by code that reads it outside the handler.
volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

void ConsoleInteraction::InstallInterruptHandler()
{
    struct sigaction sa { };
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool ConsoleInteraction::Interrupted()
{
    return g_interrupted != 0;
}

void ConsoleInteraction::BeginProgress(const std::string& title)
{
    m_bProgress = true;
    m_nPercent = -1;
    std::fprintf(stderr, "%s\n", title.c_str());
    std::fflush(stderr);
}

void ConsoleInteraction::SetProgress(int percent)
{
    if (percent == m_nPercent)
        return;
    // A terminal gets one line that counts up; a log gets a line per tenth.
    const bool tty = ::isatty(2) == 1;
    // Off a terminal, from 43 a 47 is skipped because both are in the forties, while 50 prints and
    // 100 always prints. The m_nPercent >= 0 test is needed because -1 / 10 is 0 in C++, which
    // would otherwise hide values 0..9 right after BeginProgress.
    if (!tty && percent / 10 == m_nPercent / 10 && percent != 100 && m_nPercent >= 0)
        return;
    m_nPercent = percent;
    std::fprintf(stderr, tty ? "\r%3d %%" : "%3d %%\n", percent);
    std::fflush(stderr);
}

void ConsoleInteraction::EndProgress()
{
    if (m_bProgress && m_nPercent >= 0 && ::isatty(2) == 1)
        std::fputc('\n', stderr);
    m_bProgress = false;
    m_nPercent = -1;
    std::fflush(stderr);
}

int ConsoleInteraction::Answer(unsigned type, bool yes)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return yes ? IDOK : IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return yes ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
        return yes ? IDYES : IDCANCEL;
    case MB_YESNO:
        return yes ? IDYES : IDNO;
    case MB_RETRYCANCEL:
        return yes ? IDRETRY : IDCANCEL;
    default:
        return IDOK;
    }
}

int ConsoleInteraction::MessageBox(const std::string& text, unsigned type, unsigned /*helpId*/)
{
    m_bShown = true;
    if (m_bProgress && m_nPercent >= 0 && ::isatty(2) == 1) {
        std::fputc('\n', stderr);
        m_nPercent = -1;
    }
    std::string out = text;
    while (!out.empty() && out.front() == '\n')
        out.erase(out.begin());
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    const unsigned kind = type & MB_TYPEMASK;
    // A cancel left pending by Ctrl-C answers the next question yes, as a confirmation; a plain OK
    // box neither uses the cancel nor clears it.
    const int answer = Answer(type, m_bYes || (m_bCancelPending && kind != MB_OK));
    if (kind != MB_OK)
        m_bCancelPending = false;
    std::fprintf(stderr, "%s\n", out.c_str());
    if (kind != MB_OK) {
        const char* name = answer == IDYES ? "yes"
            : answer == IDNO               ? "no"
            : answer == IDRETRY            ? "retry"
            : answer == IDABORT            ? "abort"
            : answer == IDCANCEL           ? "cancel"
                                           : "ok";
        std::fprintf(stderr, "-> %s\n", name);
    }
    std::fflush(stderr);
    return answer;
}

bool ConsoleInteraction::CancelRequested()
{
    if (g_interrupted == 0)
        return false;
    g_interrupted = 0;
    m_bCancelPending = true;
    return true;
}
