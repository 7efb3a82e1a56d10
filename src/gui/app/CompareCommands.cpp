/*
 * Both compare commands end in Show, which computes the differences of two documents with
 * CSetupCompare and presents them in a modal CCompareDlg, the left side named by the document's
 * title. Comparing with a file opens the other setup as a detached document; comparing with the
 * device opens an empty detached document and fills it by a receive transfer first. The active
 * document is only read.
 */
#include "app/CompareCommands.h"

#include <QFileInfo>

#include "app/CCompareDlg.h"
#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "app/CSetupAppCore.h"
#include "app/CTransferRun.h"
#include "app/CommandIds.h"
#include "app/FileCommands.h"
#include "app/ShellTexts.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupCompare.h"

namespace CompareCommands {

namespace {

enum : unsigned {
    IDS_DEVICE = 25106,
    IDS_OFFER_AFTER_SEND = 25107,
};

QString DocName(const OrSetup_482_Doc& doc)
{
    return QString::fromStdString(doc.GetTitle());
}

void Show(
    CSetupApp& app, OrSetup_482_Doc& left, OrSetup_482_Doc& right, const QString& rightName, bool device)
{
    CServices& services = app.Services();
    const auto differences = CSetupCompare(services).Compare(left, right, device);
    CCompareDlg dlg(services, differences, DocName(left), rightName, app.Frame());
    dlg.exec();
}

void CompareWithFile(CSetupApp& app, OrSetup_482_Doc& doc)
{
    QString path;
    if (!FileCommands::PromptFileName(app.Services(), app.Frame(), path, FileCommands::IDS_OPEN_TITLE, true))
        return;
    // A file that cannot be opened ends the command without a comparison.
    auto other = app.Core().OpenDetached(path.toStdString());
    if (!other)
        return;
    // The right side is named by the file name alone, e.g. "/home/u/setdaten/a.736" is shown as
    // "a.736".
    Show(app, doc, *other, QFileInfo(path).fileName(), false);
}

} // namespace

void CompareWithDevice(CSetupApp& app, OrSetup_482_Doc& doc)
{
    CSetupAppCore& core = app.Core();
    // The comparison goes ahead only when the detached document exists and the receive transfer
    // run through RunTransfer reports success.
    auto device = core.OpenDetached({});
    if (!device || !app.RunTransfer(core.StartReceive(*device)))
        return;
    Show(app, doc, *device, ModuleString(app.Services(), IDS_DEVICE), true);
}

void OfferAfterSend(CSetupApp& app, OrSetup_482_Doc& doc)
{
    // Without a user interface there is no question and no comparison.
    if (!app.Core().IsShowUI())
        return;
    CServices& services = app.Services();
    if (services.ui.MessageBox(services.LoadResString(IDS_OFFER_AFTER_SEND), MB_YESNO | MB_ICONQUESTION)
        == IDYES)
        CompareWithDevice(app, doc);
}

void Register(CSetupApp& app)
{
    CSetupAppCore& core = app.Core();
    // Comparing with the device also needs an idle core, while comparing with a file only needs an
    // active document.
    auto idleWithDocument
        = [&app, &core](CommandState& s) { s.enabled = !core.IsBusy() && app.ActiveDocument() != nullptr; };
    app.Commands().Register(
        cmd::ID_FILE_COMPARE,
        [&app] {
            if (OrSetup_482_Doc* doc = app.ActiveDocument())
                CompareWithFile(app, *doc);
        },
        [&app](CommandState& s) { s.enabled = app.ActiveDocument() != nullptr; });
    app.Commands().Register(
        cmd::ID_DEVICE_COMPARE,
        [&app] {
            if (OrSetup_482_Doc* doc = app.ActiveDocument())
                CompareWithDevice(app, *doc);
        },
        idleWithDocument);
}

} // namespace CompareCommands
