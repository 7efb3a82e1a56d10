#pragma once

#include <QFont>
#include <string>

struct CServices;

// What the device library dialogs share.
namespace libtext {
inline constexpr unsigned kFolderUnreadable = 23680;
inline constexpr unsigned kFolderReadOnly = 23681;
inline constexpr unsigned kDirTitle = 23682;
inline constexpr unsigned kSaveTitle = 23683;
inline constexpr unsigned kSaveAs = 23684;
} // namespace libtext

// The fixed-width font of the tag number lists.
QFont LibraryListFont();
// Tells that the library folder cannot be listed, with the system's reason.
void ShowFolderError(CServices& services, const std::string& dir, int err);
