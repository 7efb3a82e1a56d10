/*
 * Starts the program through K11SetupMain with automation hooks. The hooks start an automation
 * server on the application core, together with a FrameWindows adapter for the main frame, report
 * the server's reference count, and register or unregister the server. The server and the adapter
 * live in main's locals, which the hooks capture by reference, and they are released at
 * aboutToQuit.
 */
#include <QCoreApplication>
#include <QString>

#include <memory>

#include "AutomationRegistration.h"
#include "AutomationServer.h"
#include "AutomationWindows.h"
#include "app/AutomationHooks.h"
#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "app/MainEntry.h"
#include "app/WindowPlacement.h"

namespace {

// Application.Visible on the main frame, the recent-file list of the program.
class FrameWindows : public AutomationWindows {
public:
    explicit FrameWindows(CSetupApp& app)
        : m_app(app)
    {
    }
    void ShowMainWindow(bool show) override
    {
        // This dereferences Frame() without a check, so the frame must exist by the time
        // automation calls this.
        CMainFrame& frame = *m_app.Frame();
        if (show) {
            frame.RestorePlacement(WindowPlacement::kShowNormal);
            frame.setAcceptDrops(true);
        } else {
            frame.hide();
            frame.lower();
        }
    }
    void AddRecentFile(const std::string& path) override { m_app.AddRecent(QString::fromStdString(path)); }

private:
    CSetupApp& m_app;
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<FrameWindows> windows;
    std::unique_ptr<AutomationServer> server;
    AutomationHooks hooks;
    hooks.startServer = [&](CSetupApp& app) {
        windows = std::make_unique<FrameWindows>(app);
        server = std::make_unique<AutomationServer>(app.Core());
        server->SetWindows(windows.get());
        // On failure both objects are reset, so the references hook reports 0.
        if (!server->Start()) {
            // No session bus, or the names are taken: no automation in this run.
            server.reset();
            windows.reset();
            return false;
        }
        // The server goes before the application layer and the frame it refers to.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
            server.reset();
            windows.reset();
        });
        return true;
    };
    // Without a running server, this reports no references.
    hooks.references = [&] { return server ? server->ReferenceCount() : 0; };
    hooks.registerServer = [](const std::string& program) {
        return AutomationRegistration().Register(QString::fromStdString(program));
    };
    hooks.unregisterServer = [] { return AutomationRegistration().Unregister(); };
    return K11SetupMain(argc, argv, &hooks);
}
