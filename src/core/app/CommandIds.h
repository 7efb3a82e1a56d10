#pragma once

#include <array>

// Command identifiers of the menus, toolbars and accelerators of the
// language module and of the document's edit commands. The numbers are
// fixed by the module; the language-module test checks that every
// identifier of menus.txt and toolbars.txt is listed here.
namespace cmd {

// Status bar pane with the access level.
inline constexpr int ID_INDICATOR_ACCESS = 3;

// Connection and device dialogs.
inline constexpr int ID_APP_CONNECT = 513; // connect / disconnect
inline constexpr int ID_DEVICE_ONLINE = 545; // online measurement
inline constexpr int ID_DEVICE_UNUSED_546 = 546; // always disabled
inline constexpr int ID_DEVICE_STATUS = 577; // device state monitor
inline constexpr int ID_DEVICE_UNUSED_578 = 578; // always disabled
inline constexpr int ID_DEVICE_SIMULATION = 579; // output simulation
inline constexpr int ID_DEVICE_UNUSED_580 = 580; // always disabled
inline constexpr int ID_DEVICE_UNUSED_581 = 581; // always disabled
inline constexpr int ID_DEVICE_SERVICE = 807; // device service (extended access)
inline constexpr int ID_DEVICE_TRIM = 32891; // output current trim (extended access)
inline constexpr int ID_DEVICE_LOOP_CHECK = 32902; // loop check with its certificate

// Settings and access.
inline constexpr int ID_LIBRARY_DIRECTORY = 773; // device library directory (extended access)
inline constexpr int ID_CHANGE_PASSWORD = 643; // extended access
inline constexpr int ID_PROGRAM_SETTINGS = 32788;

// Files.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_DELETE_SETUPS = 32794;
inline constexpr int ID_FILE_CLOSE_ALL = 32812;
inline constexpr int ID_FILE_OPEN_LIBRARY = 32815;
inline constexpr int ID_FILE_SAVE_LIBRARY = 32816;
inline constexpr int ID_DOCUMENT_TOOLBAR = 32817;
inline constexpr int ID_APP_EXIT = 57665;

// Transfers.
inline constexpr int ID_DOC_SEND = 32785;
inline constexpr int ID_DOC_RECEIVE = 32786; // also: a new setup from the transmitter

// Comparing the active setup.
inline constexpr int ID_FILE_COMPARE = 32900; // with another setup file
inline constexpr int ID_DEVICE_COMPARE = 32901; // with the transmitter's setup

// Document edit commands.
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_EDIT_FILE_INFO_ALT = 32781;
inline constexpr int ID_EDIT_COMMENT = 32783;
inline constexpr int ID_EDIT_FILE_INFO = 32798;
inline constexpr int ID_EDIT_OUTPUT = 32820;
inline constexpr int ID_EDIT_INPUT = 32886;
inline constexpr int ID_EDIT_TAG_NUMBER = 32887;
inline constexpr int ID_EDIT_NO_ACTION = 32889;
inline constexpr int ID_EDIT_CUSTOMER_TABLE = 32890;

// View, windows and help.
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_HELP_INDEX = 57666;
inline constexpr int ID_HELP_USING = 57668;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;

// Every identifier above.
inline constexpr std::array kAll = { ID_INDICATOR_ACCESS, ID_APP_CONNECT, ID_DEVICE_ONLINE,
    ID_DEVICE_UNUSED_546, ID_DEVICE_STATUS, ID_DEVICE_UNUSED_578, ID_DEVICE_SIMULATION, ID_DEVICE_UNUSED_580,
    ID_DEVICE_UNUSED_581, ID_DEVICE_SERVICE, ID_DEVICE_TRIM, ID_DEVICE_LOOP_CHECK, ID_LIBRARY_DIRECTORY,
    ID_CHANGE_PASSWORD, ID_PROGRAM_SETTINGS, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE,
    ID_FILE_SAVE_AS, ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_MRU_FILE1,
    ID_FILE_DELETE_SETUPS, ID_FILE_CLOSE_ALL, ID_FILE_OPEN_LIBRARY, ID_FILE_SAVE_LIBRARY, ID_DOCUMENT_TOOLBAR,
    ID_APP_EXIT, ID_DOC_SEND, ID_DOC_RECEIVE, ID_FILE_COMPARE, ID_DEVICE_COMPARE, ID_EDIT_UNDO, ID_EDIT_REDO,
    ID_EDIT_FILE_INFO_ALT, ID_EDIT_COMMENT, ID_EDIT_FILE_INFO, ID_EDIT_OUTPUT, ID_EDIT_INPUT,
    ID_EDIT_TAG_NUMBER, ID_EDIT_NO_ACTION, ID_EDIT_CUSTOMER_TABLE, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,
    ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_APP_ABOUT, ID_HELP_INDEX, ID_HELP_USING,
    ID_CONTEXT_HELP, ID_HELP, ID_DEFAULT_HELP };

inline constexpr bool IsKnown(int id)
{
    for (int known : kAll)
        if (known == id)
            return true;
    return false;
}

} // namespace cmd
