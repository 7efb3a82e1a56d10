/*
 * Plots one line of values over a wall-clock time axis on a QChartView, with the legend and
 * animation switched off. Callers add points by their time and remove old ones from the front, and
 * they set both axis ranges themselves, because appending does not change the ranges.
 */
#include "ondemand/CTrendChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

CTrendChart::CTrendChart(QWidget* parent)
    : QChartView(parent)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    m_line = new QLineSeries(chart);
    chart->addSeries(m_line);
    m_axisX = new QDateTimeAxis(chart);
    // Tick labels show time of day only.
    m_axisX->setFormat(QStringLiteral("HH:mm:ss"));
    m_axisX->setTickCount(6);
    m_axisY = new QValueAxis(chart);
    m_axisY->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    m_line->attachAxis(m_axisX);
    m_line->attachAxis(m_axisY);
    setChart(chart);
}

void CTrendChart::Append(qint64 msecs, double value)
{
    // QDateTimeAxis reads x values as milliseconds since the epoch, so the time is stored as x
    // unchanged.
    m_line->append(static_cast<qreal>(msecs), value);
}

void CTrendChart::RemoveFirst(int count)
{
    m_line->removePoints(0, count);
}

int CTrendChart::Count() const
{
    return m_line->count();
}

void CTrendChart::Clear()
{
    m_line->clear();
}

void CTrendChart::SetTimeRange(qint64 fromMsecs, qint64 toMsecs)
{
    m_axisX->setRange(QDateTime::fromMSecsSinceEpoch(fromMsecs), QDateTime::fromMSecsSinceEpoch(toMsecs));
}

void CTrendChart::SetValueRange(double lo, double hi)
{
    m_axisY->setRange(lo, hi);
    // Rounding to nice numbers can widen the range beyond lo..hi.
    m_axisY->applyNiceNumbers();
}
