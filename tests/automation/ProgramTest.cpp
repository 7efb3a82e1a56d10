/*
 * Runs the real k11setup binary against a private session bus. Each test gets a temporary home
 * whose XDG directories and runtime directory keep it away from the user's own program, settings
 * and bus. SetUp builds the environment. StartBus starts the bus with that environment passed to
 * the daemon, so activated programs see it too, and connects the named client. TearDown
 * disconnects the client before stopping the bus. The tests cover registration and activation, a
 * program the user started, the lifetime after a user takeover, and the documented Python example
 * run against the simulator.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include "../integration/SimProcess.h"
#include "PrivateBus.h"
#include "SignalRecorder.h"
#include "TestApplication.h"

namespace {

// The program itself, started by D-Bus activation on a private bus, with its
// settings and the activation files of "/REGSERVER" in a temporary home.
class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        // Every place the program reads or writes settings and activation files lies under the
        // temporary home.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        // offscreen: the program's windows need no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The single-instance socket lies there: no other program run is reached.
        QDir().mkpath(home.path() + QStringLiteral("/run"));
        // Owner-only access, as the XDG base directory rules require of a runtime directory.
        QFile::setPermissions(
            home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        // Without these removals, the program and its children could reach the user's display or
        // bus. StartBus adds back the private bus address.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }

    void TearDown() override
    {
        // The named connection is closed before the bus daemon stops.
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
        bus.Stop();
    }

    int RunProgram(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(K11_BIN_DIR "/k11setup"), args);
        // Returns -1 when the program is still running after 30 s; otherwise returns its exit
        // code.
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitCode();
    }

    // Settings of the program in the temporary home: COM1 is the simulator.
    void PointCom1At(const std::string& link)
    {
        // The program's settings file under XDG_CONFIG_HOME. It is overwritten with this one group
        // only.
        const QString dir = home.path() + QStringLiteral("/config/ORVA");
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/ORVA-qSENTO K11 pt Setup-Programm.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // COM=1 selects port 1, and Port1 names the simulator's link.
        f.write("[Setup-Protokoll]\nCOM=1\nPort1=");
        f.write(link.c_str());
        f.write("\n");
    }

    void StartBus()
    {
        // The bus daemon gets the temporary home and runtime directories. The services it
        // activates then find the files written by /REGSERVER and the test's settings.
        std::vector<std::string> vars;
        for (const char* name :
            { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM" })
            vars.push_back(std::string(name) + "=" + env.value(QString::fromLatin1(name)).toStdString());
        ASSERT_TRUE(bus.Start(vars));
        // Processes started after this point, both the program and python, use the private bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.Address()));
        connectionName = QStringLiteral("program-test");
        client = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), connectionName);
        ASSERT_TRUE(client.isConnected());
    }

    // A blocking query to the bus daemon.
    bool HasOwner(const QString& name) { return client.interface()->isServiceRegistered(name).value(); }

    bool WaitOwner(const QString& name, int ms)
    {
        QElapsedTimer t;
        t.start();
        // Polls every 50 ms, then checks once more after the deadline.
        while (!HasOwner(name) && t.elapsed() < ms)
            QThread::msleep(50);
        return HasOwner(name);
    }

    QDBusMessage Call(const char* service, const QString& path, const char* iface, const char* method,
        const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(service), path, QString::fromLatin1(iface), QString::fromLatin1(method));
        m.setArguments(args);
        // Blocking, with a 60 s timeout.
        return client.call(m, QDBus::Block, 60000);
    }
    QString Create(const char* service)
    {
        // An error reply has no arguments and gives an empty path; the tests check for that.
        return Call(service, QStringLiteral("/"), "Setup_736.IClassFactory", "CreateInstance")
            .arguments()
            .value(0)
            .value<QDBusObjectPath>()
            .path();
    }
    QString NewSetup(const QString& name)
    {
        const QString path = home.path() + u'/' + name;
        // Makes a new setup file with k11ctl; returns an empty string when k11ctl fails.
        return QProcess::execute(QStringLiteral(K11_BIN_DIR "/k11ctl"), { QStringLiteral("new"), path }) == 0
            ? path
            : QString();
    }

    bool WaitGone(const QString& name, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (HasOwner(name) && t.elapsed() < ms)
            QThread::msleep(50);
        return !HasOwner(name);
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    PrivateBus bus;
    QString connectionName;
    // Not connected until StartBus replaces it.
    QDBusConnection client { QString() };
};

TEST_F(ProgramTest, ActivationStartsTheProgramHiddenAndTheLastReleaseEndsIt)
{
    // Registration writes into XDG_DATA_HOME: service files for the three names, the interface
    // description, a desktop entry and a MIME package.
    ASSERT_EQ(RunProgram({ QStringLiteral("/REGSERVER") }), 0);
    const QString services = home.path() + QStringLiteral("/data/dbus-1/services/");
    for (const char* name : { "Application", "Document", "OnlineObject" })
        EXPECT_TRUE(
            QFile::exists(services + QStringLiteral("Setup_736.%1.service").arg(QLatin1String(name))));
    EXPECT_TRUE(
        QFile::exists(home.path() + QStringLiteral("/data/dbus-1/interfaces/Setup_736.IApplication.xml")));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/data/applications/k11setup.desktop")));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/data/mime/packages/k11setup-736.xml")));

    // The bus starts after registration, with the service files already in place.
    StartBus();
    const QString app = QStringLiteral("Setup_736.Application");
    // This CreateInstance call is what activates the program.
    QDBusMessage created = client.call(QDBusMessage::createMethodCall(app, QStringLiteral("/"),
        QStringLiteral("Setup_736.IClassFactory"), QStringLiteral("CreateInstance")));
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_TRUE(path.startsWith(QLatin1String("/Application/")));
    const uint pid = client.interface()->servicePid(app).value();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    // The activated process's command line, read from /proc, must contain /AUTOMATION. The
    // arguments there are NUL-separated, and contains finds the substring.
    EXPECT_TRUE(cmdline.readAll().contains("/AUTOMATION"));
    // The OnlineObject name may come up later than the Application name, hence the wait.
    EXPECT_TRUE(WaitOwner(QStringLiteral("Setup_736.OnlineObject"), 20000));

    // Releasing the only object ends the activated program, so its name goes away.
    QDBusMessage released = client.call(QDBusMessage::createMethodCall(
        app, path, QStringLiteral("Setup_736.IApplication"), QStringLiteral("Release")));
    EXPECT_EQ(released.type(), QDBusMessage::ReplyMessage) << released.errorMessage().toStdString();
    EXPECT_TRUE(WaitGone(app, 10000));

    // Unregistering removes the files that registration wrote.
    ASSERT_EQ(RunProgram({ QStringLiteral("/UNREGSERVER") }), 0);
    EXPECT_FALSE(QFile::exists(services + QStringLiteral("Setup_736.Application.service")));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/data/applications/k11setup.desktop")));
}

TEST_F(ProgramTest, AProgramTheUserStartedServesTheNamesWithoutEvents)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    PointCom1At(sim.Link());
    const QString first = NewSetup(QStringLiteral("first.736"));
    const QString second = NewSetup(QStringLiteral("second.736"));
    const QString third = NewSetup(QStringLiteral("third.736"));
    // Only the third setup is asserted; the first and second are made by the same command.
    ASSERT_FALSE(third.isEmpty());
    StartBus();

    // Started with a file, as from the file manager: shown, no splash, no access choice.
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(K11_BIN_DIR "/k11setup"), { first });
    // The names are taken one after the other.
    ASSERT_TRUE(WaitOwner(QStringLiteral("Setup_736.Application"), 20000));
    EXPECT_TRUE(WaitOwner(QStringLiteral("Setup_736.Document"), 20000));
    EXPECT_TRUE(WaitOwner(QStringLiteral("Setup_736.OnlineObject"), 20000));
    // The names belong to the process the test started, not to an activated one.
    EXPECT_EQ(client.interface()->servicePid(QStringLiteral("Setup_736.Application")).value(),
        static_cast<uint>(program.processId()));

    const QString application = Create("Setup_736.Application");
    ASSERT_TRUE(application.startsWith(u"/Application/"));
    // Events are listened for on the application object; none may arrive while the calls below are
    // served.
    SignalRecorder events;
    for (const char* name : { "OnLoadFile", "OnSaveFile", "OnProgress" })
        ASSERT_TRUE(events.Listen(client, QStringLiteral("Setup_736.Application"), application,
            QStringLiteral("Setup_736.IAppEvents"), QString::fromLatin1(name)));

    // Silent, as a script that runs unattended makes it: no completion message.
    Call("Setup_736.Application", application, "Setup_736.IApplication", "SetSilent", { 1 });
    const QString doc = Call("Setup_736.Application", application, "Setup_736.IApplication", "NewFile")
                            .arguments()
                            .value(0)
                            .value<QDBusObjectPath>()
                            .path();
    ASSERT_TRUE(doc.startsWith(u"/Document/"));
    // DownLoad sends the new setup to the simulator on COM1.
    QDBusMessage sent = Call("Setup_736.Application", doc, "Setup_736.IDocument", "DownLoad");
    EXPECT_TRUE(sent.arguments().value(0).toBool()) << sent.errorMessage().toStdString();
    EXPECT_TRUE(Call("Setup_736.Application", doc, "Setup_736.IDocument", "SaveFileAs",
        { home.path() + QStringLiteral("/saved.736") })
                    .arguments()
                    .value(0)
                    .toBool());
    // Both enter the recent-file list, as the File Open command does.
    const QString opened
        = Call("Setup_736.Application", application, "Setup_736.IApplication", "OpenFile", { second })
              .arguments()
              .value(0)
              .value<QDBusObjectPath>()
              .path();
    EXPECT_TRUE(opened.startsWith(u"/Document/"));
    EXPECT_TRUE(Call("Setup_736.Application", opened, "Setup_736.IDocument", "LoadFile", { third })
                    .arguments()
                    .value(0)
                    .toBool());
    // Signals sent while serving these calls came before their replies.
    QCoreApplication::processEvents();
    // Any signal sent while serving the calls would have come ahead of the replies already
    // received, so one round of event processing would deliver it.
    EXPECT_TRUE(events.received.empty()) << events.received.front().member.toStdString();

    // The last release leaves the program running.
    Call("Setup_736.Application", doc, "Setup_736.IDocument", "Release");
    Call("Setup_736.Application", opened, "Setup_736.IDocument", "Release");
    Call("Setup_736.Application", application, "Setup_736.IApplication", "Release");
    // An end on the last release would come before this call is served.
    const QString quitter = Create("Setup_736.Application");
    EXPECT_TRUE(quitter.startsWith(u"/Application/"));
    EXPECT_EQ(program.state(), QProcess::Running);
    Call("Setup_736.Application", quitter, "Setup_736.IApplication", "Quit");
    ASSERT_TRUE(program.waitForFinished(10000));

    // The program has written its settings by the time it ends.
    QFile settings(home.path() + QStringLiteral("/config/ORVA/ORVA-qSENTO K11 pt Setup-Programm.conf"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(settings.readAll());
    // QSettings writes spaces in group names as %20.
    const qsizetype recent = text.indexOf(QStringLiteral("[Recent%20File%20List]"));
    ASSERT_GE(recent, 0) << text.toStdString();
    // Most recent first: third was loaded last, so it is File1, with second as File2.
    EXPECT_TRUE(text.indexOf(QStringLiteral("File1=") + third, recent) > recent) << text.toStdString();
    EXPECT_TRUE(text.indexOf(QStringLiteral("File2=") + second, recent) > recent) << text.toStdString();
}

TEST_F(ProgramTest, AnAutomationRunTheUserTookOverOutlivesItsLastClient)
{
    // The setup file and the registration must both exist before the bus starts.
    const QString file = NewSetup(QStringLiteral("user.736"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(RunProgram({ QStringLiteral("/REGSERVER") }), 0);
    StartBus();
    const QString app = QStringLiteral("Setup_736.Application");

    // Showing the window alone is no takeover.
    QString application = Create("Setup_736.Application");
    ASSERT_FALSE(application.isEmpty());
    // Showing the window and then releasing still ends the program, as the wait below shows.
    Call("Setup_736.Application", application, "Setup_736.IApplication", "Visible", { 1 });
    Call("Setup_736.Application", application, "Setup_736.IApplication", "Release");
    EXPECT_TRUE(WaitGone(app, 10000));

    // The user opens a file in the shown program (handed over by a second start).
    application = Create("Setup_736.Application");
    ASSERT_FALSE(application.isEmpty());
    Call("Setup_736.Application", application, "Setup_736.IApplication", "Visible", { 1 });
    // The program answers the second start from the handler that then opens
    // the file, so the file is open before it takes the next call.
    EXPECT_EQ(RunProgram({ file }), 0);
    Call("Setup_736.Application", application, "Setup_736.IApplication", "Release");
    // A program that ended on that release would have queued its end ahead of
    // any later call: a new object from it shows it goes on.
    application = Create("Setup_736.Application");
    EXPECT_TRUE(application.startsWith(u"/Application/"));
    EXPECT_TRUE(HasOwner(app));

    // Quit ends the program that the release did not end.
    Call("Setup_736.Application", application, "Setup_736.IApplication", "Quit");
    EXPECT_TRUE(WaitGone(app, 10000));
}

TEST_F(ProgramTest, TheDocumentedPythonExampleRunsAgainstTheSimulator)
{
    // The example is read from the documentation in the source tree, so the script is tested as it
    // stands there.
    QFile doc(QStringLiteral(K11_SOURCE_DIR "/docs/automation.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const qsizetype begin = text.indexOf(QStringLiteral("```python\n"));
    ASSERT_GE(begin, 0);
    // 10 is the length of "```python\n" (three backquotes, six letters and a newline), so start
    // points at the script's first line.
    const qsizetype start = begin + 10;
    // Runs up to the next fence; the first python block is the example.
    const QString script = text.mid(start, text.indexOf(QStringLiteral("```"), start) - start);
    const QString scriptPath = home.path() + QStringLiteral("/example.py");
    QFile out(scriptPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(script.toUtf8());
    out.close();

    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    PointCom1At(sim.Link());
    // Registration lets the script's first call activate the program.
    ASSERT_EQ(RunProgram({ QStringLiteral("/REGSERVER") }), 0);
    const QString setup = home.path() + QStringLiteral("/example.736");
    ASSERT_EQ(QProcess::execute(QStringLiteral(K11_BIN_DIR "/k11ctl"), { QStringLiteral("new"), setup }), 0);
    StartBus();

    QProcess python;
    python.setProcessEnvironment(env);
    python.setProcessChannelMode(QProcess::MergedChannels);
    // The script gets the setup path and 1 as its arguments.
    python.start(QStringLiteral("/usr/bin/python3"), { scriptPath, setup, QStringLiteral("1") });
    ASSERT_TRUE(python.waitForFinished(120000));
    const QString output = QString::fromUtf8(python.readAll());
    EXPECT_EQ(python.exitCode(), 0) << output.toStdString();
    // The checks look for the script's own output lines: that the setup was sent, and three
    // numbered measurements.
    EXPECT_TRUE(output.contains(QStringLiteral("setup sent"))) << output.toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(output.contains(QStringLiteral("measurement %1:").arg(i))) << output.toStdString();
    // Once the script finishes, the activated program must end and give up its name within 10 s.
    EXPECT_TRUE(WaitGone(QStringLiteral("Setup_736.Application"), 10000));
}

} // namespace
