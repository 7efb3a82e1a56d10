#pragma once

// Sections and keys of the program's settings.
namespace prof {

inline constexpr const char* kSecProtocol = "Setup-Protokoll";
inline constexpr const char* kKeyCom = "COM"; // int, COM number 1..9, -1 none
inline constexpr const char* kKeyPortPrefix = "Port"; // text, "Port1".."Port9": device path of COMn

inline constexpr const char* kSecSettings = "Settings";
inline constexpr const char* kKeyUndo = "UNDO"; // int, 0..99, default 10
inline constexpr const char* kKeyProgramStyle = "ProgramStyle";
inline constexpr const char* kKeyLastVisited = "LastVisited";
inline constexpr const char* kKeyWindowPos = "WindowPos";
inline constexpr const char* kKeyShowCmd = "ShowCmd";
// text, the program printer's paper in 0.01 inch as the last run found it:
// "width height offsetX offsetY printWidth printHeight"
inline constexpr const char* kKeyPrinterPaper = "PrinterPaper";
inline constexpr const char* kKeyShortDate = "ShortDate"; // text, overrides the locale's short date format

inline constexpr const char* kSecLanguage = "Landessprache";
inline constexpr const char* kKeyName = "Name";
inline constexpr const char* kKeyDll = "DLL";
inline constexpr const char* kKeyHelp = "Hilfe";

inline constexpr const char* kSecLanguages = "Sprachen_DLLs";
inline constexpr const char* kKeyCount = "Anzahl"; // then "Name"+i, "DLL"+i, "Hilfe"+i

inline constexpr const char* kSecAccess = "Zugriff";
inline constexpr const char* kKeyPassword = "Passwort";

inline constexpr const char* kSecLibrary = "Geraete_Bibliothek";
inline constexpr const char* kKeyDir = "DIR";
inline constexpr const char* kKeyBaseName = "BASENAME";

inline constexpr const char* kSecIntern = "ORVA_INTERN";
inline constexpr const char* kKeyOdTransAktiv = "OD_TRANS_AKTIV";
inline constexpr const char* kKeyOdTransPath = "OD_TRANS_PATH";
inline constexpr const char* kKeyHexdumpAktiv = "HEXDUMP_AKTIV";

inline constexpr int kDefaultUndoDepth = 10;

} // namespace prof
