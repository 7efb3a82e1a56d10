#pragma once

#include <QDialog>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <utility>
#include <vector>

#include "app/OnDemand.h"

class QChart;
class QChartView;
class QValueAxis;
class QLineSeries;
class QPushButton;

// Characteristic chart: series 0 the customer table's points, series 1 the
// device's 40 nodes (blue), sensor value on the horizontal axis, temperature
// on the left and the output current on a second vertical axis that maps the
// temperature range onto the current range. Resting the mouse on a point for
// 1500 ms shows its three values.
class CKennlinieDlg : public QDialog, public ondemand::ChartDialog {
    Q_OBJECT
public:
    static constexpr int kHoverMs = 1500;

    explicit CKennlinieDlg(const QString& okText, QWidget* parent = nullptr);

    void SetSeriesName(int series, const QString& text) override;
    void SetAxis(
        int axis, const QString& title, const QString& label, const QString& unit, int decimals) override;
    void SetAxisRange(int axis, double minimum, double maximum) override;
    void AddPoint(int series, double x, double y) override;
    QWidget* Widget() override { return this; }
    int Exec() override { return exec(); }

    // Builds the chart from what was set; done on first showing.
    void SetupChart();
    int exec() override;

    // Output current of a temperature by the second scale.
    double CurrentOf(double temperature) const;
    // The point of either series within a few pixels of a scene position.
    bool PointAt(const QPointF& position, QPointF& point) const;
    QString TooltipText(const QPointF& point) const;
    // The hover timer's end: the tip for the last mouse position, if any.
    void OnHoverTimeout();
    // Last mouse position in scene coordinates.
    void SetLastPosition(const QPointF& position) { m_lastPos = position; }
    const QString& ShownTooltip() const { return m_shownTip; }

    QChart* Chart() const { return m_chart; }
    QValueAxis* Axis(int axis) const { return m_axes[axis]; }
    QLineSeries* Series(int series) const { return m_series[series]; }
    QChartView* View() const { return m_view; }
    bool IsHoverTimerActive() const { return m_hover.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AxisInfo {
        QString title;
        QString label;
        QString unit;
        int decimals = 1;
        double minimum = 0.0;
        double maximum = 1.0;
    };

    QString AxisTitle(int axis) const;

    QString m_seriesName[2];
    AxisInfo m_axis[3];
    std::vector<std::pair<double, double>> m_points[2];

    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QValueAxis* m_axes[3] {};
    QLineSeries* m_series[2] {};
    QPushButton* m_ok = nullptr;
    QTimer m_hover;
    QPointF m_lastPos;
    QString m_shownTip;
    bool m_built = false;
};
