#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Which page of the user manual belongs to which window. F1 in a dialog or
// window opens the page of the nearest window in its parent chain that the
// table names (a message box shows its dialog's page); the main frame and
// anything unnamed open the contents.
namespace HelpPages {

struct Entry {
    // Class name, or object name of a window without a class of its own.
    const char* window;
    const char* page;
};

inline constexpr const char* kContents = "index.html";

const std::vector<Entry>& Table();
QString PageOf(const QWidget* widget);

// The manual's page for a help file: for a manual folder (index.html inside)
// the page itself when it is there, otherwise the help file as found.
QString PagePath(const QString& helpFile, const QString& page);

// F1 in any window other than the main frame (whose own shortcut runs the
// help command) calls show with the window in front; the key is taken.
class KeyFilter : public QObject {
public:
    KeyFilter(const QWidget* mainFrame, std::function<void(QWidget*)> show, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* m_mainFrame;
    std::function<void(QWidget*)> m_show;
};

} // namespace HelpPages
