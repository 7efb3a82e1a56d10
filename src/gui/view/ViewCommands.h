#pragma once

#include <functional>
#include <memory>

class CDocLease;
class CommandTable;
class LanguageModule;
class QMdiArea;

// The setup views' part of the command table: print (57607) and print
// preview (57609) on the active document window's view, and print setup
// (57606, also without a document), with one printer set-up for the whole
// program: every view lays its pages out on that printer's paper. Every view
// that becomes active gets the module's drag cursors and its double-click
// routed to the table.
class ViewCommands {
public:
    static constexpr unsigned kPrintSetup = 57606;
    static constexpr unsigned kPrint = 57607;
    static constexpr unsigned kPrintPreview = 57609;
    // How long after the first view is up the default printer is asked for
    // its paper.
    static constexpr int kAskPrinterMs = 1500;

    // hold: a lease on the active document for the time of a print or
    // preview (nothing closes it meanwhile).
    static void Register(CommandTable& table, QMdiArea& area, const LanguageModule* module,
        std::function<std::unique_ptr<CDocLease>()> hold = {});
};
