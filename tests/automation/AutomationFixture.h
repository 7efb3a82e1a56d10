/*
 * Gives each device and automation test a fresh application core with its automation server on a
 * private D-Bus bus, a client connection to it, and an optional simulator process on COM1. The
 * constructor fills the string table and the profile before SetUp builds the bus, core and server;
 * TearDown takes them down in reverse. Server and clients share this thread, so every call spins
 * the Qt event loop until its reply arrives. A scratch folder holds the files a test writes.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../integration/SimProcess.h"
#include "AutomationServer.h"
#include "PrivateBus.h"
#include "SignalRecorder.h"
#include "TestApplication.h"
#include "app/CSetupAppCore.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

// The automation server in this process on a private bus, on an application
// layer with the real clock and serial backend, and clients on the same bus.
// Every numbered text reads "[id]"; no COM number leads to a real device.
class AutomationFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    AutomationFixture()
    {
        for (unsigned id = 21290; id < 22200; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        for (unsigned id = 26500; id <= 26505; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        for (unsigned id = 26770; id <= 26781; ++id) // file messages
            strings.Set(id, "[" + std::to_string(id) + "]");
        strings.Set(57344, "ORVA qSENTO K11");
        profile.WriteString(prof::kSecSettings, prof::kKeyShortDate, "dd.MM.yyyy");
        // StartSim later replaces only Port1, so the simulator becomes the one reachable port.
        for (int i = 1; i <= 9; ++i)
            profile.WriteString(
                prof::kSecProtocol, "Port" + std::to_string(i), "/nonexistent/k11-port" + std::to_string(i));
        // mkdtemp replaces the Xs in place; on failure dir stays empty and the destructor removes
        // nothing.
        char tmpl[] = "/tmp/k11auto-test-XXXXXX";
        if (::mkdtemp(tmpl))
            dir = tmpl;
    }

    ~AutomationFixture() override
    {
        // Write permission is restored first, so that write-protected entries a test created
        // inside the folder can still be deleted.
        if (!dir.empty())
            std::system(("chmod -R u+w '" + dir + "' && rm -rf '" + dir + "'").c_str());
    }

    void SetUp() override
    {
        ASSERT_TRUE(bus.Start());
        address = QString::fromStdString(bus.Address());
        app = std::make_unique<CSetupAppCore>(services, TermiosSerialBackend::Factory());
        // The server refers to the core, so it is created after it and, in TearDown, destroyed
        // before it.
        server = std::make_unique<AutomationServer>(*app);
        // A quit request only counts in quits instead of ending the process.
        server->SetQuitHandler([this] { ++quits; });
        ASSERT_TRUE(server->Start(address));
        client = Client();
    }

    void TearDown() override
    {
        // Client connections are closed before the server and the bus go away.
        for (const auto& name : clientNames)
            QDBusConnection::disconnectFromBus(name);
        server.reset();
        app.reset();
        bus.Stop();
    }

    QDBusConnection Client()
    {
        // Each connection gets its own name, since Qt hands out one shared connection per name.
        const QString name = QStringLiteral("test-client-%1").arg(clientNames.size());
        clientNames.push_back(name);
        return QDBusConnection::connectToBus(address, name);
    }

    void DropClient(QDBusConnection& c)
    {
        const QString name = c.name();
        // The connection closes when no object refers to it any more.
        c = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
        clientNames.erase(std::remove(clientNames.begin(), clientNames.end(), name), clientNames.end());
    }

    // Lets the event loop run until cond holds or ms have passed.
    static bool WaitFor(const std::function<bool()>& cond, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        // Events are processed in slices of at most 20 ms; cond is evaluated once more at the end,
        // so a condition met in the last slice still counts.
        while (!cond() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return cond();
    }

    // A method call answered by the server in this thread: asynchronous, with
    // the event loop running until the reply is there.
    QDBusMessage Call(QDBusConnection& c, const char* service, const QString& path, const QString& iface,
        const QString& method, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(service), path, iface, method);
        m.setArguments(args);
        QDBusPendingCall pending = c.asyncCall(m, 60000);
        WaitFor([&] { return pending.isFinished(); }, 60000);
        // Signals sent before the reply were queued before it finished.
        QCoreApplication::processEvents();
        return pending.reply();
    }
    QDBusMessage App(
        QDBusConnection& c, const QString& path, const QString& method, const QVariantList& args = {})
    {
        return Call(c, AutomationServer::kApplicationName, path, QStringLiteral("Setup_736.IApplication"),
            method, args);
    }
    QDBusMessage Doc(
        QDBusConnection& c, const QString& path, const QString& method, const QVariantList& args = {})
    {
        return Call(
            c, AutomationServer::kApplicationName, path, QStringLiteral("Setup_736.IDocument"), method, args);
    }
    QDBusMessage Online(
        QDBusConnection& c, const QString& path, const QString& method, const QVariantList& args = {})
    {
        return Call(
            c, AutomationServer::kOnlineName, path, QStringLiteral("Setup_736.IOnlineObj"), method, args);
    }
    QString Create(QDBusConnection& c, const char* service)
    {
        QDBusMessage r = Call(c, service, QStringLiteral("/"), QStringLiteral("Setup_736.IClassFactory"),
            QStringLiteral("CreateInstance"));
        // An error reply yields an empty string instead of a path.
        return r.type() == QDBusMessage::ReplyMessage ? Path(r) : QString();
    }
    static QString Path(const QDBusMessage& m)
    {
        // A missing argument gives a default QVariant, so the result is an empty path.
        return m.arguments().value(0).value<QDBusObjectPath>().path();
    }
    static QVariant First(const QDBusMessage& m) { return m.arguments().value(0); }

    // Starts the simulator and points COM1 at it.
    void StartSim(std::vector<std::string> args = {})
    {
        ASSERT_TRUE(sim.Start(K11_BIN_DIR, std::move(args)));
        // COM number 1 selects Port1, which now names the simulator's link.
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
    }

    std::vector<std::string> ReceivedFrames() const { return sim.ReceivedFrames(); }

    std::string WriteFile(const std::string& name, const std::string& bytes = {})
    {
        // Files go into the scratch folder; with no bytes an empty file is created.
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    SystemClock clock;
    // Built from the four members above, which are declared earlier and so are constructed first.
    CServices services { profile, strings, ui, clock, K11_BIN_DIR "/" };
    PrivateBus bus;
    QString address;
    SimProcess sim;
    std::string dir;
    std::unique_ptr<CSetupAppCore> app;
    std::unique_ptr<AutomationServer> server;
    std::vector<QString> clientNames;
    // An unconnected placeholder until SetUp assigns the first client.
    QDBusConnection client { QString() };
    int quits = 0;
};
