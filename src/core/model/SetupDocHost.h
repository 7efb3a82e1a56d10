#pragma once

#include <string>

// The application side of a setup document: views, the tag number display,
// file prompts and notifications. Defaults do nothing (and cancel prompts).
class SetupDocHost {
public:
    virtual ~SetupDocHost() = default;
    // show false: no tag number is shown.
    virtual void ShowTagNumber(bool /*show*/, const std::string& /*tag*/) { }
    virtual void UpdateAllViews() { }
    // After a successful Save or library save (automation clients are told).
    virtual void DocumentSaved(const std::string& /*path*/) { }
    // The save dialog with a proposed name; empty when cancelled.
    virtual std::string PromptSaveAs(const std::string& /*proposed*/) { return {}; }
    // The device library's save dialog; empty when no path was found.
    virtual std::string PromptLibrarySave() { return {}; }
    // The calibration file for a saved setup, when switched on.
    virtual void WriteCalibrationFile(const std::string& /*path*/) { }
};
