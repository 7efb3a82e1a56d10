/*
 * Runs the loop check command: after the connection checks it fills a loop record from the active
 * setup, places the record beside the setup file and falls back to the device text for an empty
 * tag. The window gets a factory that opens a new exclusive session per run and, only with
 * extended access, a trim callback into the output trim command.
 */
#include "online/LoopCheckCommand.h"

#include "app/CDeviceSession.h"
#include "app/CLoopCheckRun.h"
#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "model/OrSetup_482_Doc.h"
#include "online/CLoopCheckDlg.h"
#include "online/OnlineCommands.h"

namespace LoopCheckCommand {

void Run(CServices& services, CSetupAppCore& core, OrSetup_482_Doc* doc, QWidget* parent)
{
    if (!OnlineCommands::ConnectionChecks(core))
        return;
    CLoopRecord record;
    std::string recordPath;
    // Without a setup the record stays as constructed and no record path is given.
    if (doc) {
        const std::string path = doc->GetPathName();
        CLoopCheckRun::DescribeSetup(services, *doc, path, record);
        // A setup never saved has no path, so its record has no file.
        if (!path.empty())
            recordPath = CLoopRecord::PathFor(path);
    }
    if (record.tag.empty())
        record.tag = core.GetDeviceText();
    // Each run opens its own session; trimming between the runs is the trim
    // window with its own access rule and checks.
    CSetupAppCore* pCore = &core;
    // Left empty without extended access, so the window gets no trim callback.
    std::function<void(QWidget*)> trim;
    if (core.IsExtendedAccess())
        trim = [&services, pCore](QWidget* over) { OnlineCommands::OutputTrim(services, *pCore, over); };
    CLoopCheckDlg dlg(
        services, std::move(record), recordPath,
        [pCore] { return pCore->OpenSession(CDeviceSession::Kind::kExclusive); }, trim, parent);
    dlg.exec();
}

void Register(CommandTable& table, const Context& c)
{
    table.Register(
        static_cast<unsigned>(kLoopCheck),
        [c] {
            // Either provider may be absent; Run then gets null for that argument.
            Run(c.services, c.core, c.activeDocument ? c.activeDocument() : nullptr,
                c.parent ? c.parent() : nullptr);
        },
        [c](CommandState& s) { s.enabled = !c.core.IsBusy() && !c.core.HasForeignSession({}); });
}

} // namespace LoopCheckCommand
