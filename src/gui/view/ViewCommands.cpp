#include "view/ViewCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QTimer>

#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "app/OnDemand.h"
#include "platform/LanguageModule.h"
#include "print/CReportPrinter.h"
#include "view/OrSetup_View.h"

namespace {
// Set on a view once its double-click commands run through the table.
constexpr const char* kRouted = "k11CommandsRouted";

OrSetup_View* ActiveView(const QMdiArea* area)
{
    QMdiSubWindow* window = area ? area->activeSubWindow() : nullptr;
    return window ? qobject_cast<OrSetup_View*>(window->widget()) : nullptr;
}

// The program printer's paper on every open view.
void ApplyPrinterPaper(const QMdiArea* area, ondemand::Module& module)
{
    if (!area)
        return;
    const CRepPaper paper = CReportPrinter::PaperOf(module.PrinterLayout());
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (auto* view = qobject_cast<OrSetup_View*>(window->widget()))
            view->SetPrinterPaper(paper);
    }
}

// The screen's page layout starts on the paper the settings keep; the
// default printer is asked a moment after the first view is up, so that a
// start does not load the printing libraries before its first paint.
void AskPrinterLater(QMdiArea& area)
{
    constexpr const char* kAsked = "k11PrinterAsked";
    if (ondemand::Loaded() || area.property(kAsked).toBool())
        return;
    area.setProperty(kAsked, true);
    QPointer<QMdiArea> mdi(&area);
    QTimer::singleShot(ViewCommands::kAskPrinterMs, &area, [mdi] {
        if (ondemand::Module* module = ondemand::Load())
            ApplyPrinterPaper(mdi, *module);
    });
}
QString ModuleText(const LanguageModule* module, unsigned id)
{
    const std::string* text = module ? module->Strings().Find(id) : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

// Texts 26750..26761 of the module.
ondemand::PrintSetupTexts PrintSetupTexts(const LanguageModule* module)
{
    unsigned id = 26750;
    ondemand::PrintSetupTexts t;
    for (QString* field : { &t.title, &t.printer, &t.name, &t.type, &t.location, &t.comment, &t.paper,
             &t.size, &t.orientation, &t.portrait, &t.landscape, &t.noPrinter })
        *field = ModuleText(module, id++);
    return t;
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
    // Print setup works without a document: the program's printer is set up,
    // and every view lays its pages out on the chosen paper.
    table.Register(kPrintSetup, [mdi, module] {
        ondemand::Module* printing = ondemand::Load();
        QWidget* parent = ActiveView(mdi);
        if (!parent && mdi)
            parent = mdi->window();
        if (printing && printing->PageSetup(PrintSetupTexts(module), parent))
            ApplyPrinterPaper(mdi, *printing);
    });

    CommandTable* commands = &table;
    QMdiArea* areaPtr = &area;
    QObject::connect(
        &area, &QMdiArea::subWindowActivated, &area, [commands, module, areaPtr](QMdiSubWindow* w) {
            auto* view = w ? qobject_cast<OrSetup_View*>(w->widget()) : nullptr;
            if (!view || view->property(kRouted).toBool())
                return;
            AskPrinterLater(*areaPtr);
            view->setProperty(kRouted, true);
            view->SetLanguageModule(module);
            QObject::connect(view, &OrSetup_View::commandRequested, view,
                [commands](unsigned command) { commands->Execute(command); });
        });
}
