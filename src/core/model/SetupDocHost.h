#pragma once

#include <string>

// The file prompts a setup document needs from the program around it. The
// application gives every document the same one; defaults cancel.
class SetupDocHost {
public:
    virtual ~SetupDocHost() = default;
    // The save dialog with a proposed name; empty when cancelled.
    virtual std::string PromptSaveAs(const std::string& /*proposed*/) { return {}; }
    // The device library's save dialog: false when the user cancelled;
    // otherwise path is the free library name, empty when none was found.
    virtual bool PromptLibrarySave(std::string& path)
    {
        path.clear();
        return true;
    }
};
