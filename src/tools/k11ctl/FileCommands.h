#pragma once

#include <string>

class CtlApp;
class CKonfigParamData;
class OrSetup_482_Doc;

// The subcommands on setup files: new, show, dump, print, compute and the
// customer table's CSV export.
class FileCommands {
public:
    explicit FileCommands(CtlApp& app);

    int New();
    int Show();
    int Dump();
    int Print();
    int Compute();
    int TableExport();

    // Opens a setup file in the application layer; null after its failures were shown.
    static OrSetup_482_Doc* Open(CtlApp& app, const std::string& path);
    // The computed device data as text lines.
    static std::string DeviceData(const CKonfigParamData& konfig);

private:
    CtlApp& m_app;
};
