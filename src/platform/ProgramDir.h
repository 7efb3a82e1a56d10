#pragma once

#include <string>

// The directory of the running executable, ending with '/'. The sensor table
// and the language modules lie there. Letter case is kept: file names on Linux
// are case-sensitive.
std::string GetProgramDir();

// Where the folders that hold the user's files (device library, first folder
// of the file dialogs) are proposed: the user's documents folder, never the
// program directory. Not created here: "setdaten" below it is made on first
// use. Ends with '/'.
std::string GetDocumentsDir();
