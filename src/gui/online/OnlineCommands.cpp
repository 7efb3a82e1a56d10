#include "online/OnlineCommands.h"

#include "app/CommandTable.h"
#include "base/Interaction.h"
#include "base/Services.h"
#include "comm/transfer/CDeviceConnection.h"
#include "online/CAbgleichDlg.h"
#include "online/CDeviceStatusDlg.h"
#include "online/COnlineDlg.h"
#include "online/CServiceDlg.h"
#include "online/CSimulationDlg.h"

namespace OnlineCommands {

bool ConnectionChecks(CDeviceConnection& connection, bool firstFlag)
{
    if (!connection.GetProtocol() || !connection.CheckDevice())
        return false;
    return connection.GetDeviceChecked() && (!firstFlag || connection.GetDeviceOk());
}

void OnlineMeasurement(CServices& services, CDeviceConnection& connection, QWidget* parent)
{
    if (!ConnectionChecks(connection))
        return;
    COnlineDlg dlg(services, connection, parent);
    dlg.exec();
}

void DeviceState(CServices& services, CDeviceConnection& connection, QWidget* parent)
{
    if (!ConnectionChecks(connection))
        return;
    CDeviceStatusDlg dlg(services, connection, parent);
    dlg.exec();
}

void OutputSimulation(CServices& services, CDeviceConnection& connection, QWidget* parent)
{
    if (!ConnectionChecks(connection))
        return;
    if (services.ui.MessageBox(
            services.LoadResString(21593) + services.LoadResString(21594), MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    {
        CSimulationDlg dlg(services, connection, parent);
        if (dlg.Start())
            dlg.exec();
    }
    services.ui.MessageBox(services.LoadResString(21595), MB_OK);
}

void OutputTrim(CServices& services, CDeviceConnection& connection, QWidget* parent)
{
    if (!ConnectionChecks(connection))
        return;
    CAbgleichDlg dlg(services, connection, parent);
    if (dlg.Start())
        dlg.exec();
}

void DeviceService(CServices& services, CDeviceConnection& connection, QWidget* parent)
{
    if (services.ui.MessageBox(
            services.LoadResString(21598) + services.LoadResString(21599) + services.LoadResString(21600),
            MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    if (!ConnectionChecks(connection, true))
        return;
    CServiceDlg dlg(services, connection, parent);
    dlg.Start();
    dlg.exec();
}

void Register(CommandTable& table, const Context& c)
{
    using Command = void (*)(CServices&, CDeviceConnection&, QWidget*);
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
        const Command run = cmd.run;
        const bool extended = cmd.extended;
        table.Register(
            static_cast<unsigned>(cmd.id), [c, run] { run(c.services, c.connection, c.parent); },
            [c, extended](CommandState& s) {
                s.enabled = !(c.busy && c.busy()) && (!extended || (c.extendedAccess && c.extendedAccess()));
            });
    }
}

} // namespace OnlineCommands
