/*
 * Runs the online measurement window over a device session it owns. The constructor starts
 * m_measuring on the session's access, shows its texts and arms a single-shot timer only if that
 * start succeeded. Each OnTick stops the timer and hands one reading to online::PollTurn, which
 * updates the labels and feeds the trend. When a turn fails or the session reports a lost line,
 * polling stops and the lost-line bar appears; its Reconnect starts the measurement again in the
 * same window. The session's handlers capture this, so the destructor clears them.
 */
#include "online/COnlineDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/CDeviceSession.h"
#include "online/CLostLineBar.h"
#include "online/COnlineTrend.h"
#include "online/OnlineText.h"

using online::Txt;

namespace {
enum : unsigned { IDS_TITLE = 22401, IDS_VALUE = 21430, IDS_CLOSE = 22407 };
}

COnlineDlg::COnlineDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_pSession(std::move(session))
    , m_measuring(services)
{
    // The connection ends (or the program quits): the window closes.
    m_pSession->SetEndedHandler([this] {
        // The timer stops before reject so that no tick runs against a closing window.
        m_timer.stop();
        QDialog::reject();
    });
    m_pSession->SetLineLostHandler([this] { OnLineLost(); });

    setWindowTitle(Txt(services, IDS_TITLE));
    auto* grid = new QGridLayout(this);
    auto* caption = new QLabel(Txt(services, IDS_VALUE), this);
    m_value = new QLabel(this);
    m_unit = new QLabel(this);
    m_activity = new QLabel(this);
    m_status = new QLabel(this);
    m_range = new QLabel(this);
    m_extra = new QLabel(this);
    const QFont big = online::BigFont(48);
    m_value->setFont(big);
    m_unit->setFont(big);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for a signed value with four digits and one decimal, so the right-aligned
    // digits do not shift the layout as the value changes.
    m_value->setMinimumWidth(m_value->fontMetrics().horizontalAdvance(QStringLiteral("-8888.8")));
    m_activity->setFixedWidth(m_activity->fontMetrics().horizontalAdvance(QStringLiteral("@@")));
    m_value->setAccessibleName(caption->text());
    m_unit->setAccessibleName(caption->text());
    grid->addWidget(caption, 0, 0, 1, 3);
    grid->addWidget(m_value, 1, 0);
    grid->addWidget(m_unit, 1, 1);
    grid->addWidget(m_activity, 1, 2);
    grid->addWidget(m_status, 2, 0, 1, 3);
    grid->addWidget(m_range, 3, 0, 1, 3);
    grid->addWidget(m_extra, 4, 0, 1, 3);
    m_lostBar = new CLostLineBar(services, this);
    connect(m_lostBar, &CLostLineBar::Reconnect, this, &COnlineDlg::Reconnect);
    grid->addWidget(m_lostBar, 6, 0, 1, 3);
    // Trend, current, statistics and log take the readings below; no exchange of their own.
    m_trend = new COnlineTrend(services, this);
    // Added after the bar but placed in row 5, so it sits above the bar in the grid.
    grid->addWidget(m_trend, 5, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Txt(services, IDS_CLOSE), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 7, 0, 1, 3);

    // With a single shot, a new tick comes only after the timer is started again; OnTick hands
    // m_timer to online::PollTurn for that.
    m_timer.setSingleShot(true);
    m_timer.setInterval(static_cast<int>(COnlineMessung::kPeriodMs));
    connect(&m_timer, &QTimer::timeout, this, &COnlineDlg::OnTick);

    // Word 0, then 17, 18, 15, 13 and 14: only a complete start polls.
    const bool started = m_measuring.Start(m_pSession->Access());
    // The texts are shown even when the start failed, with whatever m_measuring then reports.
    ShowTexts();
    m_extra->clear();
    if (started)
        m_timer.start();
}

COnlineDlg::~COnlineDlg()
{
    m_timer.stop();
    // Both handlers capture this, so they are cleared before the owned session can call into a
    // dialog that is being destroyed.
    m_pSession->SetEndedHandler(nullptr);
    m_pSession->SetLineLostHandler(nullptr);
}

void COnlineDlg::OnTick()
{
    m_timer.stop();
    // Guards against a tick after a failed start or restart.
    if (!m_measuring.IsStarted())
        return;
    // The lambda returns false when Tick fails; a false result from PollTurn means this turn did
    // not continue polling.
    const bool polling = online::PollTurn(*m_pSession, m_timer, *m_activity, [this] {
        if (!m_measuring.Tick(m_pSession->Access()))
            return false;
        // Pause holds every figure; the reading still goes to the record and log.
        if (!m_trend->IsPaused())
            ShowTexts();
        m_trend->Add(m_measuring);
        return true;
    });
    if (polling)
        return;
    // If the session is still open or its line is marked lost, the window waits for Reconnect;
    // once the session has closed, the window closes.
    if (m_pSession->IsOpen() || m_pSession->IsLineLost())
        OnLineLost();
    else
        reject();
}

void COnlineDlg::OnLineLost()
{
    m_timer.stop();
    m_activity->clear();
    m_lostBar->ShowLost(QString::fromStdString(m_pSession->NoConnectionText()));
}

void COnlineDlg::Reconnect()
{
    // If Reconnect fails, the bar stays up with its old message.
    if (!m_pSession->Reconnect())
        return;
    m_lostBar->hide();
    // The measurement starts over on the line; the trend and log go on.
    if (!m_measuring.Start(m_pSession->Access())) {
        // A failed restart shows the bar again with the session's current no-connection text.
        OnLineLost();
        return;
    }
    ShowTexts();
    m_timer.start();
}

void COnlineDlg::ShowTexts()
{
    m_value->setText(QString::fromStdString(m_measuring.GetValueText()));
    m_unit->setText(QString::fromStdString(m_measuring.GetUnitText()));
    m_status->setText(QString::fromStdString(m_measuring.GetStatusLine()));
    m_range->setText(QString::fromStdString(m_measuring.GetRangeLine()));
    m_status->setAccessibleName(m_status->text());
    m_range->setAccessibleName(m_range->text());
}

QString COnlineDlg::ValueText() const
{
    return m_value->text();
}

QString COnlineDlg::UnitText() const
{
    return m_unit->text();
}

QString COnlineDlg::StatusText() const
{
    return m_status->text();
}

QString COnlineDlg::RangeText() const
{
    return m_range->text();
}
