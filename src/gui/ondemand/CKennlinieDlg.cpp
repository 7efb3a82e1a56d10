/*
 * Draws a characteristic curve with Qt Charts: two point series over a horizontal axis and a left
 * axis, plus a right axis whose scale maps the left axis's range onto a current range. The setters
 * only store names, axis data and points, and SetupChart(), called once from exec(), turns them
 * into axes and series, so values set after the first showing are not drawn. Mouse moves over the
 * chart's viewport are caught by the event filter and restart a single-shot timer; when it fires,
 * OnHoverTimeout() looks for a point near the last position and shows its three values in a
 * tooltip.
 */
#include "ondemand/CKennlinieDlg.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

// A point counts as hit when its on-screen centre lies within this distance of the mouse.
constexpr double kHitRadius = 6.0; // pixels

} // namespace

CKennlinieDlg::CKennlinieDlg(const QString& okText, QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_chart = new QChart;
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("c1003"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMouseTracking(true);
    // Tracking on the viewport is what makes it send MouseMove without a pressed button, which the
    // event filter depends on.
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_ok = new QPushButton(okText, this);
    m_ok->setObjectName(QStringLiteral("ok"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_view, 1);
    top->addLayout(buttons);

    m_hover.setSingleShot(true);
    m_hover.setInterval(kHoverMs);
    connect(&m_hover, &QTimer::timeout, this, &CKennlinieDlg::OnHoverTimeout);
}

void CKennlinieDlg::SetSeriesName(int series, const QString& text)
{
    if (series == 0 || series == 1)
        m_seriesName[series] = text;
}

// Axis indices are 0 for the horizontal axis, 1 for the left axis and 2 for the right axis; any
// other index is ignored.
void CKennlinieDlg::SetAxis(
    int axis, const QString& title, const QString& label, const QString& unit, int decimals)
{
    if (axis < 0 || axis > 2)
        return;
    m_axis[axis].title = title;
    m_axis[axis].label = label;
    m_axis[axis].unit = unit;
    m_axis[axis].decimals = decimals;
}

void CKennlinieDlg::SetAxisRange(int axis, double minimum, double maximum)
{
    if (axis < 0 || axis > 2)
        return;
    m_axis[axis].minimum = minimum;
    m_axis[axis].maximum = maximum;
}

void CKennlinieDlg::AddPoint(int series, double x, double y)
{
    if (series == 0 || series == 1)
        m_points[series].emplace_back(x, y);
}

QString CKennlinieDlg::AxisTitle(int axis) const
{
    const AxisInfo& a = m_axis[axis];
    return a.unit.isEmpty() ? a.title : a.title + QStringLiteral(" \\ ") + a.unit;
}

// Guarded by m_built so that a second exec() does not add the axes and series again.
void CKennlinieDlg::SetupChart()
{
    if (m_built)
        return;
    m_built = true;
    const QColor frame(192, 192, 192);
    m_chart->setBackgroundPen(QPen(frame));
    m_chart->setPlotAreaBackgroundPen(QPen(frame));
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    for (int i = 0; i < 3; ++i) {
        const AxisInfo& a = m_axis[i];
        auto* axis = new QValueAxis(m_chart);
        axis->setTitleText(AxisTitle(i));
        // Builds a printf-style format from the decimals, e.g. 2 gives "%.2f".
        axis->setLabelFormat(QStringLiteral("%.") + QString::number(a.decimals) + QStringLiteral("f"));
        axis->setGridLinePen(QPen(frame));
        // A falling range (20 to 4 mA) runs the scale downwards.
        axis->setRange(std::min(a.minimum, a.maximum), std::max(a.minimum, a.maximum));
        axis->setReverse(a.minimum > a.maximum);
        m_axes[i] = axis;
    }
    m_chart->addAxis(m_axes[0], Qt::AlignBottom);
    m_chart->addAxis(m_axes[1], Qt::AlignLeft);
    m_chart->addAxis(m_axes[2], Qt::AlignRight);
    // Only the left axis draws grid lines, so two sets of lines do not overlap; no series is
    // attached to the right axis, which serves as a second scale only.
    m_axes[2]->setGridLineVisible(false);

    for (int s = 0; s < 2; ++s) {
        auto* series = new QLineSeries(m_chart);
        series->setName(m_seriesName[s]);
        series->setPointsVisible(true);
        for (const auto& [x, y] : m_points[s])
            series->append(x, y);
        // Series 1 in blue; the table's points in red with larger markers.
        series->setPen(QPen(s == 1 ? QColor(0, 0, 255) : QColor(220, 0, 0), s == 1 ? 1.5 : 1.0));
        series->setMarkerSize(s == 1 ? 6.0 : 9.0);
        m_chart->addSeries(series);
        series->attachAxis(m_axes[0]);
        series->attachAxis(m_axes[1]);
        m_series[s] = series;
    }
}

int CKennlinieDlg::exec()
{
    SetupChart();
    // Maximised where a window manager does it; without one the chart still
    // opens at a readable size (800 x 600, or the screen when smaller).
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600);
    // The size set before maximising is the one used where maximising has no effect.
    resize(std::min(800, available.width()), std::min(600, available.height()));
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

// Maps linearly from the left axis range to the right axis range, e.g. 0..100 onto 4..20 turns 25
// into 4 + 0.25 * 16 = 9. A left range of zero width returns the right axis minimum instead of
// dividing by zero.
double CKennlinieDlg::CurrentOf(double temperature) const
{
    const AxisInfo& t = m_axis[1];
    const AxisInfo& i = m_axis[2];
    if (t.maximum == t.minimum)
        return i.minimum;
    return i.minimum + (temperature - t.minimum) / (t.maximum - t.minimum) * (i.maximum - i.minimum);
}

// Compares in scene coordinates, converting each point through its series' axes, and keeps the
// nearest point within kHitRadius; at equal distance the later point wins because the test is <=.
bool CKennlinieDlg::PointAt(const QPointF& position, QPointF& point) const
{
    double best = kHitRadius;
    bool found = false;
    for (QLineSeries* series : m_series) {
        if (!series)
            continue;
        for (const QPointF& p : series->points()) {
            const QPointF at = m_chart->mapToScene(m_chart->mapToPosition(p, series));
            const double d = std::hypot(at.x() - position.x(), at.y() - position.y());
            if (d <= best) {
                best = d;
                point = p;
                found = true;
            }
        }
    }
    return found;
}

QString CKennlinieDlg::TooltipText(const QPointF& point) const
{
    auto line = [this](int axis, double v) {
        const AxisInfo& a = m_axis[axis];
        return a.label + QStringLiteral(": ") + QString::number(v, 'f', a.decimals) + QLatin1Char(' ')
            + a.unit;
    };
    // Shows the horizontal value, the left-axis value and the current that CurrentOf() derives
    // from the left-axis value, each with its axis's label, decimals and unit.
    return line(0, point.x()) + QLatin1Char('\n') + line(1, point.y()) + QLatin1Char('\n')
        + line(2, CurrentOf(point.y()));
}

void CKennlinieDlg::OnHoverTimeout()
{
    QPointF point;
    if (!PointAt(m_lastPos, point)) {
        // Clearing the stored text when nothing is hit keeps ShownTooltip() empty.
        m_shownTip.clear();
        return;
    }
    m_shownTip = TooltipText(point);
    const QPoint global = m_view->viewport()->mapToGlobal(m_view->mapFromScene(m_lastPos));
    QToolTip::showText(global, m_shownTip, m_view);
}

bool CKennlinieDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only moves that change the scene position restart the timer, so repeated events at one spot
    // neither hide the tip nor delay it.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPointF scene = m_view->mapToScene(me->position().toPoint());
        if (scene != m_lastPos) {
            QToolTip::hideText();
            m_shownTip.clear();
            m_lastPos = scene;
            m_hover.start();
        }
    }
    // The event is passed on, so the chart view still receives its mouse moves.
    return QDialog::eventFilter(watched, event);
}
