/*
 * Drives the transmitter functions of the automation server against the simulator: connecting and
 * disconnecting, a configuration round trip, refused sends, the case without a transmitter, and
 * calls answered during long transfers. Each test creates its objects through the class factories
 * and checks both the D-Bus replies and the state of the application core behind them.
 */
#include "AutomationFixture.h"

#include "comm/transfer/CDeviceConnection.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

using DeviceTest = AutomationFixture;

TEST_F(DeviceTest, GoOnlineConnectsOnceAndGoOfflineDisconnects)
{
    StartSim();
    const QString application = Create(client, AutomationServer::kApplicationName);
    // Port 2 leads nowhere, so the first attempt fails; Port1 is the simulator.
    EXPECT_FALSE(First(App(client, application, QStringLiteral("GoOnline"), { 2 })).toBool());
    EXPECT_TRUE(First(App(client, application, QStringLiteral("GoOnline"), { 1 })).toBool());
    // Compared below to show that the next GoOnline does not connect again.
    const unsigned generation = app->Connection().GetGeneration();
    // Connected: true at once, whatever port is named.
    EXPECT_TRUE(First(App(client, application, QStringLiteral("GoOnline"), { 5 })).toBool());
    EXPECT_EQ(app->Connection().GetGeneration(), generation);
    EXPECT_TRUE(First(App(client, application, QStringLiteral("GoOffline"))).toBool());
    EXPECT_FALSE(app->IsConnected());
}

TEST_F(DeviceTest, DownLoadThenUpLoadRoundTripsTheConfigurationWithProgressEvents)
{
    StartSim();
    app->SetAutomated(true);
    app->SetSilent(true);
    const QString application = Create(client, AutomationServer::kApplicationName);
    SignalRecorder progress;
    ASSERT_TRUE(progress.Listen(client, QString::fromLatin1(AutomationServer::kApplicationName), application,
        QStringLiteral("Setup_736.IAppEvents"), QStringLiteral("OnProgress")));
    const QString sent = Path(App(client, application, QStringLiteral("NewFile")));
    OrSetup_482_Doc* source = app->Documents().at(0);
    // A value a new document does not have, so the round trip shows in the received block.
    source->GetKonfig()->SetRangeEnd(250.0);

    EXPECT_TRUE(First(Doc(client, sent, QStringLiteral("DownLoad"))).toBool());
    EXPECT_FALSE(progress.received.empty());
    const auto block = source->GetKonfig()->GetBlock();
    EXPECT_EQ(source->GetKonfig()->GetRangeEnd(), 250.0);

    const QString received = Path(App(client, application, QStringLiteral("NewFile")));
    OrSetup_482_Doc* target = app->Documents().at(1);
    // The fresh target must differ before the upload, or equality afterwards would prove nothing.
    EXPECT_NE(target->GetKonfig()->GetBlock(), block);
    EXPECT_TRUE(First(Doc(client, received, QStringLiteral("UpLoad"))).toBool());
    // Word 16 is the transmitter's own configuration code, which a send leaves alone.
    auto got = target->GetKonfig()->GetBlock();
    auto expected = block;
    // Word 16 spans bytes 32 and 33 of the block.
    got[32] = got[33] = expected[32] = expected[33] = 0;
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(target->IsFromDevice());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(DeviceTest, DownLoadRefusesAsTheMenuSendDoesAndWritesNothing)
{
    StartSim();
    app->SetAutomated(true);
    app->SetSilent(true);
    const QString application = Create(client, AutomationServer::kApplicationName);
    // The customer linearization with an empty table, then with a table of
    // one point that the computation refuses.
    for (int points : { 0, 1 }) {
        const QString path = Path(App(client, application, QStringLiteral("NewFile")));
        OrSetup_482_Doc* doc = app->Documents().back();
        auto& block = doc->GetKonfig()->GetBlock();
        // Keeps the upper four bits of the type byte and sets the lower four to 15.
        block[CKonfigParamData::kOffType]
            = static_cast<uint8_t>((block[CKonfigParamData::kOffType] & 0xF0) | 15);
        auto* table = dynamic_cast<CKundLinData*>(doc->GetObjects().FindObject(CKundLinData::kClass));
        for (int i = 0; i < points; ++i) {
            table->SetValue(i, 100.0f);
            table->SetTemperature(i, 0.0f);
        }
        const auto before = block;
        // The point count in each failure message tells the two passes apart.
        EXPECT_FALSE(First(Doc(client, path, QStringLiteral("DownLoad"))).toBool()) << points;
        // The simulator's log spans both passes; no frame from either may start with "02 ".
        for (const auto& frame : ReceivedFrames())
            EXPECT_NE(frame.rfind("02 ", 0), 0u) << points << ": written " << frame;
        // A refused send leaves the document's block as it was.
        EXPECT_EQ(doc->GetKonfig()->GetBlock(), before) << points;
    }
}

TEST_F(DeviceTest, DownLoadWithoutATransmitterFailsAndShowsNothing)
{
    // No simulator is started, so every port named in the profile is missing.
    app->SetAutomated(true);
    app->SetSilent(true);
    const QString doc = Create(client, AutomationServer::kDocumentName);
    EXPECT_FALSE(First(Doc(client, doc, QStringLiteral("DownLoad"))).toBool());
    EXPECT_FALSE(First(Doc(client, doc, QStringLiteral("UpLoad"))).toBool());
    // Any recorded message must have a nonzero type under MB_TYPEMASK.
    for (const auto& m : ui.Messages())
        EXPECT_NE(m.type & MB_TYPEMASK, 0u) << m.text;
}

TEST_F(DeviceTest, OtherCallsAreAnsweredWhileTheServerTalksToTheTransmitter)
{
    StartSim();
    app->SetAutomated(true);
    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString online = Create(client, AutomationServer::kOnlineName);
    // A second connection carries the probing calls, apart from the one waiting on the long calls.
    QDBusConnection other = Client();
    const QString doc = Create(other, AutomationServer::kDocumentName);
    auto async = [](QDBusConnection& c, const char* service, const QString& path, const char* iface,
                     const char* method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(service), path, QString::fromLatin1(iface), QString::fromLatin1(method));
        m.setArguments(args);
        return c.asyncCall(m, 60000);
    };

    // The port search and the measurement set-up queue one behind the other.
    QDBusPendingCall connect = async(client, AutomationServer::kApplicationName, application,
        "Setup_736.IApplication", "GoOnline", { -1 });
    QDBusPendingCall init
        = async(client, AutomationServer::kOnlineName, online, "Setup_736.IOnlineObj", "InitMeasurement");
    int duringConnect = 0;
    int duringInit = 0;
    // Each pass sends a ping and a computation on the other connection, then waits up to 5 s for
    // both replies or for the end of the set-up.
    while (!init.isFinished()) {
        const bool connecting = !connect.isFinished();
        QDBusPendingCall ping = async(
            other, AutomationServer::kDocumentName, QStringLiteral("/"), "org.freedesktop.DBus.Peer", "Ping");
        QDBusPendingCall current = async(other, AutomationServer::kDocumentName, doc, "Setup_736.IDocument",
            "GetCurrentFromTemp", { 0.0 });
        ASSERT_TRUE(
            WaitFor([&] { return (ping.isFinished() && current.isFinished()) || init.isFinished(); }));
        // A pass cut short by the end of the set-up is not counted.
        if (!ping.isFinished() || !current.isFinished() || init.isFinished())
            continue;
        EXPECT_FALSE(current.isError()) << current.error().message().toStdString();
        // 4.0 is the answer expected for 0 degC from a new document.
        EXPECT_DOUBLE_EQ(First(current.reply()).toDouble(), 4.0);
        // Whether the connection was still being made is sampled before and after the pass, so a
        // pass that straddles its end counts for the set-up.
        ++(connecting && !connect.isFinished() ? duringConnect : duringInit);
    }
    EXPECT_TRUE(First(connect.reply()).toBool());
    EXPECT_TRUE(First(init.reply()).toBool());
    EXPECT_GT(duringConnect, 0);
    EXPECT_GT(duringInit, 0);
    // The queue is empty again: a plain call goes through.
    EXPECT_EQ(
        First(Online(client, online, QStringLiteral("GetMeasurementUnit"))).toString(), QStringLiteral("°C"));
}

} // namespace
