// Repaint of the online window's trend with ten minutes of readings (600
// points), as a ratio to a plain QChartView with a QLineSeries of the same
// points and the same size. Aim: at most 1.2.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "BenchEnv.h"
#include "app/OnDemand.h"
#include "online/COnlineTrend.h"

namespace {

void Paint(QWidget& widget, QImage& image)
{
    image.fill(Qt::white);
    QPainter p(&image);
    widget.render(&p);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnv env;
    // The chart comes from the on-demand library in the program directory.
    ondemand::SetDirectory(QStringLiteral(K11_BIN_DIR));
    if (!ondemand::Load())
        return 1;
    const QSize size(640, 260);

    COnlineTrend trend(env.services);
    QLineSeries* plain = new QLineSeries;
    for (uint32_t t = 0; t < 600; ++t) {
        OnlineSample s;
        s.time = 1797076800 + t;
        s.tick = 1000 + t * 1000;
        s.value = 23.0 + 0.5 * std::sin(t / 19.1);
        s.currentMa = 4.0 + s.value * 0.16;
        s.statusId = 21426;
        trend.Add(s, QStringLiteral("\u00b0C"));
        plain->append(static_cast<qreal>(s.time) * 1000.0, s.value);
    }
    QChart* chart = new QChart;
    chart->addSeries(plain);
    chart->createDefaultAxes();
    QChartView view(chart);

    QWidget& trendView = *trend.ChartWidget();
    trendView.resize(size);
    view.resize(size);
    trendView.show();
    view.show();
    QApplication::processEvents();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);

    const int calls = 40;
    const double plainMs = Measure([&] { Paint(view, image); }, calls);
    const double trendMs = Measure([&] { Paint(trendView, image); }, calls);
    std::printf("points\t%zu\n", trend.Series().Trend().size());
    std::printf("plain QLineSeries repaint\t%.3f ms\n", plainMs);
    std::printf("trend repaint\t%.3f ms\n", trendMs);
    std::printf("ratio\t%.3f (aim <= 1.2)\n", trendMs / plainMs);
    return 0;
}
