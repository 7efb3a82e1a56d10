/*
 * Maps windows to pages of the user manual and turns F1 into a call that shows the page. PageOf
 * walks a widget's parent chain and takes the first table entry that matches a widget's class name
 * or object name. PagePath resolves a page next to the manual's index.html. KeyFilter, installed
 * as an event filter, catches F1 outside the main frame and passes the window in front to a
 * callback, which can use PageOf and PagePath to find the file.
 */
#include "app/HelpPages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace HelpPages {

const std::vector<Entry>& Table()
{
    // Built once on the first call; since Find returns the first matching entry, an earlier entry
    // wins over a later one with the same key.
    static const std::vector<Entry> table = {
        { "CMainFrame", kContents },
        { "CAboutDlg", kContents },
        { "CPadFrame", "setup.html" },
        { "OrSetup_View", "setup.html" },
        { "QFileDialog", "setup.html" },
        { "CAccessChoiceDlg", "start.html" },
        { "CPasswordDlg", "start.html" },
        { "CChangePasswordDlg", "start.html" },
        { "CEingangDlg", "eingang.html" },
        { "CAusgangDlg", "ausgang.html" },
        { "CTagNrDlg", "messstelle.html" },
        { "CDateiInfoSheet", "dateiinfo.html" },
        { "CKundLinDlg", "kundenlinearisierung.html" },
        { "CKundLinFehlerDlg", "kundenlinearisierung.html" },
        { "CKundLinFuellenDlg", "kundenlinearisierung.html" },
        { "CKennlinieDlg", "kundenlinearisierung.html" },
        { "CKundLinKoeffDlg", "kundenlinearisierung.html" },
        { "CCompareDlg", "vergleichen.html" },
        { "CLibraryOpenDlg", "bibliothek.html" },
        { "CLibrarySaveDlg", "bibliothek.html" },
        { "CLibraryDirDlg", "bibliothek.html" },
        { "QPrintDialog", "drucken.html" },
        { "CPrintSetupDlg", "drucken.html" },
        { "QPrintPreviewDialog", "drucken.html" },
        { "CStdEinstDlg", "einstellungen.html" },
        { "ConnectDlg", "verbinden.html" },
        { "CTransferDlg", "uebertragung.html" },
        { "COnlineDlg", "online.html" },
        { "CDeviceStatusDlg", "online.html" },
        { "CSimulationDlg", "simulation.html" },
        { "CAbgleichDlg", "abgleich.html" },
        { "CLoopCheckDlg", "schleifenpruefung.html" },
        { "CServiceDlg", "service.html" },
        { "CValuePromptDlg", "service.html" },
        { "CCountdownDlg", "service.html" },
        { "CServiceResultDlg", "service.html" },
        { "CLiveReadingDlg", "service.html" },
    };
    return table;
}

namespace {

const char* Find(const QWidget* w)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    const QString name = w->objectName();
    for (const Entry& e : Table()) {
        const QString key = QString::fromLatin1(e.window);
        // A widget matches by its class name, or by a non-empty object name; an empty object name
        // never matches.
        if (key == cls || (!name.isEmpty() && key == name))
            return e.page;
    }
    return nullptr;
}

} // namespace

QString PageOf(const QWidget* widget)
{
    // Looks at the widget first and then at each parent, so a message box whose parent is a
    // CEingangDlg gives "eingang.html".
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const char* page = Find(w))
            return QString::fromLatin1(page);
    // When no widget in the chain is in the table, the contents page is shown.
    return QString::fromLatin1(kContents);
}

QString PagePath(const QString& helpFile, const QString& page)
{
    const QFileInfo help(helpFile);
    // Only a help file named index.html, in any letter case, counts as a manual folder; any other
    // help file is returned as it is.
    if (help.fileName().compare(QLatin1String(kContents), Qt::CaseInsensitive) != 0)
        return helpFile;
    const QString path = help.dir().filePath(page);
    // e.g. "/usr/share/doc/manual/index.html" with "setup.html" gives
    // "/usr/share/doc/manual/setup.html" when that file exists, otherwise the index itself.
    return QFileInfo(path).isFile() ? path : helpFile;
}

KeyFilter::KeyFilter(const QWidget* mainFrame, std::function<void(QWidget*)> show, QObject* parent)
    : QObject(parent)
    , m_mainFrame(mainFrame)
    , m_show(std::move(show))
{
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets every other event reach its target as usual.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare F1, or one with the keypad flag, counts; Shift+F1 and other combinations pass
    // through.
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target)
        return false;
    // A modal dialog that is up takes precedence over the window of the widget that got the key.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = target->window();
    // The main frame's F1 passes through to its own help shortcut.
    if (window == m_mainFrame)
        return false;
    // The focus widget's page, so a dialog inside a dialog answers for itself.
    QWidget* focus = QApplication::focusWidget();
    m_show(focus && focus->window() == window ? focus : window);
    return true;
}

} // namespace HelpPages
