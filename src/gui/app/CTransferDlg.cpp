#include "app/CTransferDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CTransferRun.h"
#include "app/ShellTexts.h"
#include "ui/CPercentBar.h"

CTransferDlg::CTransferDlg(CServices& services, CTransferRun& run, const QString& startTitle,
    const QString& runTitle, QWidget* parent)
    : QDialog(parent)
    , m_run(run)
    , m_runTitle(runTitle)
{
    setWindowTitle(startTitle);
    m_status = new QLabel(startTitle, this);
    m_status->setObjectName(QStringLiteral("status"));
    CPercentBar::InstallAccessibility();
    m_bar = new CPercentBar(this);
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setAccessibleName(ModuleString(services, IDS_PROGRESS_NAME));
    m_bar->Setup(100);
    m_bar->setMinimumWidth(300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_start = buttons->addButton(ModuleString(services, IDS_TRANSFER_START), QDialogButtonBox::ActionRole);
    m_start->setObjectName(QStringLiteral("start"));
    connect(m_start, &QPushButton::clicked, this, &CTransferDlg::OnStart);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTransferDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);

    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CTransferDlg::OnTick);
    // The transfer starts without user action.
    QTimer::singleShot(0, this, &CTransferDlg::OnStart);
}

CTransferDlg::~CTransferDlg() = default;

void CTransferDlg::OnStart()
{
    if (m_running || result() != 0 || !m_run.IsRunning())
        return;
    m_running = true;
    m_start->setEnabled(false);
    m_status->setText(m_runTitle);
    m_sinceRepaint.start();
    m_timer->start();
}

void CTransferDlg::OnTick()
{
    // The progress display lets events run inside a step: no step in a step.
    if (m_inStep)
        return;
    m_inStep = true;
    const bool more = m_run.Step();
    m_inStep = false;
    if (more)
        return;
    m_timer->stop();
    m_running = false;
    accept();
}

void CTransferDlg::Begin(const std::string& /*title*/) { }

void CTransferDlg::Set(int percent)
{
    m_bar->SetPos(percent);
    // Within a block the core reports every word: let the window repaint and
    // take a Cancel click now and then (the busy rules refuse anything else).
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() >= 40) {
        m_sinceRepaint.restart();
        QApplication::processEvents();
    }
}

void CTransferDlg::End() { }

void CTransferDlg::reject()
{
    if (!m_running) {
        QDialog::reject();
        return;
    }
    // Asked between steps; a block in progress is completed first.
    m_run.Cancel();
}
