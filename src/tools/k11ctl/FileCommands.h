#pragma once

#include <memory>
#include <string>

class CtlApp;
class CKonfigParamData;
class OrSetup_482_Doc;
struct CServices;

// The subcommands on setup files: new, show, dump, print and compute.
class FileCommands {
public:
    explicit FileCommands(CtlApp& app);

    int New();
    int Show();
    int Dump();
    int Print();
    int Compute();

    // Opens a setup file; its failures have been shown.
    static std::unique_ptr<OrSetup_482_Doc> Open(CServices& services, const std::string& path);
    // The computed device data as text lines.
    static std::string DeviceData(const CKonfigParamData& konfig);

private:
    CtlApp& m_app;
};
