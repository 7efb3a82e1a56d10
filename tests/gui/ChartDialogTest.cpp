/*
 * Checks the characteristic chart dialog built from three axes and two series: axis ranges and
 * titles, the current derived from a temperature, the hover tooltip, and the window size when the
 * dialog opens modally. The fixture fills the chart and shows it before each test, so data points
 * can be mapped to scene positions.
 */
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <gtest/gtest.h>

#include "DialogTestEnv.h"
#include "ondemand/CKennlinieDlg.h"

namespace {

struct ChartDialogTest : ::testing::Test {
    ChartDialogTest()
        : chart(QStringLiteral("OK"))
    {
        chart.SetSeriesName(0, QStringLiteral("Tabelle"));
        chart.SetSeriesName(1, QStringLiteral("Knoten"));
        // The last argument sets the decimals: 1, 1 and 2 give the tooltip's 138.5, 100.0 and
        // 12.00.
        chart.SetAxis(0, QStringLiteral("Sensorwert"), QStringLiteral("Wert"), QStringLiteral("Ohm"), 1);
        chart.SetAxis(1, QStringLiteral("Temperatur"), QStringLiteral("T"), QString::fromUtf8("°C"), 1);
        chart.SetAxis(2, QStringLiteral("Ausgangsstrom"), QStringLiteral("I"), QStringLiteral("mA"), 2);
        chart.SetAxisRange(0, 100.0, 180.0);
        chart.SetAxisRange(1, 0.0, 200.0);
        chart.SetAxisRange(2, 4.0, 20.0);
        chart.AddPoint(0, 100.0, 0.0);
        chart.AddPoint(0, 138.51, 100.0);
        chart.AddPoint(0, 175.86, 200.0);
        // Forty nodes run from (100, 0) to (178, 195), which is why series 1 counts 40.
        for (int i = 0; i < 40; ++i)
            chart.AddPoint(1, 100.0 + i * 2.0, i * 5.0);
        chart.AddPoint(2, 1.0, 1.0); // no such series
        // SetupChart comes after every axis and point has been given.
        chart.SetupChart();
        chart.resize(800, 600);
        chart.show();
        // Lets the shown window lay out, so the mapping in ScenePos works on the final geometry.
        QApplication::processEvents();
    }

    QPointF ScenePos(int series, int index)
    {
        QLineSeries* s = chart.Series(series);
        // Turns a data value into chart item coordinates and then into scene coordinates, which
        // SetLastPosition and the view's mapFromScene take.
        return chart.Chart()->mapToScene(chart.Chart()->mapToPosition(s->at(index), s));
    }

    DialogTestEnv t;
    CKennlinieDlg chart;
};

TEST_F(ChartDialogTest, AxesAndSeries)
{
    EXPECT_EQ(chart.Axis(0)->min(), 100.0);
    EXPECT_EQ(chart.Axis(0)->max(), 180.0);
    EXPECT_EQ(chart.Axis(1)->min(), 0.0);
    EXPECT_EQ(chart.Axis(1)->max(), 200.0);
    EXPECT_EQ(chart.Axis(2)->min(), 4.0);
    EXPECT_EQ(chart.Axis(2)->max(), 20.0);
    EXPECT_FALSE(chart.Axis(2)->isReverse());
    EXPECT_EQ(chart.Axis(1)->titleText(), QString::fromUtf8("Temperatur \\ °C"));
    EXPECT_EQ(chart.Series(0)->count(), 3);
    EXPECT_EQ(chart.Series(1)->count(), 40);
    EXPECT_EQ(chart.Series(1)->pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(chart.Series(0)->name(), "Tabelle");
    EXPECT_TRUE(chart.Chart()->legend()->isVisible());
    // The current follows the temperature linearly from 0..200 °C onto 4..20 mA: 100 is half the
    // range, so 4 + 0.5 * 16 = 12.
    EXPECT_DOUBLE_EQ(chart.CurrentOf(100.0), 12.0);

    CKennlinieDlg falling(QStringLiteral("OK"));
    falling.SetAxisRange(1, 0.0, 200.0);
    // A falling output: the axis keeps min 4 and is drawn reversed, and 50 °C, a quarter of the
    // range, gives 20 - 0.25 * 16 = 16.
    falling.SetAxisRange(2, 20.0, 4.0);
    falling.SetupChart();
    EXPECT_TRUE(falling.Axis(2)->isReverse());
    EXPECT_EQ(falling.Axis(2)->min(), 4.0);
    EXPECT_DOUBLE_EQ(falling.CurrentOf(50.0), 16.0);
}

TEST_F(ChartDialogTest, HoverShowsThreeValuesOfThePoint)
{
    // A point two pixels right of and one pixel below the second table point still counts as that
    // point.
    chart.SetLastPosition(ScenePos(0, 1) + QPointF(2, 1));
    chart.OnHoverTimeout();
    EXPECT_EQ(chart.ShownTooltip(), QString::fromUtf8("Wert: 138.5 Ohm\nT: 100.0 °C\nI: 12.00 mA"));

    chart.SetLastPosition(QPointF(1, 1)); // far from every point
    chart.OnHoverTimeout();
    EXPECT_TRUE(chart.ShownTooltip().isEmpty());

    // A mouse move (re)starts the hover timer instead of showing at once.
    QWidget* viewport = chart.View()->viewport();
    const QPointF at = chart.View()->mapFromScene(ScenePos(1, 0));
    QMouseEvent move(
        QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(chart.IsHoverTimerActive());
    EXPECT_TRUE(chart.ShownTooltip().isEmpty());
}

} // namespace

// Without a window manager that maximises (offscreen), the chart still opens
// at 800 x 600 (with its frame) or the whole screen when that is smaller.
TEST_F(ChartDialogTest, OpensReadableWithoutAWindowManager)
{
    CKennlinieDlg opened(QStringLiteral("OK"));
    opened.SetAxisRange(1, 0.0, 200.0);
    QSize size;
    // Registered before exec(), so it runs inside the modal loop, where it reads the frame size
    // and then closes the dialog.
    WhenModal<CKennlinieDlg>([&](CKennlinieDlg* d) {
        size = d->frameGeometry().size();
        d->accept();
    });
    opened.exec();
    const QSize screen = opened.screen()->availableGeometry().size();
    EXPECT_GE(size.width(), std::min(800, screen.width()));
    EXPECT_GE(size.height(), std::min(600, screen.height()));
}
