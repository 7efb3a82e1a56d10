#include <QCoreApplication>

#include <memory>

#include "AutomationRegistration.h"
#include "AutomationServer.h"
#include "AutomationWindows.h"
#include "app/AutomationHooks.h"
#include "app/CMainFrame.h"
#include "app/MainEntry.h"
#include "app/WindowPlacement.h"

namespace {

// Application.Visible on the main frame.
class FrameWindows : public AutomationWindows {
public:
    explicit FrameWindows(CMainFrame& frame)
        : m_frame(frame)
    {
    }
    void ShowMainWindow(bool show) override
    {
        if (show) {
            m_frame.RestorePlacement(WindowPlacement::kShowNormal);
            m_frame.setAcceptDrops(true);
        } else {
            m_frame.hide();
            m_frame.lower();
        }
    }

private:
    CMainFrame& m_frame;
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<FrameWindows> windows;
    std::unique_ptr<AutomationServer> server;
    AutomationHooks hooks;
    hooks.startServer = [&](CSetupAppCore& app, CMainFrame& frame) {
        windows = std::make_unique<FrameWindows>(frame);
        server = std::make_unique<AutomationServer>(app);
        server->SetWindows(windows.get());
        // The server goes before the application layer and the frame it refers to.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
            server.reset();
            windows.reset();
        });
        return server->Start();
    };
    hooks.registerServer = [](const std::string& program) {
        return AutomationRegistration().Register(QString::fromStdString(program));
    };
    hooks.unregisterServer = [] { return AutomationRegistration().Unregister(); };
    return K11SetupMain(argc, argv, &hooks);
}
