#pragma once

#include <string>

class COrvaDrawObj;
class COrvaObj;

// The section each parameter class shows in the setup view and the printout:
// its title, its lines and the command that edits it.
class CRepContent {
public:
    // Owner's display name and ":"; ":" alone without an owner.
    static std::string GetTitle(const COrvaObj* owner);
    // Adds the owner's lines after the title; false when the class has no section.
    static bool Fill(COrvaDrawObj& item, COrvaObj& owner);
    static unsigned GetEditCommand(const COrvaObj* owner);
};
