#include "view/ViewCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <memory>

#include "app/CommandTable.h"
#include "view/OrSetup_View.h"

namespace {
OrSetup_View* ActiveView(const QMdiArea* area)
{
    QMdiSubWindow* window = area ? area->activeSubWindow() : nullptr;
    return window ? qobject_cast<OrSetup_View*>(window->widget()) : nullptr;
}
} // namespace

void ViewCommands::Register(CommandTable& table, QMdiArea& area, const LanguageModule* module)
{
    // The program's printer settings, kept as long as the commands are.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPointer<QMdiArea> mdi(&area);
    auto update = [mdi](CommandState& state) {
        OrSetup_View* view = ActiveView(mdi);
        state.enabled = view && view->HasDocument();
    };
    table.Register(
        kPrint,
        [mdi] {
            if (OrSetup_View* view = ActiveView(mdi))
                view->OnFilePrint();
        },
        update);
    table.Register(
        kPrintPreview,
        [mdi] {
            if (OrSetup_View* view = ActiveView(mdi))
                view->OnFilePrintPreview();
        },
        update);
    // Print setup works without a document: the program's printer is set up.
    table.Register(kPrintSetup, [mdi, printer] {
        if (OrSetup_View* view = ActiveView(mdi)) {
            view->OnFilePrintSetup();
            return;
        }
        QPageSetupDialog dialog(printer.get(), mdi ? mdi->window() : nullptr);
        dialog.exec();
    });

    CommandTable* commands = &table;
    QObject::connect(
        &area, &QMdiArea::subWindowActivated, &area, [commands, module, printer](QMdiSubWindow* w) {
            auto* view = w ? qobject_cast<OrSetup_View*>(w->widget()) : nullptr;
            if (!view || view->SharedPrinter() == printer.get())
                return;
            view->SetLanguageModule(module);
            view->SetPrinter(printer.get());
            QObject::connect(view, &OrSetup_View::commandRequested, view,
                [commands](unsigned command) { commands->Execute(command); });
        });
}
