#pragma once

#include <QWidget>
#include <memory>

#include "online/COnlineSeries.h"

class COnlineMessung;
class QLabel;
class QPushButton;
struct CServices;
namespace ondemand {
class TrendChart;
}

// The lower part of the online measurement window: the trend of the last ten
// minutes, the output current beside the value, minimum, maximum and mean
// since the start (or the last reset), pause and reset, and the log file.
// It only takes the readings the window makes; it never talks to the
// transmitter itself. The chart comes from the on-demand library; without
// it the figures and the log still work.
class COnlineTrend : public QWidget {
    Q_OBJECT
public:
    COnlineTrend(CServices& services, QWidget* parent = nullptr);
    ~COnlineTrend() override;

    // The reading after a tick of the measurement.
    void Add(const COnlineMessung& measuring);
    void Add(const OnlineSample& sample, const QString& unit);

    // Pause holds every figure of the window (the window's value as well);
    // the record and the log go on.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_series.IsPaused(); }
    void Reset();
    // Writes the readings so far to path through the safe save and appends
    // every further one while the window is open or until StopLog; shows
    // "Aufzeichnung läuft: FILE" meanwhile. False after its message.
    bool StartLog(const QString& path);
    void StopLog();

    const COnlineSeries& Series() const { return m_series; }
    // The chart's widget and its number of points (null and 0 without the
    // on-demand library).
    QWidget* ChartWidget() const;
    int PointCount() const;
    QString CurrentText() const;
    QString StatisticsText() const;
    QPushButton* PauseButton() const { return m_pause; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* StopLogButton() const { return m_stopLog; }
    // "Aufzeichnung läuft: FILE" while logging, else empty.
    QString LoggingText() const;
    bool IsLogging() const;

private:
    void OnSave();
    void ShowStatistics();
    void Redraw();
    void ShowLogging();

    CServices& m_services;
    COnlineSeries m_series;
    std::unique_ptr<COnlineCsv> m_log;
    QString m_unit;
    ondemand::TrendChart* m_chart = nullptr;
    QLabel* m_current;
    QLabel* m_statistics;
    QPushButton* m_pause;
    QPushButton* m_reset;
    QPushButton* m_save;
    QLabel* m_logging;
    QPushButton* m_stopLog;
    // The value range the axis was last set for.
    double m_yLo = 0.0;
    double m_yHi = 0.0;
};
