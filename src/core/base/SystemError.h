#pragma once

#include <string>

struct CServices;

// The system's reason for an error number as the user reads it: for the
// common causes (access denied, not found, no space, read-only file system,
// I/O error, device gone, busy) a German text of the language module with the
// system's own text after it in brackets; otherwise the system's text alone.
std::string SystemErrorText(const CServices& services, int err);
