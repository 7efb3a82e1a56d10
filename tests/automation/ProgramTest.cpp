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

namespace {

// The program itself, started by D-Bus activation on a private bus, with its
// settings and the activation files of "/REGSERVER" in a temporary home.
class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_automation";
            static char* argv[] = { name, nullptr };
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }

    void TearDown() override
    {
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
        bus.Stop();
    }

    int RunProgram(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(K11_BIN_DIR "/k11setup"), args);
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitCode();
    }

    // Settings of the program in the temporary home: COM1 is the simulator.
    void PointCom1At(const std::string& link)
    {
        const QString dir = home.path() + QStringLiteral("/config/ORVA");
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/ORVA-qSENTO K11 pt Setup-Programm.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Setup-Protokoll]\nCOM=1\nPort1=");
        f.write(link.c_str());
        f.write("\n");
    }

    void StartBus()
    {
        std::vector<std::string> vars;
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM" })
            vars.push_back(std::string(name) + "=" + env.value(QString::fromLatin1(name)).toStdString());
        ASSERT_TRUE(bus.Start(vars));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.Address()));
        connectionName = QStringLiteral("program-test");
        client = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), connectionName);
        ASSERT_TRUE(client.isConnected());
    }

    bool HasOwner(const QString& name) { return client.interface()->isServiceRegistered(name).value(); }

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
    QDBusConnection client { QString() };
};

TEST_F(ProgramTest, ActivationStartsTheProgramHiddenAndTheLastReleaseEndsIt)
{
    ASSERT_EQ(RunProgram({ QStringLiteral("/REGSERVER") }), 0);
    const QString services = home.path() + QStringLiteral("/data/dbus-1/services/");
    for (const char* name : { "Application", "Document", "OnlineObject" })
        EXPECT_TRUE(
            QFile::exists(services + QStringLiteral("Setup_736.%1.service").arg(QLatin1String(name))));
    EXPECT_TRUE(
        QFile::exists(home.path() + QStringLiteral("/data/dbus-1/interfaces/Setup_736.IApplication.xml")));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/data/applications/k11setup.desktop")));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/data/mime/packages/k11setup-736.xml")));

    StartBus();
    const QString app = QStringLiteral("Setup_736.Application");
    QDBusMessage created = client.call(QDBusMessage::createMethodCall(app, QStringLiteral("/"),
        QStringLiteral("Setup_736.IClassFactory"), QStringLiteral("CreateInstance")));
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_TRUE(path.startsWith(QLatin1String("/Application/")));
    const uint pid = client.interface()->servicePid(app).value();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cmdline.readAll().contains("/AUTOMATION"));
    EXPECT_TRUE(HasOwner(QStringLiteral("Setup_736.OnlineObject")));

    QDBusMessage released = client.call(QDBusMessage::createMethodCall(
        app, path, QStringLiteral("Setup_736.IApplication"), QStringLiteral("Release")));
    EXPECT_EQ(released.type(), QDBusMessage::ReplyMessage) << released.errorMessage().toStdString();
    EXPECT_TRUE(WaitGone(app, 10000));

    ASSERT_EQ(RunProgram({ QStringLiteral("/UNREGSERVER") }), 0);
    EXPECT_FALSE(QFile::exists(services + QStringLiteral("Setup_736.Application.service")));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/data/applications/k11setup.desktop")));
}

TEST_F(ProgramTest, TheDocumentedPythonExampleRunsAgainstTheSimulator)
{
    QFile doc(QStringLiteral(K11_SOURCE_DIR "/docs/automation.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const qsizetype begin = text.indexOf(QStringLiteral("```python\n"));
    ASSERT_GE(begin, 0);
    const qsizetype start = begin + 10;
    const QString script = text.mid(start, text.indexOf(QStringLiteral("```"), start) - start);
    const QString scriptPath = home.path() + QStringLiteral("/example.py");
    QFile out(scriptPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(script.toUtf8());
    out.close();

    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    PointCom1At(sim.Link());
    ASSERT_EQ(RunProgram({ QStringLiteral("/REGSERVER") }), 0);
    const QString setup = home.path() + QStringLiteral("/example.736");
    ASSERT_EQ(QProcess::execute(QStringLiteral(K11_BIN_DIR "/k11ctl"), { QStringLiteral("new"), setup }), 0);
    StartBus();

    QProcess python;
    python.setProcessEnvironment(env);
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"), { scriptPath, setup, QStringLiteral("1") });
    ASSERT_TRUE(python.waitForFinished(120000));
    const QString output = QString::fromUtf8(python.readAll());
    EXPECT_EQ(python.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("setup sent"))) << output.toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(output.contains(QStringLiteral("measurement %1:").arg(i))) << output.toStdString();
    EXPECT_TRUE(WaitGone(QStringLiteral("Setup_736.Application"), 10000));
}

} // namespace
