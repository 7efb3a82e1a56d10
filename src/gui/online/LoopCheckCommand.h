#pragma once

#include <functional>

class QWidget;
class CSetupAppCore;
class CommandTable;
class OrSetup_482_Doc;
struct CServices;

// "Gerät > Schleifenprüfung...": the loop check window on the active setup
// (its record beside the setup file), after the connection checks.
namespace LoopCheckCommand {

inline constexpr int kLoopCheck = 32902;

struct Context {
    CServices& services;
    CSetupAppCore& core;
    std::function<QWidget*()> parent;
    // The active setup, null when none.
    std::function<OrSetup_482_Doc*()> activeDocument;
};

// Opens the window for doc (may be null: the record then has no setup).
void Run(CServices& services, CSetupAppCore& core, OrSetup_482_Doc* doc, QWidget* parent);

// Registers 32902, enabled like the output simulation.
void Register(CommandTable& table, const Context& context);

} // namespace LoopCheckCommand
