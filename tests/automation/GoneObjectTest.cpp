/*
 * Checks that a D-Bus call is still answered by the program when its target object goes away while
 * the call is pending, either with a result or with a Disconnected or UnknownObject error.
 * GoneObjectTable crosses the kMethods table with three ways the object can go, and each of its
 * cases ends in ExpectServedAndNotSimulating. That helper waits for the server's reference count
 * to reach zero and then probes with a fresh client. ClosedDocumentTable closes a document that
 * two objects reach, using four different closers. Two more tests cover Quit with calls queued
 * behind device work, and a connection that ends between SimulationOn steps.
 */
#include "AutomationFixture.h"

#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include "DocumentObject.h"
#include "app/COnlineObj.h"
#include "model/OrSetup_482_Doc.h"

namespace {

const QString kOnlineIface = QStringLiteral("Setup_736.IOnlineObj");
const QString kDocIface = QStringLiteral("Setup_736.IDocument");
// This is the error name for a call to a path where no object is registered. ExpectAnswered
// accepts it alongside the program's own Disconnected error.
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");

// The calls of the table: OnlineObject calls on a bound object (SimulationOff
// after a SimulationOn), Document calls on a setup of the Document factory.
struct Method {
    const char* name;
    // True for calls on a Document object, which are sent to the Document name with the document
    // interface. False for OnlineObject calls.
    bool document;
    // D-Bus signature of the call's arguments. Args picks the test values by it, and the killing
    // client appends them with it.
    const char* signature;
};

// The tests index this table by position. ClosedDocumentTable takes entries 7 to 10, which are
// exactly the four Document calls.
const Method kMethods[] = {
    { "GetStatus", false, "" },
    { "ReadWord", false, "i" },
    { "SimulationOn", false, "" },
    { "SimulationOff", false, "" },
    { "InitOnline", false, "" },
    { "InitMeasurement", false, "" },
    { "StartMeasuring", false, "ii" },
    { "DownLoad", true, "" },
    { "UpLoad", true, "" },
    { "SaveFileAs", true, "s" },
    { "GetCurrentFromTemp", true, "d" },
};

// How the object goes while the call is under way.
enum class Way { ReleasedByOther, CallThenDisconnect, CallThenKill };

const char* Name(Way w)
{
    // Indexed by the enum's value, so this array must keep the order of Way's enumerators.
    const char* names[] = { "ReleasedByOther", "CallThenDisconnect", "CallThenKill" };
    return names[static_cast<int>(w)];
}

// A client of its own process: creates the object, prepares it, sends the
// call and kills itself before any answer.
const char* const kKillingClient = R"(
import json, os, signal, sys
import dbus
import dbus.lowlevel
address, factory, service, iface, method, signature, args, preps = sys.argv[1:9]
bus = dbus.bus.BusConnection(address)
path = bus.get_object(factory, "/").CreateInstance(dbus_interface="Setup_736.IClassFactory")
obj = bus.get_object(service, path)
for prep in json.loads(preps):
    if not obj.get_dbus_method(prep, iface)():
        sys.exit(2)
msg = dbus.lowlevel.MethodCallMessage(service, path, iface, method)
if signature:
    msg.append(*json.loads(args), signature=signature)
bus.send_message(msg)
bus.flush()
os.kill(os.getpid(), signal.SIGKILL)
)";

// Fixture with a running simulator and a silent application. Its helpers build, prepare and send
// one table call, so every way of losing the object starts from the same state.
class GoneObjectTest : public AutomationFixture {
protected:
    void SetUp() override
    {
        AutomationFixture::SetUp();
        StartSim();
        app->SetSilent(true);
    }

    // The bus name follows Method::document. Prepared and the killing client's factory argument
    // make the same choice.
    static QString Service(const Method& m)
    {
        return QString::fromLatin1(
            m.document ? AutomationServer::kDocumentName : AutomationServer::kOnlineName);
    }
    QVariantList Args(const Method& m) const
    {
        // Fixed arguments per signature: ReadWord reads word 0, StartMeasuring gets 3 and 0,
        // SaveFileAs gets a file in the test directory, and GetCurrentFromTemp gets 100.0. An
        // empty signature sends no arguments.
        const std::string sig = m.signature;
        if (sig == "i")
            return { 0 };
        if (sig == "ii")
            return { 3, 0 };
        if (sig == "s")
            return { QString::fromStdString(dir + "/saved.736") };
        if (sig == "d")
            return { 100.0 };
        return {};
    }
    // These calls run before the table call. Every OnlineObject call is preceded by
    // InitMeasurement. SimulationOff also needs a SimulationOn so that there is something to
    // switch off. Document calls need no preparation.
    static QStringList Preparation(const Method& m)
    {
        if (m.document)
            return {};
        if (std::string(m.name) == "SimulationOff")
            return { QStringLiteral("InitMeasurement"), QStringLiteral("SimulationOn") };
        return { QStringLiteral("InitMeasurement") };
    }

    // An object of the client, prepared for the call.
    QString Prepared(QDBusConnection& c, const Method& m)
    {
        const QString path
            = Create(c, m.document ? AutomationServer::kDocumentName : AutomationServer::kOnlineName);
        // EXPECT rather than ASSERT, so a failed step is reported but the path is still returned
        // and used.
        for (const QString& prep : Preparation(m))
            EXPECT_TRUE(First(Online(c, path, prep)).toBool()) << prep.toStdString();
        return path;
    }

    static QDBusPendingCall Send(QDBusConnection& c, const QString& service, const QString& path,
        const QString& iface, const QString& method, const QVariantList& args = {})
    {
        QDBusMessage msg = QDBusMessage::createMethodCall(service, path, iface, method);
        msg.setArguments(args);
        // Returns at once with a 30 s timeout, which matches ExpectAnswered's wait. This lets the
        // test make the object go while the call is pending.
        return c.asyncCall(msg, 30000);
    }
    QDBusPendingCall Send(QDBusConnection& c, const Method& m, const QString& path)
    {
        return Send(
            c, Service(m), path, m.document ? kDocIface : kOnlineIface, QString::fromLatin1(m.name), Args(m));
    }

    // Answered by the program itself: a result, or the error of an object
    // that went, never the bus's NoReply.
    static void ExpectAnswered(QDBusPendingCall& call)
    {
        // An ASSERT here ends only this helper; the calling test carries on with its next step.
        ASSERT_TRUE(WaitFor([&] { return call.isFinished(); }, 30000));
        const QDBusMessage reply = call.reply();
        // Any normal reply passes, whatever its value; only error names are checked.
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
        EXPECT_TRUE(reply.errorName() == QLatin1String(AutomationServer::kErrorDisconnected)
            || reply.errorName() == kUnknownObject)
            << reply.errorName().toStdString() << ": " << reply.errorMessage().toStdString();
    }

    // Once the caller's objects have gone, a new client is served and the
    // transmitter is not simulating.
    void ExpectServedAndNotSimulating()
    {
        // Both conditions must hold before the probe connects: all objects are released, and no
        // call is still being worked on.
        ASSERT_TRUE(WaitFor([&] { return server->ReferenceCount() == 0 && !app->IsBusy(); }, 10000));
        QDBusConnection c = Client();
        const QString probe = Create(c, AutomationServer::kOnlineName);
        ASSERT_TRUE(probe.startsWith(u"/OnlineObject/"));
        ASSERT_TRUE(First(Online(c, probe, QStringLiteral("InitOnline"))).toBool());
        const QDBusMessage word0 = Online(c, probe, QStringLiteral("ReadWord"), { 0 });
        ASSERT_TRUE(First(word0).toBool());
        // Bit 0x10 of word 0 is the bit that SimulationOn sets in OnlineObjectTest. It must be
        // clear once the object that may have set it is gone.
        EXPECT_EQ(word0.arguments().value(1).toInt() & 0x10, 0);
    }
};

// The parameter is an index into kMethods plus the way the object goes.
struct GoneObjectTable : GoneObjectTest, ::testing::WithParamInterface<std::tuple<int, Way>> { };

TEST_P(GoneObjectTable, TheCallIsAnsweredAndReachesNothingThatWent)
{
    const Method& m = kMethods[std::get<0>(GetParam())];
    const Way way = std::get<1>(GetParam());
    switch (way) {
    case Way::ReleasedByOther: {
        // Both calls are on their way before the program serves either.
        QDBusConnection other = Client();
        // The object belongs to client; the other connection only calls on its path.
        const QString path = Prepared(client, m);
        QDBusPendingCall release = Send(
            client, Service(m), path, m.document ? kDocIface : kOnlineIface, QStringLiteral("Release"));
        QDBusPendingCall call = Send(other, m, path);
        // A blocking pause, so both messages reach the program before the test starts waiting on
        // either.
        QThread::msleep(200);
        ExpectAnswered(call);
        ASSERT_TRUE(WaitFor([&] { return release.isFinished(); }));
        // Release must succeed even though another connection's call is aimed at the same object.
        EXPECT_EQ(release.reply().type(), QDBusMessage::ReplyMessage);
        break;
    }
    case Way::CallThenDisconnect: {
        QDBusConnection caller = Client();
        const QString path = Prepared(caller, m);
        // The pending call is discarded here. Only the program's cleanup after DropClient is
        // checked, by the common ending below.
        Send(caller, m, path);
        DropClient(caller);
        break;
    }
    case Way::CallThenKill: {
        // Eight arguments, in the order the script unpacks sys.argv[1:9]: bus address, factory
        // name, service, interface, method, signature, then the JSON arrays of the arguments and
        // the preparation calls.
        QStringList args { QString::fromStdString(bus.Address()),
            QString::fromLatin1(m.document ? AutomationServer::kDocumentName : AutomationServer::kOnlineName),
            Service(m), m.document ? kDocIface : kOnlineIface, QString::fromLatin1(m.name),
            QString::fromLatin1(m.signature),
            QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(Args(m))).toJson()),
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(Preparation(m))).toJson()) };
        // Prepended in reverse, so the command line reads python3 -c script followed by the eight
        // arguments. With -c, sys.argv[0] is "-c" and the eight follow it.
        args.prepend(QString::fromLatin1(kKillingClient));
        args.prepend(QStringLiteral("-c"));
        QProcess killed;
        killed.start(QStringLiteral("/usr/bin/python3"), args);
        ASSERT_TRUE(WaitFor([&] { return killed.state() == QProcess::NotRunning; }, 30000));
        // SIGKILL gives CrashExit. If a preparation call fails, the script exits with code 2,
        // which is a normal exit, so this check fails and shows the script's stderr.
        EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
        break;
    }
    }
    // Every way ends the same: the gone objects must leave nothing referenced, nothing busy and
    // nothing simulating.
    ExpectServedAndNotSimulating();
}

// Every method is combined with every way, giving 11 times 3 cases, with names such as
// GetStatus_ReleasedByOther.
INSTANTIATE_TEST_SUITE_P(Calls, GoneObjectTable,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kMethods))),
        ::testing::Values(Way::ReleasedByOther, Way::CallThenDisconnect, Way::CallThenKill)),
    [](const auto& info) {
        return std::string(kMethods[std::get<0>(info.param)].name) + "_" + Name(std::get<1>(info.param));
    });

// How the document opened twice is closed.
enum class Closer { CloseFiles, CloseDoc, User, Quit };

const char* Name(Closer c)
{
    // Indexed by the enum's value, so this array must keep the order of Closer's enumerators.
    const char* names[] = { "CloseFiles", "CloseDoc", "User", "Quit" };
    return names[static_cast<int>(c)];
}

struct ClosedDocumentTable : GoneObjectTest, ::testing::WithParamInterface<std::tuple<int, Closer>> { };

// A setup saved, its object closed, the file opened again (a second object
// of the same document), the document closed: calls on either object are
// answered, and neither reaches the closed document.
TEST_P(ClosedDocumentTable, EveryObjectOfTheDocumentIsDetached)
{
    const Method& m = kMethods[std::get<0>(GetParam())];
    const Closer closer = std::get<1>(GetParam());
    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString first = Path(App(client, application, QStringLiteral("NewFile")));
    const QString file = QString::fromStdString(dir + "/twice.736");
    ASSERT_TRUE(First(Doc(client, first, QStringLiteral("SaveFileAs"), { file })).toBool());
    // Closing the first object leaves its path available for the calls below. Reopening the file
    // yields a different path, as the next checks require.
    ASSERT_TRUE(First(Doc(client, first, QStringLiteral("Close"))).toBool());
    const QString second = Path(App(client, application, QStringLiteral("OpenFile"), { file }));
    ASSERT_TRUE(second.startsWith(u"/Document/"));
    ASSERT_NE(second, first);
    // Taken before closing, for the User closer, which closes the document through the application
    // layer rather than over D-Bus.
    OrSetup_482_Doc* doc = server->FindDocument(second)->Document();
    ASSERT_NE(doc, nullptr);

    switch (closer) {
    case Closer::CloseFiles:
        App(client, application, QStringLiteral("CloseFiles"));
        break;
    case Closer::CloseDoc:
        App(client, application, QStringLiteral("CloseDoc"),
            { QVariant::fromValue(QDBusObjectPath(second)) });
        break;
    case Closer::User:
        ASSERT_TRUE(app->CloseDocument(doc));
        break;
    case Closer::Quit:
        App(client, application, QStringLiteral("Quit"));
        // quits counts the program's requests to end; Quit must make exactly one.
        EXPECT_EQ(quits, 1);
        break;
    }
    // Document objects made by the application are reached under the application's bus name, not
    // the Document name.
    const QString service = QString::fromLatin1(AutomationServer::kApplicationName);
    QDBusPendingCall onSecond
        = Send(client, service, second, kDocIface, QString::fromLatin1(m.name), Args(m));
    QDBusPendingCall onFirst = Send(client, service, first, kDocIface, QString::fromLatin1(m.name), Args(m));
    if (closer == Closer::Quit) {
        // The program ends as main() ends it: the server first, then the
        // application layer with its documents.
        QThread::msleep(200);
        // The 200 ms pause before this lets both calls arrive before the server and the
        // application are destroyed.
        server.reset();
        app.reset();
    }
    ExpectAnswered(onSecond);
    ExpectAnswered(onFirst);
    // After Quit, server and app have been reset, so only the other closers can check the emptied
    // document list and the lookup.
    if (closer != Closer::Quit) {
        EXPECT_TRUE(app->Documents().empty());
        EXPECT_EQ(server->FindDocument(second), nullptr);
    }
}

// Entries 7 to 10 of kMethods, crossed with the four closers, give 16 cases.
INSTANTIATE_TEST_SUITE_P(Closers, ClosedDocumentTable,
    ::testing::Combine(::testing::Values(7, 8, 9, 10),
        ::testing::Values(Closer::CloseFiles, Closer::CloseDoc, Closer::User, Closer::Quit)),
    [](const auto& info) {
        return std::string(kMethods[std::get<0>(info.param)].name) + "_" + Name(std::get<1>(info.param));
    });

// Quit while calls wait behind device work of another object: every waiting
// call is answered Disconnected before the program ends.
TEST_F(GoneObjectTest, QuitAnswersTheCallsStillWaiting)
{
    // Device work that goes on until the program ends, holding the queue.
    const QString doc = Create(client, AutomationServer::kDocumentName);
    server->AddJob(*server->FindDocument(doc), [] { return true; });
    // The waiting calls use a connection of their own, separate from the one that created the
    // document with the job.
    QDBusConnection waiting = Client();
    const QString online = Create(waiting, AutomationServer::kOnlineName);
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(Send(waiting, QString::fromLatin1(AutomationServer::kOnlineName), online,
            kOnlineIface, QStringLiteral("GetStatus")));
    // A 300 ms wait on a predicate that never holds. The three calls must still be pending
    // afterwards, held up behind the job.
    WaitFor([] { return false; }, 300);
    for (auto& call : calls)
        ASSERT_FALSE(call.isFinished());
    const QString application = Create(client, AutomationServer::kApplicationName);
    App(client, application, QStringLiteral("Quit"));
    EXPECT_EQ(quits, 1);
    for (auto& call : calls) {
        ASSERT_TRUE(WaitFor([&] { return call.isFinished(); }));
        EXPECT_EQ(call.reply().errorName(), QLatin1String(AutomationServer::kErrorDisconnected));
    }
}

// The client's own GoOffline between two steps of SimulationOn ends the
// simulation it was switching on: the call says so, and nothing stays switched.
TEST_F(GoneObjectTest, SimulationOnFailsWhenTheConnectionEndsUnderIt)
{
    // before = 0 disconnects ahead of the first step; values up to 3 let SimulationOn run that
    // many steps first.
    for (int before = 0; before < 4; ++before) {
        // Each round connects again, because the previous round's Disconnect ended the session.
        ASSERT_TRUE(app->Connect(1));
        COnlineObj obj(*app, "client");
        ASSERT_TRUE(obj.InitOnline());
        CSteps<bool> on = obj.SimulationOnSteps();
        bool more = true;
        for (int i = 0; i < before && more; ++i)
            more = on.Step();
        // SimulationOn must still have steps left, or the disconnect would not fall inside it.
        ASSERT_TRUE(more);
        EXPECT_TRUE(app->Disconnect("client"));
        // Runs the remaining steps to the end, so that Result is final.
        while (on.Step()) { }
        EXPECT_FALSE(on.Result()) << before;
        EXPECT_FALSE(obj.IsSimulating());
        // Nothing may be left simulating, and no session may remain open, whichever step the
        // disconnect hit.
        EXPECT_FALSE(app->HasSessions());
    }
    ExpectServedAndNotSimulating();
}

} // namespace
