#pragma once

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPageLayout;
class QWidget;

// The parts of the desktop program that its first window does not need live
// in the library libk11ondemand.so (the characteristic chart on Qt Charts,
// the online trend, printing on Qt PrintSupport, the help window), loaded from the program directory on first
// use, so that a start does not load and relocate those libraries and what
// they pull in. k11gui sees them only through these interfaces.
namespace ondemand {

// The characteristic chart dialog (CKennlinieDlg).
class ChartDialog {
public:
    virtual ~ChartDialog() = default;
    virtual void SetSeriesName(int series, const QString& text) = 0;
    virtual void SetAxis(
        int axis, const QString& title, const QString& label, const QString& unit, int decimals)
        = 0;
    virtual void SetAxisRange(int axis, double minimum, double maximum) = 0;
    virtual void AddPoint(int series, double x, double y) = 0;
    // The dialog, for its name and title.
    virtual QWidget* Widget() = 0;
    // Shows the chart as a modal dialog.
    virtual int Exec() = 0;
};

// The online window's trend: a line over a time axis (milliseconds since
// the epoch, shown as a time of day) and a value axis.
class TrendChart {
public:
    virtual ~TrendChart() = default;
    virtual void Append(qint64 msecs, double value) = 0;
    virtual void RemoveFirst(int count) = 0;
    virtual int Count() const = 0;
    virtual void Clear() = 0;
    virtual void SetTimeRange(qint64 fromMsecs, qint64 toMsecs) = 0;
    // The value axis from lo to hi, widened to round steps.
    virtual void SetValueRange(double lo, double hi) = 0;
    // The chart widget, a child of the parent it was made for.
    virtual QWidget* Widget() = 0;
};

// What printing puts on a printer's pages: a view's report.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Lays the pages out for the device; the number of pages.
    virtual int Prepare(QPagedPaintDevice& device) = 0;
    // Prints pages fromPage..toPage (0, 0: all); false when printing failed.
    virtual bool Print(QPagedPaintDevice& device, int fromPage, int toPage) = 0;
};

// The texts of the printer set-up, from the language module.
struct PrintSetupTexts {
    QString title;
    QString printer;
    QString name;
    QString type;
    QString location;
    QString comment;
    QString paper;
    QString size;
    QString orientation;
    QString portrait;
    QString landscape;
    // The printer list's only entry when no printer is installed.
    QString noPrinter;
};

// The texts of the help window, from the language module.
struct HelpTexts {
    QString title;
    QString contents;
    QString back;
    QString forward;
    QString search;
    // Shown in the hit list when no page holds the term.
    QString noHits;
};

// The user manual in a window of the program (no web browser needed).
class HelpWindow {
public:
    virtual ~HelpWindow() = default;
    // Shows the page (an HTML file of the manual's folder; its folder's
    // index.html is the contents) and brings the window to the front.
    virtual void Open(const QString& pagePath) = 0;
    virtual QWidget* Widget() = 0;
    // The file of the page shown.
    virtual QString CurrentPage() const = 0;
    // Searches every page of the manual's folder for term (letter case
    // ignored), lists the pages that hold it and returns their files.
    virtual QStringList Search(const QString& term) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Contents() = 0;
};

// The library's one object. It keeps the program's printer settings, shared
// by every view.
class Module {
public:
    virtual std::unique_ptr<ChartDialog> CreateChart(const QString& okText, QWidget* parent) = 0;
    // The trend's chart as a child widget of parent; the object lives as
    // long as the widget.
    virtual TrendChart* CreateTrend(QWidget* parent) = 0;
    // The print dialog, then the chosen pages; false when cancelled or failed.
    virtual bool Print(PrintJob& job, QWidget* parent) = 0;
    // The print preview of every page.
    virtual void Preview(PrintJob& job, QWidget* parent) = 0;
    // Printer set-up (printer, paper, orientation) of the program's
    // printer; true when accepted.
    virtual bool PageSetup(const PrintSetupTexts& texts, QWidget* parent) = 0;
    // The page layout of the program's printer: the default printer's paper
    // until the set-up chooses another.
    virtual QPageLayout PrinterLayout() = 0;
    // The help window, a top-level window owned by parent.
    virtual HelpWindow* CreateHelp(const HelpTexts& texts, QWidget* parent) = 0;

protected:
    ~Module() = default;
};

// The folder the library is loaded from; default the program directory.
void SetDirectory(const QString& dir);
// The library's object, loaded on the first call; null (with a warning on
// stderr) when the library cannot be loaded.
Module* Load();
// The library's object when it is loaded already, else null (nothing is
// loaded).
Module* Loaded();

} // namespace ondemand

// The entry the library exports.
extern "C" ondemand::Module* k11_ondemand_module();
