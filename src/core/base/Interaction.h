#pragma once

#include <deque>
#include <string>
#include <vector>

// Message box styles and answers, numbered as the program has always used them.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_TYPEMASK = 0x0F,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Everything the core asks of the person in front of the program: messages,
// questions, the wait cursor and the progress of long work. Long work is
// driven step by step by the front end; the core never runs an event loop.
// Desktop, command line, automation and tests each have their own.
class Interaction {
public:
    virtual ~Interaction() = default;

    // The framework's message box: always shown, even in silent mode.
    virtual int MessageBox(const std::string& text, unsigned type, unsigned helpId = 0) = 0;

    // A message box under its own caption (the framework's box otherwise
    // shows the program's title); always shown, like MessageBox.
    virtual int CaptionedMessageBox(const std::string& caption, const std::string& text, unsigned type)
    {
        (void)caption;
        return MessageBox(text, type);
    }

    // The program's message box. In silent mode boxes without a cancel choice
    // (bit 0 of type clear) are not shown and answer IDOK.
    int AppMessageBox(const std::string& text, unsigned type = MB_OK, unsigned helpId = 0)
    {
        if (m_silent && (type & 1u) == 0)
            return IDOK;
        return MessageBox(text, type, helpId);
    }

    // The program's message box with a picture below the text (a file or
    // resource path the desktop can show) and its caption; front ends
    // without pictures show the text alone.
    virtual int PictureMessageBox(
        const std::string& text, const std::string& picture, const std::string& caption, unsigned type)
    {
        (void)picture;
        (void)caption;
        return AppMessageBox(text, type);
    }

    void SetSilent(bool silent) { m_silent = silent; }
    bool IsSilent() const { return m_silent; }

    virtual void BeginWaitCursor() { }
    virtual void EndWaitCursor() { }

    // Progress of a whole-setup transfer: opened with its title, then the
    // percentage after every word, closed at the end. A cancel request made
    // meanwhile is polled between transfer units.
    virtual void BeginProgress(const std::string& /*title*/) { }
    virtual void SetProgress(int /*percent*/) { }
    virtual void EndProgress() { }
    virtual bool CancelRequested() { return false; }

private:
    bool m_silent = false;
};

// Interaction for tests: remembers every message and answers from a script
// (IDOK, or IDYES for questions, when the script is empty).
class RecordingInteraction : public Interaction {
public:
    struct Shown {
        std::string text;
        unsigned type;
        std::string caption = {}; // empty: the program's title
        std::string picture = {}; // with its caption, for a message with a picture
        std::string pictureCaption = {};
    };

    int CaptionedMessageBox(const std::string& caption, const std::string& text, unsigned type) override
    {
        const std::size_t before = m_shown.size();
        const int answer = MessageBox(text, type);
        if (m_shown.size() > before)
            m_shown.back().caption = caption;
        return answer;
    }

    int PictureMessageBox(const std::string& text, const std::string& picture, const std::string& caption,
        unsigned type) override
    {
        const std::size_t before = m_shown.size();
        const int answer = Interaction::PictureMessageBox(text, picture, caption, type);
        if (m_shown.size() > before) {
            m_shown.back().picture = picture;
            m_shown.back().pictureCaption = caption;
        }
        return answer;
    }

    int MessageBox(const std::string& text, unsigned type, unsigned /*helpId*/ = 0) override
    {
        m_shown.push_back({ text, type });
        if (!m_answers.empty()) {
            int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        unsigned kind = type & MB_TYPEMASK;
        return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDYES : IDOK;
    }

    void Answer(int answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& Messages() const { return m_shown; }
    std::string LastText() const { return m_shown.empty() ? std::string() : m_shown.back().text; }
    void Clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<int> m_answers;
};
