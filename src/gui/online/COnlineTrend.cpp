/*
 * Keeps the readings of the online window in a COnlineSeries and mirrors them into labels, an
 * optional chart and an optional CSV log. Add(measuring) turns a measurement into a sample stamped
 * with the service clock and passes it to Add(sample, unit). That second Add always records and
 * logs the sample, but while paused it leaves the labels and the chart untouched. The chart exists
 * only when ondemand::Load returns a module, and every chart call checks m_chart first. The log is
 * a COnlineCsv held in m_log; the Save button starts it, and StopLog or the first failed append
 * drops it.
 */
#include "online/COnlineTrend.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/OnDemand.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "online/COnlineMessung.h"
#include "online/OnlineText.h"

using online::Txt;

namespace {
enum : unsigned {
    IDS_CURRENT = 25110,
    IDS_MINIMUM = 25111,
    IDS_MAXIMUM = 25112,
    IDS_MEAN = 25113,
    IDS_PAUSE = 25114,
    IDS_CONTINUE = 25115,
    IDS_RESET = 25116,
    IDS_SAVE = 25117,
    IDS_SAVE_FAILED = 25118,
    IDS_CSV_FILTER = 25119,
    IDS_SAVE_TITLE = 25120,
    IDS_LOGGING = 25121,
    IDS_STOP_LOG = 25122,
};

QString Number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

qint64 Msecs(const OnlineSample& s)
{
    // Turns the sample's time into chart milliseconds; for example, a time of 90 gives 90000.
    return static_cast<qint64>(s.time) * 1000;
}
} // namespace

COnlineTrend::COnlineTrend(CServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    QWidget* view = nullptr;
    if (ondemand::Module* module = ondemand::Load()) {
        m_chart = module->CreateTrend(this);
        view = m_chart->Widget();
    } else {
        // Without the module, a blank widget takes the chart's place so the layout and minimum
        // size stay the same.
        view = new QWidget(this);
    }
    view->setObjectName(QStringLiteral("trend"));
    view->setMinimumSize(480, 220);

    // The current right below the value's status and range lines.
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("current"));
    m_statistics = new QLabel(this);
    m_statistics->setObjectName(QStringLiteral("statistics"));
    grid->addWidget(m_current, 0, 0, 1, 2);
    grid->addWidget(view, 1, 0, 1, 2);
    grid->addWidget(m_statistics, 2, 0, 1, 2);

    auto* row = new QHBoxLayout;
    m_pause = new QPushButton(Txt(services, IDS_PAUSE), this);
    m_pause->setCheckable(true);
    m_reset = new QPushButton(Txt(services, IDS_RESET), this);
    m_save = new QPushButton(Txt(services, IDS_SAVE), this);
    row->addWidget(m_pause);
    row->addWidget(m_reset);
    row->addStretch(1);
    row->addWidget(m_save);
    grid->addLayout(row, 3, 0, 1, 2);
    // While a log runs: its file and the way to end it.
    auto* logRow = new QHBoxLayout;
    m_logging = new QLabel(this);
    m_logging->setObjectName(QStringLiteral("logging"));
    m_logging->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stopLog = new QPushButton(Txt(services, IDS_STOP_LOG), this);
    m_stopLog->setAutoDefault(false);
    logRow->addWidget(m_logging, 1);
    logRow->addWidget(m_stopLog);
    grid->addLayout(logRow, 4, 0, 1, 2);
    connect(m_stopLog, &QPushButton::clicked, this, &COnlineTrend::StopLog);
    // No log exists yet, so this hides the log label and the stop button.
    ShowLogging();
    connect(m_pause, &QPushButton::toggled, this, &COnlineTrend::SetPaused);
    connect(m_reset, &QPushButton::clicked, this, &COnlineTrend::Reset);
    connect(m_save, &QPushButton::clicked, this, &COnlineTrend::OnSave);
    // Shows a dash until the first reading.
    m_current->setText(Txt(services, IDS_CURRENT) + QStringLiteral(" -"));
    ShowStatistics();
}

COnlineTrend::~COnlineTrend() = default;

void COnlineTrend::Add(const COnlineMessung& measuring)
{
    Add(COnlineSeries::FromMeasurement(measuring, m_services.clock.Now(), m_services.clock.TickCount()),
        QString::fromStdString(measuring.GetUnitText()));
}

void COnlineTrend::Add(const OnlineSample& sample, const QString& unit)
{
    // The unit of the latest reading is used by the statistics text and by the next StartLog.
    m_unit = unit;
    m_series.Add(sample);
    if (m_log) {
        int err = 0;
        // After a failed append the log is dropped at once, so the error box appears only once;
        // err supplies the reason text.
        if (!m_log->Append(sample, err)) {
            m_log.reset();
            ShowLogging();
            m_services.ui.MessageBox(m_services.LoadResString(IDS_SAVE_FAILED) + SafeFile::Reason(err),
                MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // While paused, the sample is already in the series and the log, but the figures and the chart
    // stay frozen.
    if (m_series.IsPaused())
        return;
    m_current->setText(Txt(m_services, IDS_CURRENT) + QStringLiteral(" ") + Number(sample.currentMa, 2)
        + QStringLiteral(" mA"));
    // Only the newest point is added and the ones that left the ten minutes
    // removed; the series is never rebuilt.
    if (m_chart) {
        m_chart->Append(Msecs(sample), sample.value);
        // The number of points to drop is the chart's count minus the trend's size; for example,
        // 601 chart points after the append and a trend of 600 removes the 1 oldest point.
        const int drop = m_chart->Count() - static_cast<int>(m_series.Trend().size());
        if (drop > 0)
            m_chart->RemoveFirst(drop);
        Redraw();
    }
    ShowStatistics();
}

void COnlineTrend::Redraw()
{
    const auto& trend = m_series.Trend();
    if (trend.empty()) {
        m_chart->Clear();
        return;
    }
    const qint64 last = Msecs(trend.back());
    // A fixed ten-minute window that moves with the newest reading.
    m_chart->SetTimeRange(last - COnlineSeries::kTrendMs, last);
    // The range starts from the series minimum and maximum and is widened by every point in the
    // window, so it covers both.
    double lo = m_series.Min(), hi = m_series.Max();
    for (const OnlineSample& s : trend) {
        lo = std::min(lo, s.value);
        hi = std::max(hi, s.value);
    }
    // Whole steps around the values, at least one unit high.
    lo = std::floor(lo - 0.5);
    hi = std::ceil(hi + 0.5);
    // The axis is set only when a bound changes, not on every reading.
    if (lo != m_yLo || hi != m_yHi) {
        m_yLo = lo;
        m_yHi = hi;
        m_chart->SetValueRange(lo, hi);
    }
}

void COnlineTrend::SetPaused(bool paused)
{
    m_series.SetPaused(paused);
    // This keeps the button in step when SetPaused is called directly; when the toggle itself
    // called it, the state is unchanged, so toggled is not emitted again.
    m_pause->setChecked(paused);
    m_pause->setText(Txt(m_services, paused ? IDS_CONTINUE : IDS_PAUSE));
}

void COnlineTrend::Reset()
{
    m_series.Reset();
    // Redraw's bounds always differ by at least one, so 0 to 0 never matches and the next reading
    // sets the axis again.
    m_yLo = m_yHi = 0.0;
    if (m_chart)
        m_chart->Clear();
    ShowStatistics();
}

void COnlineTrend::ShowStatistics()
{
    // With no readings, each statistic shows a dash.
    if (m_series.Count() == 0) {
        m_statistics->setText(Txt(m_services, IDS_MINIMUM) + QStringLiteral(" -   ")
            + Txt(m_services, IDS_MAXIMUM) + QStringLiteral(" -   ") + Txt(m_services, IDS_MEAN)
            + QStringLiteral(" -"));
        return;
    }
    const QString unit = QStringLiteral(" ") + m_unit + QStringLiteral("   ");
    // Minimum and maximum show one decimal and the mean shows two.
    m_statistics->setText(Txt(m_services, IDS_MINIMUM) + QStringLiteral(" ") + Number(m_series.Min(), 1)
        + unit + Txt(m_services, IDS_MAXIMUM) + QStringLiteral(" ") + Number(m_series.Max(), 1) + unit
        + Txt(m_services, IDS_MEAN) + QStringLiteral(" ") + Number(m_series.Mean(), 2) + QStringLiteral(" ")
        + m_unit);
}

QWidget* COnlineTrend::ChartWidget() const
{
    return m_chart ? m_chart->Widget() : nullptr;
}

int COnlineTrend::PointCount() const
{
    return m_chart ? m_chart->Count() : 0;
}

QString COnlineTrend::CurrentText() const
{
    return m_current->text();
}

QString COnlineTrend::StatisticsText() const
{
    return m_statistics->text();
}

bool COnlineTrend::IsLogging() const
{
    return m_log && m_log->IsOpen();
}

bool COnlineTrend::StartLog(const QString& path)
{
    // The log takes the unit of the latest reading, which is empty before the first one.
    auto log = std::make_unique<COnlineCsv>(m_services, m_unit.toStdString());
    int err = 0;
    // Start first writes the record so far; if it fails, the new log is discarded and any running
    // m_log is kept.
    if (!log->Start(path.toStdString(), m_series.Record(), err)) {
        m_services.ui.MessageBox(
            m_services.LoadResString(IDS_SAVE_FAILED) + SafeFile::Reason(err), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Replaces any log that is already running.
    m_log = std::move(log);
    ShowLogging();
    return true;
}

void COnlineTrend::StopLog()
{
    m_log.reset();
    ShowLogging();
}

void COnlineTrend::ShowLogging()
{
    const bool on = IsLogging();
    // m_log->Path is read only when on is true, that is, when m_log exists.
    m_logging->setText(on ? Txt(m_services, IDS_LOGGING) + QStringLiteral(" ")
                + QDir::toNativeSeparators(QString::fromStdString(m_log->Path()))
                          : QString());
    m_logging->setAccessibleName(m_logging->text());
    m_logging->setVisible(on);
    m_stopLog->setVisible(on);
}

QString COnlineTrend::LoggingText() const
{
    return IsLogging() ? m_logging->text() : QString();
}

void COnlineTrend::OnSave()
{
    // The dialog opens in the folder stored in the profile under the last-visited key.
    const QString lastVisited
        = QString::fromStdString(m_services.profile.GetString(prof::kSecSettings, prof::kKeyLastVisited, ""));
    QFileDialog dlg(this, Txt(m_services, IDS_SAVE_TITLE), lastVisited, Txt(m_services, IDS_CSV_FILTER));
    dlg.setObjectName(QStringLiteral("SaveReadings"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    // Cancel, or no selected file, leaves the log as it is.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // StartLog shows its own message on failure, so its result is not needed here.
    StartLog(dlg.selectedFiles().front());
}
