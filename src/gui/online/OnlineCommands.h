#pragma once

class QWidget;
class CDeviceConnection;
struct CServices;

// The application commands that open the online and service windows on the
// program's one connection, with their connection checks and questions.
namespace OnlineCommands {

enum : int {
    kOnlineMeasurement = 545,
    kDeviceState = 577,
    kOutputSimulation = 579,
    kDeviceService = 807,
    kOutputTrim = 32891,
};

// A connection (connecting first when there is none), a passed device check
// and its second status flag; with `firstFlag` also the first one.
bool ConnectionChecks(CDeviceConnection& connection, bool firstFlag = false);

void OnlineMeasurement(CServices& services, CDeviceConnection& connection, QWidget* parent);
void DeviceState(CServices& services, CDeviceConnection& connection, QWidget* parent);
// Asks first (21593, 21594); after the dialog 21595 whatever its result.
void OutputSimulation(CServices& services, CDeviceConnection& connection, QWidget* parent);
void OutputTrim(CServices& services, CDeviceConnection& connection, QWidget* parent);
// Asks first (21598 to 21600, also when silent), then the checks.
void DeviceService(CServices& services, CDeviceConnection& connection, QWidget* parent);

} // namespace OnlineCommands
