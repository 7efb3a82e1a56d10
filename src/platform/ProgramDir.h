#pragma once

#include <string>

// The directory of the running executable, ending with '/'. The sensor table
// and the language modules lie there. Letter case is kept: file names on Linux
// are case-sensitive.
std::string GetProgramDir();

// Where the program's writable folders (device library, last visited folder)
// are proposed: the program directory when it is writable, else
// ~/.local/share/<profile name>/ (created on demand). Ends with '/'.
std::string GetDataDir(const std::string& programDir, const std::string& profileName);
