#pragma once

#include <functional>

class QWidget;
class CSetupAppCore;
class CommandTable;
struct CServices;

// The application commands that open the online and service windows, each
// on a device session of the program's user, with their connection checks
// and questions.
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
bool ConnectionChecks(CSetupAppCore& core, bool firstFlag = false);

void OnlineMeasurement(CServices& services, CSetupAppCore& core, QWidget* parent);
void DeviceState(CServices& services, CSetupAppCore& core, QWidget* parent);
// Asks first (21593, 21594); after the dialog 21595 whatever its result.
void OutputSimulation(CServices& services, CSetupAppCore& core, QWidget* parent);
void OutputTrim(CServices& services, CSetupAppCore& core, QWidget* parent);
// Asks first (21598 to 21600, also when silent), then the checks.
void DeviceService(CServices& services, CSetupAppCore& core, QWidget* parent);

// What the commands need from the application.
struct Context {
    CServices& services;
    CSetupAppCore& core;
    QWidget* parent = nullptr;
};

// Registers 545, 577, 579, 807 and 32891 with their enable rules: disabled
// while the line is busy or held by someone else's session; 807 and 32891
// also without extended access.
void Register(CommandTable& table, const Context& context);

} // namespace OnlineCommands
