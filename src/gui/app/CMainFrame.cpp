#include "app/CMainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include "app/CommandActions.h"
#include "app/ShellTexts.h"
#include "app/WindowPlacement.h"
#include "base/ProfileKeys.h"
#include "platform/LanguageModule.h"

namespace {
constexpr unsigned kIdToolbar = 59392;
constexpr unsigned kIdStatusBar = 59393;
} // namespace

CMainFrame::CMainFrame(const LanguageModule& module, CServices& services, QWidget* parent)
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

    m_actions = std::make_unique<CommandActions>(module, m_commands, this);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("documents"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    m_toolbar = addToolBar(QString());
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setIconSize(QSize(16, 16));

    m_accessPane = new QLabel(this);
    m_accessPane->setObjectName(QStringLiteral("accessPane"));
    m_accessPane->setAccessibleName(ModuleString(services, IDS_PANE_ACCESS));
    m_accessPane->setMinimumWidth(140);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setAccessibleName(ModuleString(services, IDS_PANE_MESSAGE));
    statusBar()->addPermanentWidget(m_accessPane);
    // The message pane has no widget of its own: screen readers get its text here.
    connect(statusBar(), &QStatusBar::messageChanged, this,
        [this](const QString& text) { statusBar()->setAccessibleDescription(text); });
    m_toolbar->setWindowTitle(m_actions->Action(kIdToolbar)->toolTip());

    m_commands.Register(
        kIdToolbar, [this] { m_toolbar->setVisible(!m_toolbar->isVisible()); },
        [this](CommandState& s) { s.checked = m_toolbar->isVisible(); });
    m_commands.Register(
        kIdStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](CommandState& s) { s.checked = statusBar()->isVisible(); });

    SetNoDocumentUI();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::ShowResource(unsigned id)
{
    m_menuResource = id;
    m_actions->BuildMenu(id, *menuBar());
    m_actions->BuildToolbar(id, *m_toolbar);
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

void CMainFrame::UpdateCommands()
{
    m_actions->UpdateAll();
}

void CMainFrame::RestorePlacement(int showCmd)
{
    const auto placement
        = WindowPlacement::Parse(m_services.profile.GetString(prof::kSecSettings, prof::kKeyWindowPos, ""));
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
    const bool visible = isVisible();
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    // A window that never showed (automation run) keeps the stored placement.
    if (visible)
        SavePlacement();
    event->accept();
}

bool CMainFrame::IsSetupFile(const QString& path)
{
    return path.endsWith(QLatin1String(".736"), Qt::CaseInsensitive);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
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
        any = true;
        if (m_dropHandler)
            m_dropHandler(url.toLocalFile());
    }
    return any;
}
