#include "AutomationFixture.h"

#include "comm/transfer/CDeviceConnection.h"
#include "model/CKonfigParamData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

using DeviceTest = AutomationFixture;

TEST_F(DeviceTest, GoOnlineConnectsOnceAndGoOfflineDisconnects)
{
    StartSim();
    const QString application = Create(client, AutomationServer::kApplicationName);
    EXPECT_FALSE(First(App(client, application, QStringLiteral("GoOnline"), { 2 })).toBool());
    EXPECT_TRUE(First(App(client, application, QStringLiteral("GoOnline"), { 1 })).toBool());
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
    source->GetKonfig()->SetRangeEnd(250.0);

    EXPECT_TRUE(First(Doc(client, sent, QStringLiteral("DownLoad"))).toBool());
    EXPECT_FALSE(progress.received.empty());
    const auto block = source->GetKonfig()->GetBlock();
    EXPECT_EQ(source->GetKonfig()->GetRangeEnd(), 250.0);

    const QString received = Path(App(client, application, QStringLiteral("NewFile")));
    OrSetup_482_Doc* target = app->Documents().at(1);
    EXPECT_NE(target->GetKonfig()->GetBlock(), block);
    EXPECT_TRUE(First(Doc(client, received, QStringLiteral("UpLoad"))).toBool());
    // Word 16 is the transmitter's own configuration code, which a send leaves alone.
    auto got = target->GetKonfig()->GetBlock();
    auto expected = block;
    got[32] = got[33] = expected[32] = expected[33] = 0;
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(target->IsFromDevice());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(DeviceTest, DownLoadWithoutATransmitterFailsAndShowsNothing)
{
    app->SetAutomated(true);
    app->SetSilent(true);
    const QString doc = Create(client, AutomationServer::kDocumentName);
    EXPECT_FALSE(First(Doc(client, doc, QStringLiteral("DownLoad"))).toBool());
    EXPECT_FALSE(First(Doc(client, doc, QStringLiteral("UpLoad"))).toBool());
    for (const auto& m : ui.Messages())
        EXPECT_NE(m.type & MB_TYPEMASK, 0u) << m.text;
}

} // namespace
