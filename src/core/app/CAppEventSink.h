#pragma once

// An automation Application object: receives the application's events
// (only in a run started for automation).
class CAppEventSink {
public:
    virtual ~CAppEventSink() = default;
    // A file is about to be loaded by File Open or from the device library.
    virtual void OnLoadFile() = 0;
    // A setup was saved by Save or the device library save.
    virtual void OnSaveFile() = 0;
    // Transfer progress in per cent.
    virtual void OnProgress(float percent) = 0;
};
