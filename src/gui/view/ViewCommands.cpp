#include "view/ViewCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "app/OnDemand.h"
#include "view/OrSetup_View.h"

namespace {
// Set on a view once its double-click commands run through the table.
constexpr const char* kRouted = "k11CommandsRouted";

OrSetup_View* ActiveView(const QMdiArea* area)
{
    QMdiSubWindow* window = area ? area->activeSubWindow() : nullptr;
    return window ? qobject_cast<OrSetup_View*>(window->widget()) : nullptr;
}
} // namespace

void ViewCommands::Register(CommandTable& table, QMdiArea& area, const LanguageModule* module,
    std::function<std::unique_ptr<CDocLease>()> hold)
{
    QPointer<QMdiArea> mdi(&area);
    auto update = [mdi](CommandState& state) {
        OrSetup_View* view = ActiveView(mdi);
        state.enabled = view && view->HasDocument();
    };
    table.Register(
        kPrint,
        [mdi, hold] {
            if (OrSetup_View* view = ActiveView(mdi)) {
                const auto lease = hold ? hold() : nullptr;
                view->OnFilePrint();
            }
        },
        update);
    table.Register(
        kPrintPreview,
        [mdi, hold] {
            if (OrSetup_View* view = ActiveView(mdi)) {
                const auto lease = hold ? hold() : nullptr;
                view->OnFilePrintPreview();
            }
        },
        update);
    // Print setup works without a document: the program's printer is set up.
    table.Register(kPrintSetup, [mdi] {
        if (OrSetup_View* view = ActiveView(mdi)) {
            view->OnFilePrintSetup();
            return;
        }
        if (ondemand::Module* module = ondemand::Load())
            module->PageSetup(mdi ? mdi->window() : nullptr);
    });

    CommandTable* commands = &table;
    QObject::connect(&area, &QMdiArea::subWindowActivated, &area, [commands, module](QMdiSubWindow* w) {
        auto* view = w ? qobject_cast<OrSetup_View*>(w->widget()) : nullptr;
        if (!view || view->property(kRouted).toBool())
            return;
        view->setProperty(kRouted, true);
        view->SetLanguageModule(module);
        QObject::connect(view, &OrSetup_View::commandRequested, view,
            [commands](unsigned command) { commands->Execute(command); });
    });
}
