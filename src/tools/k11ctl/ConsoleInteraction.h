#pragma once

#include <string>

#include "base/Interaction.h"

// Message boxes of the command line: every text goes to stderr as one block;
// questions are answered without asking, yes/OK/retry with --yes, else the
// answer that stops (no, cancel, abort).
class ConsoleInteraction : public Interaction {
public:
    explicit ConsoleInteraction(bool answerYes = false)
        : m_bYes(answerYes)
    {
    }

    int MessageBox(const std::string& text, unsigned type, unsigned helpId = 0) override;
    // Transfer progress as a percentage line on stderr; Ctrl-C asks to cancel.
    void BeginProgress(const std::string& title) override;
    void SetProgress(int percent) override;
    void EndProgress() override;
    // Ctrl-C is the request; the confirmation that follows is answered yes.
    bool CancelRequested() override;

    // Ctrl-C (and SIGTERM) only set a flag that transfers and loops poll.
    static void InstallInterruptHandler();
    static bool Interrupted();
    void SetAnswerYes(bool yes) { m_bYes = yes; }
    // True once a message was shown.
    bool HasShown() const { return m_bShown; }

    // Answer given to a box of this type.
    static int Answer(unsigned type, bool yes);

private:
    bool m_bYes;
    bool m_bShown = false;
    int m_nPercent = -1;
    bool m_bProgress = false;
    bool m_bCancelPending = false;
};
