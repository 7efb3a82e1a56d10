#pragma once

#include <QChartView>

#include "app/OnDemand.h"

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The online trend on Qt Charts: one line, a time axis and a value axis.
class CTrendChart final : public QChartView, public ondemand::TrendChart {
    Q_OBJECT
public:
    explicit CTrendChart(QWidget* parent);

    void Append(qint64 msecs, double value) override;
    void RemoveFirst(int count) override;
    int Count() const override;
    void Clear() override;
    void SetTimeRange(qint64 fromMsecs, qint64 toMsecs) override;
    void SetValueRange(double lo, double hi) override;
    QWidget* Widget() override { return this; }

private:
    QLineSeries* m_line;
    QDateTimeAxis* m_axisX;
    QValueAxis* m_axisY;
};
