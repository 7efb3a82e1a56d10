#pragma once

#include <functional>

class QWidget;
class CDeviceConnection;
class CommandTable;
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

// What the commands need from the application.
struct Context {
    CServices& services;
    CDeviceConnection& connection;
    // Extended access: 807 and 32891 are disabled without it.
    std::function<bool()> extendedAccess;
    // The connection is busy (a transfer runs): every command here waits.
    std::function<bool()> busy;
    QWidget* parent = nullptr;
};

// Registers 545, 577, 579, 807 and 32891 with their enable rules.
void Register(CommandTable& table, const Context& context);

} // namespace OnlineCommands
