#pragma once

#include <string>
#include <vector>

// The program's command line: the switches "/REGSERVER", "/UNREGSERVER",
// "/AUTOMATION" and "/EMBEDDING" (any letter case, "-" or "/"), each only
// as a whole argument, and the setup file to open.
struct CStartOptions {
    bool regServer = false;
    bool unregServer = false;
    // "/AUTOMATION" or "/EMBEDDING": hidden, silent, extended access, events on.
    bool automated = false;
    // The first argument that is not a switch; empty when none.
    std::string file;

    // args without the program name. Both register switches together cancel each other.
    static CStartOptions Parse(const std::vector<std::string>& args);
    bool IsRegistration() const { return regServer || unregServer; }
};
