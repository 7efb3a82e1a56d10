/*
 * Hosts the documents in a multi-document area, with menu, toolbar and status panes built from the
 * language module. ShowResource rebuilds menu and toolbar for a resource id and ignores a repeat.
 * Commands registered in m_commands toggle the toolbar and the status bar and report their checked
 * state. The Window menu's document list is rebuilt each time it opens, and Cascade lays visible
 * windows out diagonally. Closing asks the close handler first and saves the placement of a shown
 * window; dropped setup files go to the drop handler.
 */
#include "app/CMainFrame.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app/CommandActions.h"
#include "app/ShellTexts.h"
#include "app/WindowPlacement.h"
#include "base/ProfileKeys.h"
#include "platform/LanguageModule.h"

namespace {
// Command ids of the toolbar and status bar toggles.
constexpr unsigned kIdToolbar = 59392;
constexpr unsigned kIdStatusBar = 59393;
} // namespace

CMainFrame::CMainFrame(
    const LanguageModule& module, CServices& services, QWidget* parent, unsigned firstResource)
    : QMainWindow(parent)
    , m_module(module)
    , m_services(services)
{
    setObjectName(QStringLiteral("QSENTO_K11PT_WNDCLASS"));
    setAcceptDrops(true);
    // The main frame's icon (resource 1004, like its menu); the application icon otherwise.
    QString icon = module.IconPath(kNoDocumentResource);
    if (icon.isEmpty())
        icon = module.IconPath(2);
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    // The actions are built from the module and dispatch through m_commands, which the Register
    // calls below fill.
    m_actions = std::make_unique<CommandActions>(module, m_commands, this);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("documents"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Ctrl+F6 and Ctrl+Shift+F6 go round the windows in the order they were opened.
    m_mdi->setActivationOrder(QMdiArea::CreationOrder);
    setCentralWidget(m_mdi);
    // Actions added to the frame make these shortcuts work wherever the focus is in the window.
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    connect(next, &QAction::triggered, m_mdi, &QMdiArea::activateNextSubWindow);
    auto* previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    connect(previous, &QAction::triggered, m_mdi, &QMdiArea::activatePreviousSubWindow);
    addActions({ next, previous });

    m_toolbar = addToolBar(QString());
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setIconSize(QSize(16, 16));

    m_accessPane = new QLabel(this);
    m_accessPane->setObjectName(QStringLiteral("accessPane"));
    m_accessPane->setAccessibleName(ModuleString(services, IDS_PANE_ACCESS));
    m_accessPane->setMinimumWidth(140);
    m_portPane = new QLabel(this);
    m_portPane->setObjectName(QStringLiteral("portPane"));
    m_portPane->setAccessibleName(ModuleString(services, IDS_PANE_PORT));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setAccessibleName(ModuleString(services, IDS_PANE_MESSAGE));
    statusBar()->addPermanentWidget(m_portPane);
    statusBar()->addPermanentWidget(m_accessPane);
    // The message pane has no widget of its own: screen readers get its text here.
    connect(statusBar(), &QStatusBar::messageChanged, this,
        [this](const QString& text) { statusBar()->setAccessibleDescription(text); });
    // The toolbar takes its title from the tooltip of its own toggle command.
    m_toolbar->setWindowTitle(m_actions->Action(kIdToolbar)->toolTip());

    // Each command pairs a handler with an updater that sets the check mark from the current
    // visibility.
    m_commands.Register(
        kIdToolbar, [this] { m_toolbar->setVisible(!m_toolbar->isVisible()); },
        [this](CommandState& s) { s.checked = m_toolbar->isVisible(); });
    m_commands.Register(
        kIdStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](CommandState& s) { s.checked = statusBar()->isVisible(); });

    // Builds the first menu and toolbar once the actions and the toolbar exist.
    ShowResource(firstResource);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::ShowResource(unsigned id)
{
    // A repeated id keeps the current menu and toolbar.
    if (id == m_menuResource)
        return;
    m_menuResource = id;
    // Entries of the previous Window menu are forgotten before the menu is rebuilt.
    m_windowList.clear();
    m_actions->BuildMenu(id, *menuBar());
    // The document list is filled each time the Window menu opens.
    if (QMenu* menu = m_actions->WindowMenu())
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::FillWindowList);
    m_actions->BuildToolbar(id, *m_toolbar);
    // Accelerators always come from the no-document resource, whichever menu is shown.
    m_actions->ApplyAccelerators(kNoDocumentResource);
}

void CMainFrame::SetNoDocumentUI()
{
    ShowResource(kNoDocumentResource);
}

void CMainFrame::SetDocumentToolbar()
{
    ShowResource(kDocumentResource);
}

void CMainFrame::SetAccessText(const QString& text)
{
    m_accessPane->setText(text);
    m_accessPane->setAccessibleDescription(text);
}

void CMainFrame::SetPortText(const QString& text, const QString& advice)
{
    m_portPane->setText(text);
    m_portPane->setToolTip(advice);
    // Screen readers get the port text with the advice on a second line, or the text alone when
    // there is no advice.
    m_portPane->setAccessibleDescription(advice.isEmpty() ? text : text + QLatin1Char('\n') + advice);
}

void CMainFrame::UpdateCommands()
{
    m_actions->UpdateAll();
}

void CMainFrame::RestorePlacement(int showCmd)
{
    const auto placement
        = WindowPlacement::Parse(m_services.profile.GetString(prof::kSecSettings, prof::kKeyWindowPos, ""));
    // Without a stored placement showCmd alone decides: 0 hides, the minimized and maximized
    // values show that way, and any other value shows normally.
    if (!placement) {
        switch (showCmd) {
        case 0:
            hide();
            break;
        case WindowPlacement::kShowMinimized:
            showMinimized();
            break;
        case WindowPlacement::kShowMaximized:
            showMaximized();
            break;
        default:
            show();
            break;
        }
        return;
    }
    placement->Apply(*this, showCmd);
}

void CMainFrame::SavePlacement()
{
    m_services.profile.WriteString(
        prof::kSecSettings, prof::kKeyWindowPos, WindowPlacement::Of(*this).Format());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Visibility is taken before the close handler runs.
    const bool visible = isVisible();
    // A handler returning false cancels the close; without a handler the close goes on.
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    // A window that never showed (automation run) keeps the stored placement.
    if (visible)
        SavePlacement();
    event->accept();
}

void CMainFrame::FillWindowList()
{
    // Entries added on the previous opening are deleted, so the list does not grow with each
    // opening.
    qDeleteAll(m_windowList);
    m_windowList.clear();
    QMenu* menu = m_actions->WindowMenu();
    if (!menu)
        return;
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowList.push_back(menu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        ++number;
        QString title = w->windowTitle();
        // "[*]" is Qt's placeholder for the modified mark and is dropped; '&' is doubled so the
        // title shows it instead of taking it as an access key.
        title.remove(QStringLiteral("[*]"));
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Numbers 1 to 9 are the access keys, as in the recent-file list.
        auto* a = menu->addAction(number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title);
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        // The guarded pointer makes the action do nothing if its window was closed in the
        // meantime.
        connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(w)] {
            if (!w)
                return;
            if (w->isMinimized())
                w->showNormal();
            m_mdi->setActiveSubWindow(w);
        });
        m_windowList.push_back(a);
    }
}

void CMainFrame::Cascade()
{
    QList<QMdiSubWindow*> windows;
    // Minimized and hidden windows stay where they are.
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (!w->isMinimized() && w->isVisible())
            windows.push_back(w);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    // Each window is the area less one step per further window, but never below two thirds of the
    // area. With 3 windows, a 900 by 600 area and a step of 24, the size is 852 by 552 and room is
    // 3.
    const QSize size(
        std::max(area.width() * 2 / 3, area.width() - step * static_cast<int>(windows.size() - 1)),
        std::max(area.height() * 2 / 3, area.height() - step * static_cast<int>(windows.size() - 1)));
    // Windows that no longer fit below the last offset start again at the top.
    const int room
        = std::max(1, std::min(area.width() - size.width(), area.height() - size.height()) / step + 1);
    int i = 0;
    for (QMdiSubWindow* w : windows) {
        // showNormal first, so a maximized window takes the new geometry.
        w->showNormal();
        // With room 3, windows sit at offsets 0, step and 2 * step, and a fourth starts again at
        // 0.
        const int offset = (i++ % room) * step;
        w->setGeometry(QRect(QPoint(offset, offset), size));
        w->raise();
    }
    // The last window, now on top, becomes active.
    m_mdi->setActiveSubWindow(windows.back());
}

bool CMainFrame::IsSetupFile(const QString& path)
{
    // Setup files are recognised only by the ".736" extension, in any letter case.
    return path.endsWith(QLatin1String(".736"), Qt::CaseInsensitive);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are ignored; one local setup file among the URLs is enough to accept.
    if (!event->mimeData()->hasUrls())
        return;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && IsSetupFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (HandleDrop(*event->mimeData()))
        event->acceptProposedAction();
}

bool CMainFrame::HandleDrop(const QMimeData& mime)
{
    if (!mime.hasUrls())
        return false;
    bool any = false;
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile() || !IsSetupFile(url.toLocalFile()))
            continue;
        // Every matching file goes to the drop handler in turn; the drop counts as handled even if
        // no handler is set.
        any = true;
        if (m_dropHandler)
            m_dropHandler(url.toLocalFile());
    }
    return any;
}
