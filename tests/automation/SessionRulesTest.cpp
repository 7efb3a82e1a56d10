/*
 * Runs every pairing of a line owner with an interfering action while a simulator process is
 * attached. The owner is set up first, the second client b acts once, and then the owner winds
 * down. Each action must be refused, deferred or carried out as the rules say. At the end no busy
 * state or session may be left, and the simulator's configuration words must equal those of an
 * untouched transmitter.
 */
#include "AutomationFixture.h"

#include <QDBusObjectPath>

#include <filesystem>

#include "DocumentObject.h"

#include "app/CDeviceSession.h"
#include "app/CTransferRun.h"
#include "model/OrSetup_482_Doc.h"
#include "online/CSimulationDlg.h"

namespace {

// Who holds the line when another front end acts.
enum class Owner { Window, Transfer, Simulation };
// What the other front end does meanwhile.
enum class Action { GoOffline, Disconnect, CloseDoc, CloseFiles, LoadFile, Quit, ClientGone };

// Gives the Owner part of a test name; a value outside the three enumerators answers an empty
// name.
const char* Name(Owner o)
{
    switch (o) {
    case Owner::Window:
        return "Window";
    case Owner::Transfer:
        return "Transfer";
    case Owner::Simulation:
        return "Simulation";
    }
    return "";
}

// Indexes names by the enumerator's value, so the array must list the actions in the enum's order.
const char* Name(Action a)
{
    const char* names[]
        = { "GoOffline", "Disconnect", "CloseDoc", "CloseFiles", "LoadFile", "Quit", "ClientGone" };
    return names[static_cast<int>(a)];
}

// The user's simulation window, a user's receive or a client's OnlineObject
// simulation holds the line against k11sim; a second client (or the user)
// acts between two of the owner's steps. Nothing may crash, the action is
// refused or deferred as the rules say, and once the owner has ended the
// simulator's configuration words are those of a fresh transmitter.
class SessionRulesTest : public AutomationFixture,
                         public ::testing::WithParamInterface<std::tuple<Owner, Action>> {
protected:
    // Keeps exactly 64 memory words, so two dumps compare over the same span.
    static std::vector<unsigned> Words(SimProcess& s)
    {
        auto mem = s.Memory();
        mem.resize(64);
        return mem;
    }
};

TEST_P(SessionRulesTest, TheHolderOfTheLineAndOfTheDocumentDecides)
{
    // Plain variables: lambdas below capture them (clang 14 cannot capture
    // structured bindings).
    const Owner owner = std::get<0>(GetParam());
    const auto action = std::get<1>(GetParam());
    // A simulator started and stopped untouched gives the baseline words compared at the end.
    SimProcess fresh;
    ASSERT_TRUE(fresh.Start(K11_BIN_DIR));
    ASSERT_TRUE(fresh.Stop());
    const auto base = Words(fresh);

    StartSim();
    app->SetSilent(true);
    // The application opens the line to the simulator before any owner takes it.
    ASSERT_TRUE(app->Connect(1));
    QDBusConnection a = Client();
    QDBusConnection b = Client();
    const QString appB = Create(b, AutomationServer::kApplicationName);
    // b owns the document that the close and load actions aim at.
    const QString docB = Path(App(b, appB, QStringLiteral("NewFile")));
    ASSERT_FALSE(docB.isEmpty());
    OrSetup_482_Doc* doc = server->FindDocument(docB)->Document();
    ASSERT_NE(doc, nullptr);
    // The document's own bytes go to other.736, so LoadFile has a valid file to load.
    const std::vector<uint8_t> bytes = doc->SaveToBytes();
    const std::string other = WriteFile("other.736", std::string(bytes.begin(), bytes.end()));

    // The owner takes the line.
    std::unique_ptr<CSimulationDlg> window;
    std::unique_ptr<CTransferRun> run;
    QString online;
    switch (owner) {
    case Owner::Window:
        // Window: the user's simulation dialog holds an exclusive session.
        window
            = std::make_unique<CSimulationDlg>(services, app->OpenSession(CDeviceSession::Kind::kExclusive));
        ASSERT_TRUE(window->Start());
        window->show();
        break;
    case Owner::Transfer:
        // Transfer: one step of a receive into the document leaves the run in progress.
        run = app->StartReceive(*doc);
        ASSERT_TRUE(run);
        ASSERT_TRUE(run->Step());
        break;
    case Owner::Simulation:
        // Simulation: client a holds the line through an Online object with simulation on at 20.5.
        online = Create(a, AutomationServer::kOnlineName);
        ASSERT_TRUE(First(Online(a, online, QStringLiteral("InitOnline"))).toBool());
        ASSERT_TRUE(First(Online(a, online, QStringLiteral("SimulationOn"))).toBool());
        ASSERT_TRUE(First(Online(a, online, QStringLiteral("SimulationSet"), { 20.5 })).toBool());
        break;
    }
    // Only a transfer keeps the document from b's close and load actions.
    const bool transfer = owner == Owner::Transfer;
    // Checks that setting up the owner did not close the document.
    const bool docOpen = [&] {
        for (OrSetup_482_Doc* d : app->Documents())
            if (d == doc)
                return true;
        return false;
    }();
    ASSERT_TRUE(docOpen);
    // Re-reads the document list on each call, for checks made after the action.
    auto isOpen = [&] {
        const auto docs = app->Documents();
        return std::find(docs.begin(), docs.end(), doc) != docs.end();
    };

    switch (action) {
    case Action::GoOffline:
        // Always someone else's line for the second client.
        EXPECT_FALSE(First(App(b, appB, QStringLiteral("GoOffline"))).toBool());
        // Refused, so the line stays connected.
        EXPECT_TRUE(app->IsConnected());
        break;
    case Action::Disconnect:
        // The user's command: disabled while the line is busy or a client holds it.
        EXPECT_TRUE(app->IsBusy() || app->HasForeignSession({}));
        if (owner == Owner::Window) {
            // Reached anyway, it ends the user's own window first.
            EXPECT_TRUE(app->Disconnect());
            EXPECT_FALSE(window->isVisible());
        } else {
            // Any other owner keeps the line: Disconnect answers false.
            EXPECT_FALSE(app->Disconnect());
            EXPECT_TRUE(app->IsConnected());
        }
        break;
    case Action::CloseDoc:
        App(b, appB, QStringLiteral("CloseDoc"), { QVariant::fromValue(QDBusObjectPath(docB)) });
        // CloseDoc closes b's document unless a transfer is using it.
        EXPECT_EQ(isOpen(), transfer);
        break;
    case Action::CloseFiles:
        App(b, appB, QStringLiteral("CloseFiles"));
        // CloseFiles follows the same rule for the whole set.
        EXPECT_EQ(isOpen(), transfer);
        break;
    case Action::LoadFile:
        // LoadFile into the document is refused only during a transfer.
        EXPECT_EQ(First(Doc(b, docB, QStringLiteral("LoadFile"), { QString::fromStdString(other) })).toBool(),
            !transfer);
        break;
    case Action::Quit:
        App(b, appB, QStringLiteral("Quit"));
        // A transfer defers the end; every other session is ended first.
        EXPECT_EQ(quits, transfer ? 0 : 1);
        if (window) {
            // The simulation window is closed by Quit.
            EXPECT_FALSE(window->isVisible());
        }
        break;
    case Action::ClientGone:
        // For a Simulation owner the owning client leaves and its session must end; otherwise b
        // leaves and the owner carries on.
        DropClient(owner == Owner::Simulation ? a : b);
        // Waits for the owner's session to end; for other owners the condition holds at once.
        ASSERT_TRUE(WaitFor([&] { return owner != Owner::Simulation || !app->IsBusy(); }));
        break;
    }

    // The owner ends.
    if (window) {
        // Disconnect or Quit may already have hidden the window; only a visible one is rejected.
        if (window->isVisible())
            window->reject();
        window.reset();
    }
    if (run) {
        // Runs the transfer to its end; it must still succeed after the action.
        while (run->Step()) { }
        EXPECT_TRUE(run->Succeeded());
        run.reset();
        // A Quit deferred by the transfer takes effect once the run finishes.
        if (action == Action::Quit) {
            EXPECT_EQ(quits, 1);
        }
    }
    // Switches a's simulation off only while a is still on the bus and Quit has not ended it.
    if (!online.isEmpty() && a.isConnected() && action != Action::Quit)
        Online(a, online, QStringLiteral("SimulationOff"));
    // No owner may leave a busy line or an open session behind.
    EXPECT_FALSE(app->IsBusy());
    EXPECT_FALSE(app->HasSessions());
    app->Disconnect();
    ASSERT_TRUE(sim.Stop());
    // The simulator's configuration equals the fresh transmitter's, so no half-written state
    // remains.
    EXPECT_EQ(Words(sim), base);
}

// Three owners times seven actions give 21 cases, named like Window_GoOffline.
INSTANTIATE_TEST_SUITE_P(Rules, SessionRulesTest,
    ::testing::Combine(::testing::Values(Owner::Window, Owner::Transfer, Owner::Simulation),
        ::testing::Values(Action::GoOffline, Action::Disconnect, Action::CloseDoc, Action::CloseFiles,
            Action::LoadFile, Action::Quit, Action::ClientGone)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

// A failed LoadFile leaves the document's file name: the SaveFile after it
// writes the old file and never the one that failed to load.
TEST_F(AutomationFixture, AFailedLoadFileKeepsTheDocumentAndItsFile)
{
    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString document = Path(App(client, application, QStringLiteral("NewFile")));
    const std::string good = WriteFile("good.736");
    // SaveFileAs gives the document the file name good.736.
    ASSERT_TRUE(First(Doc(client, document, QStringLiteral("SaveFileAs"), { QString::fromStdString(good) }))
                    .toBool());
    const std::string damaged = WriteFile("damaged.736", "not a setup");
    const std::string missing = dir + "/missing.736";
    // After each failed load SaveFile still succeeds and writes good.736, the old name.
    for (const std::string& bad : { damaged, missing }) {
        EXPECT_FALSE(First(Doc(client, document, QStringLiteral("LoadFile"), { QString::fromStdString(bad) }))
                         .toBool());
        EXPECT_TRUE(First(Doc(client, document, QStringLiteral("SaveFile"))).toBool());
    }
    // damaged.736 still holds its original bytes, so the save did not go there.
    std::ifstream in(damaged, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a setup");
    // The save did not create the missing file either.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace

namespace {

// A silent run never waits for a message box: every refusal of OpenFile,
// LoadFile and SaveFile* answers at once and shows nothing.
TEST_F(AutomationFixture, SilentRefusalsAnswerAtOnceWithoutAMessage)
{
    app->SetAutomated(true);
    const QString application = Create(client, AutomationServer::kApplicationName);
    // Silence is set through D-Bus, as a client would set it.
    App(client, application, QStringLiteral("SetSilent"), { 1 });
    const QString document = Path(App(client, application, QStringLiteral("NewFile")));
    // Inputs: a damaged file, an empty file, a missing file and a folder that does not exist.
    const QString damaged = QString::fromStdString(WriteFile("damaged.736", "not a setup"));
    const QString empty = QString::fromStdString(WriteFile("empty.736"));
    const QString missing = QString::fromStdString(dir + "/missing.736");
    const QString noFolder = QString::fromStdString(dir + "/none/x.736");
    const struct {
        bool document;
        const char* method;
        QString arg;
    } calls[] = {
        { false, "OpenFile", damaged },
        { false, "OpenFile", empty },
        { false, "OpenFile", missing },
        { true, "LoadFile", damaged },
        { true, "LoadFile", missing },
        { true, "SaveFileAs", noFolder },
        { true, "SaveFileAs", QString() },
        { true, "SaveFile", {} },
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(std::string(c.method) + " " + c.arg.toStdString());
        ui.Clear();
        // SaveFile takes no argument; every other method gets the path.
        const QVariantList args
            = std::string(c.method) == "SaveFile" ? QVariantList {} : QVariantList { c.arg };
        // Built by hand so the call runs asynchronously with a two-second timeout; a refusal that
        // did not answer at once shows as an unfinished call instead of blocking the test.
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(AutomationServer::kApplicationName), c.document ? document : application,
            c.document ? QStringLiteral("Setup_736.IDocument") : QStringLiteral("Setup_736.IApplication"),
            QString::fromLatin1(c.method));
        m.setArguments(args);
        QDBusPendingCall pending = client.asyncCall(m, 2000);
        ASSERT_TRUE(WaitFor([&] { return pending.isFinished(); }, 2000));
        const QDBusMessage r = pending.reply();
        EXPECT_NE(r.type(), QDBusMessage::ErrorMessage) << r.errorMessage().toStdString();
        const QVariant v = First(r);
        // OpenFile refuses with the root path, and the document methods refuse with false.
        EXPECT_TRUE(v.canConvert<QDBusObjectPath>() ? v.value<QDBusObjectPath>().path() == QStringLiteral("/")
                                                    : !v.toBool());
        EXPECT_TRUE(ui.Messages().empty());
    }
}

// A closed Document object is never handed out again.
TEST_F(AutomationFixture, OpenFileAfterCloseHandsOutAWorkingObject)
{
    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString path = QString::fromStdString(dir + "/kept.736");
    const QString first = Path(App(client, application, QStringLiteral("NewFile")));
    ASSERT_TRUE(First(Doc(client, first, QStringLiteral("SaveFileAs"), { path })).toBool());
    // Close detaches the first object.
    EXPECT_TRUE(First(Doc(client, first, QStringLiteral("Close"))).toBool());
    // OpenFile of the same file must hand out a fresh object, not the closed one.
    const QString again = Path(App(client, application, QStringLiteral("OpenFile"), { path }));
    ASSERT_NE(again, QStringLiteral("/"));
    EXPECT_NE(again, first);
    // The new object works, while the old path answers only with an error.
    EXPECT_TRUE(First(Doc(client, again, QStringLiteral("SaveFile"))).toBool());
    EXPECT_EQ(Doc(client, first, QStringLiteral("SaveFile")).type(), QDBusMessage::ErrorMessage);
}

} // namespace
