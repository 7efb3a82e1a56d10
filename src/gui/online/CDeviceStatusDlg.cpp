/*
 * Shows the device state by polling on a single-shot timer. The constructor wires the session's
 * ended and line-lost handlers, builds the big state label, the activity label, the lost-line bar
 * and a Close button, then starts the timer only if `m_state.Start` succeeds. Each tick stops the
 * timer and hands one turn to `online::PollTurn`, whose callback advances `m_state` and shows its
 * text. When a turn stops polling, an open or lost line shows the lost-line bar; otherwise the
 * dialog closes. Reconnect restarts `m_state` and the timer, and the destructor clears the
 * handlers, which capture `this`.
 */
#include "online/CDeviceStatusDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "app/CDeviceSession.h"
#include "online/CLostLineBar.h"
#include "online/OnlineText.h"

using online::Txt;

namespace {
enum : unsigned { IDS_TITLE = 22402, IDS_CLOSE = 22407 };
}

CDeviceStatusDlg::CDeviceStatusDlg(
    CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_pSession(std::move(session))
{
    // The connection ends (or the program quits): the window closes.
    m_pSession->SetEndedHandler([this] {
        // Stopping the timer first means no tick can run after the session has ended.
        m_timer.stop();
        QDialog::reject();
    });
    m_pSession->SetLineLostHandler([this] { OnLineLost(); });

    setWindowTitle(Txt(services, IDS_TITLE));
    auto* grid = new QGridLayout(this);
    m_text = new QLabel(QStringLiteral("? ? ?"), this);
    m_text->setFont(online::BigFont(37));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(Txt(services, 22132)));
    m_text->setAccessibleName(windowTitle());
    m_activity = new QLabel(this);
    m_activity->setFixedWidth(m_activity->fontMetrics().horizontalAdvance(QStringLiteral("@@")));
    grid->addWidget(m_text, 0, 0);
    grid->addWidget(m_activity, 0, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Txt(services, IDS_CLOSE), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_lostBar = new CLostLineBar(services, this);
    connect(m_lostBar, &CLostLineBar::Reconnect, this, &CDeviceStatusDlg::Reconnect);
    grid->addWidget(m_lostBar, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 2);

    // Single-shot, so nothing repeats unless the timer is started again; OnTick stops it on entry.
    m_timer.setSingleShot(true);
    m_timer.setInterval(static_cast<int>(CGeraeteZustand::kPeriodMs));
    connect(&m_timer, &QTimer::timeout, this, &CDeviceStatusDlg::OnTick);
    // Words 14 and 15 first; without them no reading is started.
    if (m_state.Start(m_pSession->Access()))
        m_timer.start();
}

CDeviceStatusDlg::~CDeviceStatusDlg()
{
    m_timer.stop();
    // Both handlers capture `this`, so they are cleared before the dialog goes.
    m_pSession->SetEndedHandler(nullptr);
    m_pSession->SetLineLostHandler(nullptr);
}

void CDeviceStatusDlg::OnTick()
{
    m_timer.stop();
    // If `Start` failed, `m_state` was never started and a tick does nothing.
    if (!m_state.IsStarted())
        return;
    // The callback returns false when `m_state` reports `Ended`, ending the polling. A text id of
    // zero leaves the shown text as it was.
    const bool polling = online::PollTurn(*m_pSession, m_timer, *m_activity, [this] {
        if (m_state.OnTick(m_pSession->Access()) == CGeraeteZustand::Tick::Ended)
            return false;
        if (m_state.GetTextId())
            m_text->setText(Txt(m_services, m_state.GetTextId()));
        return true;
    });
    if (polling)
        return;
    // The turn stopped polling. If the session is still open or the line is lost, the window stays
    // with the lost-line bar; otherwise it closes.
    if (m_pSession->IsOpen() || m_pSession->IsLineLost())
        OnLineLost();
    else
        reject();
}

void CDeviceStatusDlg::OnLineLost()
{
    m_timer.stop();
    m_activity->clear();
    m_lostBar->ShowLost(QString::fromStdString(m_pSession->NoConnectionText()));
}

void CDeviceStatusDlg::Reconnect()
{
    // A failed reconnect leaves the lost-line bar shown. If `Start` fails after a successful
    // reconnect, the dialog returns to the lost state without starting the timer.
    if (!m_pSession->Reconnect())
        return;
    m_lostBar->hide();
    if (!m_state.Start(m_pSession->Access())) {
        OnLineLost();
        return;
    }
    m_timer.start();
}

QString CDeviceStatusDlg::StateText() const
{
    return m_text->text();
}
