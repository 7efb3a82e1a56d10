#pragma once

#include <string>

// The file prompts a setup document needs from the program around it. The
// application gives every document the same one; defaults cancel.
class SetupDocHost {
public:
    virtual ~SetupDocHost() = default;
    // The save dialog with a proposed name; empty when cancelled.
    virtual std::string PromptSaveAs(const std::string& /*proposed*/) { return {}; }
    // The device library's save dialog; empty when no path was found.
    virtual std::string PromptLibrarySave() { return {}; }
};
