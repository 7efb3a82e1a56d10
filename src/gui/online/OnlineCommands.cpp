/*
 * Opens the online and service windows from application commands. Each command runs the connection
 * checks, opens a session of the user's (polling for the windows that only read, exclusive for
 * those that change the transmitter) and shows its dialog modally; the session is moved into the
 * dialog. Simulation and device service ask the user first, and simulation reports its end
 * afterwards. Register puts all five commands in the table with one enable rule, where
 * extended-access commands also need that access.
 */
#include "online/OnlineCommands.h"

#include "app/CDeviceSession.h"
#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "app/QtInteraction.h"
#include "base/Interaction.h"
#include "base/Services.h"
#include "online/CAbgleichDlg.h"
#include "online/CDeviceStatusDlg.h"
#include "online/COnlineDlg.h"
#include "online/CServiceDlg.h"
#include "online/CSimulationDlg.h"

namespace OnlineCommands {

namespace {

// The user's session for a window: exclusive for the windows that change the
// transmitter, polling for the ones that only read.
std::unique_ptr<CDeviceSession> Open(CSetupAppCore& core, bool polling)
{
    // A null result is passed on; every caller then stops without a window.
    return core.OpenSession(polling ? CDeviceSession::Kind::kPolling : CDeviceSession::Kind::kExclusive);
}

} // namespace

bool ConnectionChecks(CSetupAppCore& core, bool firstFlag)
{
    // Short-circuit: the device flag is read only after the connection check passed, and only when
    // firstFlag asks for it.
    return core.CheckConnection() && (!firstFlag || core.GetDeviceOk());
}

void OnlineMeasurement(CServices& services, CSetupAppCore& core, QWidget* parent)
{
    if (!ConnectionChecks(core))
        return;
    auto session = Open(core, true);
    if (!session)
        return;
    COnlineDlg dlg(services, std::move(session), parent);
    dlg.exec();
}

void DeviceState(CServices& services, CSetupAppCore& core, QWidget* parent)
{
    if (!ConnectionChecks(core))
        return;
    auto session = Open(core, true);
    if (!session)
        return;
    CDeviceStatusDlg dlg(services, std::move(session), parent);
    dlg.exec();
}

void OutputSimulation(CServices& services, CSetupAppCore& core, QWidget* parent)
{
    if (!ConnectionChecks(core))
        return;
    // Two texts joined into one question; No is the default button and only Yes goes on.
    if (services.ui.MessageBox(services.LoadResString(21593) + services.LoadResString(21594),
            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    // A session that fails to open falls through to the closing message as well.
    if (auto session = Open(core, false)) {
        CSimulationDlg dlg(services, std::move(session), parent);
        // Start shows its own message on failure; exec runs only after success.
        if (dlg.Start())
            dlg.exec();
    }
    // Shown on every path past the question: a failed session, a failed Start or a closed window.
    services.ui.MessageBox(services.LoadResString(21595), MB_OK);
}

void OutputTrim(CServices& services, CSetupAppCore& core, QWidget* parent)
{
    if (!ConnectionChecks(core))
        return;
    auto session = Open(core, false);
    if (!session)
        return;
    CAbgleichDlg dlg(services, std::move(session), parent);
    if (dlg.Start())
        dlg.exec();
}

void DeviceService(CServices& services, CSetupAppCore& core, QWidget* parent)
{
    // Unlike the other commands the question comes before the connection checks; only OK goes on.
    if (services.ui.MessageBox(
            services.LoadResString(21598) + services.LoadResString(21599) + services.LoadResString(21600),
            MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDOK)
        return;
    if (!ConnectionChecks(core, true))
        return;
    auto session = Open(core, false);
    if (!session)
        return;
    CServiceDlg dlg(services, std::move(session), parent);
    // Start's result is not checked; the window opens either way, its procedures then stay
    // disabled.
    dlg.Start();
    dlg.exec();
}

void Register(CommandTable& table, const Context& c)
{
    using Command = void (*)(CServices&, CSetupAppCore&, QWidget*);
    const struct {
        int id;
        Command run;
        bool extended;
    } commands[] = {
        { kOnlineMeasurement, OnlineMeasurement, false },
        { kDeviceState, DeviceState, false },
        { kOutputSimulation, OutputSimulation, false },
        { kDeviceService, DeviceService, true },
        { kOutputTrim, OutputTrim, true },
    };
    for (const auto& cmd : commands) {
        // Copied to locals so the lambdas capture values, not the local array.
        const Command run = cmd.run;
        const bool extended = cmd.extended;
        table.Register(
            static_cast<unsigned>(cmd.id), [c, run] { run(c.services, c.core, c.parent); },
            [c, extended](CommandState& s) {
                // Enabled only when the core is not busy and no foreign session holds the line;
                // extended commands also need extended access.
                s.enabled = !c.core.IsBusy() && !c.core.HasForeignSession({})
                    && (!extended || c.core.IsExtendedAccess());
            });
    }
}

} // namespace OnlineCommands
