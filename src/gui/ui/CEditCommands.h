#pragma once

#include <functional>
#include <memory>

#include "ui/DialogEnv.h"

class CommandTable;
class CDocLease;
class OrSetup_482_Doc;
class QAction;
class QWidget;

// The document's edit commands: the parameter dialogs that the setup view's
// double-click and the Edit menu open, and Undo and Redo. Each dialog runs
// inside the document's change bracket, so an OK that changes the document
// records one undo step and a cancelled or refused dialog changes nothing.
class CEditCommands {
public:
    static constexpr unsigned kFileInfo = 32798;
    static constexpr unsigned kFileInfoHeader = 32781;
    static constexpr unsigned kFileText = 32783;
    static constexpr unsigned kInput = 32886;
    static constexpr unsigned kOutput = 32820;
    static constexpr unsigned kCustomerTable = 32890;
    static constexpr unsigned kTagNumber = 32887;
    static constexpr unsigned kDeviceData = 32889;
    static constexpr unsigned kUndo = 57643;
    static constexpr unsigned kRedo = 57644;

    static bool Handles(unsigned id);
    // Runs the command on the document; true when the document changed.
    static bool Run(OrSetup_482_Doc& doc, unsigned id, const CDialogEnv& env, QWidget* parent);
    // Whether the command can run now (Undo and Redo follow the stacks).
    static bool IsEnabled(const OrSetup_482_Doc& doc, unsigned id);
    // Menu texts and enabled state of Undo and Redo.
    static void UpdateUndoRedo(const OrSetup_482_Doc& doc, QAction* undo, QAction* redo);

    // Registers every edit command in the main frame's command table: each
    // runs on the active document (none: disabled), Undo and Redo carry their
    // menu texts. parent gives the window the dialogs belong to; canEdit
    // (optional) refuses edits of a document that is busy, e.g. in transfer.
    static void Register(CommandTable& table, std::function<OrSetup_482_Doc*()> activeDocument,
        CDialogEnv env, std::function<QWidget*()> parent,
        std::function<bool(const OrSetup_482_Doc&)> canEdit = {},
        std::function<std::unique_ptr<CDocLease>(OrSetup_482_Doc&)> hold = {});
};
