/*
 * Provides the Qt-based chart, trend, printing and help objects to the rest of the program through
 * one module object that is reached by the exported k11_ondemand_module(). Printing, preview and
 * page set-up all use one shared printer, so choices made in page set-up or in the print dialog
 * carry over to later jobs and to PrinterLayout().
 */
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "app/OnDemand.h"
#include "ondemand/CHelpWindow.h"
#include "ondemand/CKennlinieDlg.h"
#include "ondemand/CPrintSetupDlg.h"
#include "ondemand/CTrendChart.h"

namespace {

// The program's printer: the default printer, made on first use, gone with
// the application.
QPrinter* g_printer = nullptr;

// Created on first call and deleted by a post routine when QCoreApplication is destroyed, which
// also resets the pointer.
QPrinter& Printer()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine([] {
            delete g_printer;
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

class OnDemandModule final : public ondemand::Module {
public:
    std::unique_ptr<ondemand::ChartDialog> CreateChart(const QString& okText, QWidget* parent) override
    {
        return std::make_unique<CKennlinieDlg>(okText, parent);
    }

    ondemand::TrendChart* CreateTrend(QWidget* parent) override { return new CTrendChart(parent); }

    bool Print(ondemand::PrintJob& job, QWidget* parent) override
    {
        QPrinter& printer = Printer();
        // Prepare() lays the job out for this printer and returns its page count; the dialog's
        // range is at least 1..1 even for an empty job.
        const int count = job.Prepare(printer);
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, std::max(1, count));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // fromPage() and toPage() are both 0 when the user chose all pages.
        return job.Print(printer, printer.fromPage(), printer.toPage());
    }

    void Preview(ondemand::PrintJob& job, QWidget* parent) override
    {
        QPrintPreviewDialog dialog(&Printer(), parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&job](QPrinter* printer) {
            // The preview shows every page whatever range the last print used.
            printer->setFromTo(0, 0);
            job.Print(*printer, 0, 0);
        });
        dialog.exec();
    }

    bool PageSetup(const ondemand::PrintSetupTexts& texts, QWidget* parent) override
    {
        CPrintSetupDlg dialog(Printer(), texts, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    QPageLayout PrinterLayout() override { return Printer().pageLayout(); }

    ondemand::HelpWindow* CreateHelp(const ondemand::HelpTexts& texts, QWidget* parent) override
    {
        return new CHelpWindow(texts, parent);
    }
};

} // namespace

// Returns the same function-local static module on every call; it lives until the program ends.
extern "C" Q_DECL_EXPORT ondemand::Module* k11_ondemand_module()
{
    static OnDemandModule module;
    return &module;
}
