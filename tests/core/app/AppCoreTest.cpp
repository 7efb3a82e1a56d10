/*
 * Drives CSetupAppCore against a fake transmitter on a fake line. It checks which actions are
 * refused while a transfer, a session or a document lease holds the line, and which events reach
 * observers and app objects. The fixture maps many text numbers to bracketed copies of themselves,
 * so a shown message can be matched by number. It also loads the default transmitter into device,
 * routes every line request to it, and registers one Events object in both roles. Each test
 * connects with Connect(1) before any device command, and it scopes runs and sessions so that
 * their release can be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "../comm/CommFixture.h"
#include "../comm/DefaultTransmitter.h"
#include "app/CAppEventSink.h"
#include "app/CAppObserver.h"
#include "app/CDeviceSession.h"
#include "app/CSetupAppCore.h"
#include "app/CTransferRun.h"
#include "model/CDocObserver.h"
#include "model/OrSetup_482_Doc.h"

namespace {

namespace fs = std::filesystem;

// Logs each callback as one word in arrival order, except progress values, which go to percents,
// and the title, which keeps only the last one; tests compare order and counts of these words.
struct Events : CAppObserver, CAppEventSink {
    void OnDocumentAdded(OrSetup_482_Doc&) override { log.push_back("added"); }
    void OnDocumentClosing(OrSetup_482_Doc&) override { log.push_back("closing"); }
    void OnActivateRequest(OrSetup_482_Doc&) override { log.push_back("activate"); }
    void OnBusyChanged(bool busy) override { log.push_back(busy ? "busy" : "idle"); }
    void OnQuitReady() override { log.push_back("quit"); }
    void OnTitleChanged(const std::string& t) override { title = t; }
    void OnLoadFile() override { log.push_back("load"); }
    void OnSaveFile() override { log.push_back("save"); }
    void OnProgress(float p) override { percents.push_back(p); }
    std::vector<std::string> log;
    std::vector<float> percents;
    std::string title;
};

// A transmitter with the default block, configuration code 0x0188 and tag "AB".
class AppCoreTest : public CommFixture {
protected:
    AppCoreTest()
    {
        // Each number from 21290 to 22199 reads as itself in brackets, so text 22091 shows as
        // "[22091]" and a test can tell which message appeared.
        for (unsigned id = 21290; id < 22200; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        FakeTexts(26500, 26505, "[", "]");
        strings.Set(57344, "ORVA qSENTO K11");
        LoadDefaultTransmitter(device);
        // std::ref makes the line answer from this very device, so values a test writes into
        // device.mem are what later reads return.
        line->responder = std::ref(device);
        profile.WriteInt("Setup-Protokoll", "COM", 1);
        // The same object is registered as observer and as app object, so log collects both kinds
        // of callback in one sequence.
        app.AddObserver(&events);
        app.AddAppObject(&events);
        char tmpl[] = "/tmp/k11-app-XXXXXX";
        // mkdtemp fills in the XXXXXX and creates the directory; dir copies the resulting path
        // before tmpl goes out of scope.
        dir = ::mkdtemp(tmpl);
    }
    // Removes the directory together with every document a test saved into it.
    ~AppCoreTest() override { fs::remove_all(dir); }

    FakeDevice device;
    CSetupAppCore app { services, Factory() };
    Events events;
    fs::path dir;
};

TEST_F(AppCoreTest, WhileATransferRunsTheConnectionIsBusyAndRefusesWhatWouldBreakIt)
{
    OrSetup_482_Doc* doc = app.NewDocument();
    OrSetup_482_Doc* other = app.NewDocument();
    ASSERT_TRUE(app.Connect(1));
    auto run = app.StartReceive(*doc);
    ASSERT_TRUE(run);
    int steps = 0;
    // The front end tries every refused action between two steps.
    while (run->Step()) {
        ++steps;
        EXPECT_TRUE(app.IsBusy());
        EXPECT_TRUE(app.IsInTransfer(doc));
        EXPECT_FALSE(app.Disconnect());
        EXPECT_TRUE(app.IsConnected());
        EXPECT_FALSE(app.Connect(1));
        EXPECT_FALSE(app.CloseDocument(doc));
        EXPECT_FALSE(app.CloseAll());
        EXPECT_FALSE(app.StartReceive(*other));
        EXPECT_FALSE(app.StartSend(*other, true));
        EXPECT_FALSE(app.OpenSession(CDeviceSession::Kind::kExclusive));
        EXPECT_FALSE(app.RequestQuit());
    }
    // More than two successful steps means every refusal above was checked while the transfer was
    // mid-way.
    EXPECT_GT(steps, 2);
    EXPECT_TRUE(run->Succeeded());
    EXPECT_FALSE(app.IsBusy());
    EXPECT_EQ(doc->GetKonfig()->GetTagNumber(), "AB");
    EXPECT_TRUE(doc->IsFromDevice());
    // The deferred quit follows the end of the transfer once.
    std::vector<std::string> tail(events.log.end() - 2, events.log.end());
    EXPECT_EQ(tail, (std::vector<std::string> { "idle", "quit" }));
    // With no transfer running, a new quit request is granted at once.
    EXPECT_TRUE(app.RequestQuit());
    {
        // A client's exclusive session, named by its bus name, keeps the line: Disconnect is
        // refused until the scope drops it.
        auto client = app.OpenSession(CDeviceSession::Kind::kExclusive, ":1.7");
        ASSERT_TRUE(client);
        EXPECT_FALSE(app.Disconnect());
    }
    EXPECT_TRUE(app.CloseDocument(doc));
    // Disconnect succeeds only now that no session or transfer is left, and only the closed
    // document is gone.
    EXPECT_TRUE(app.Disconnect());
    EXPECT_EQ(app.Documents(), std::vector<OrSetup_482_Doc*> { other });
}

TEST_F(AppCoreTest, AnAbandonedReceiveLeavesTheDocumentAndFreesTheConnection)
{
    OrSetup_482_Doc* doc = app.NewDocument();
    ASSERT_TRUE(doc->GetKonfig()->SetTagNumber("MINE"));
    ASSERT_TRUE(app.Connect(1));
    {
        // Dropping the run after three steps abandons it: busy ends, and the document keeps its
        // own tag and stays marked as not from the device.
        auto run = app.StartReceive(*doc);
        ASSERT_TRUE(run);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(run->Step());
        EXPECT_TRUE(app.IsBusy());
    }
    EXPECT_FALSE(app.IsBusy());
    EXPECT_EQ(doc->GetKonfig()->GetTagNumber(), "MINE");
    EXPECT_FALSE(doc->IsFromDevice());

    // A cancel confirmed with Yes ends the run as failed at the next step.
    auto run = app.StartReceive(*doc);
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->Step());
    run->Cancel();
    ui.Answer(IDYES);
    EXPECT_FALSE(run->Step());
    EXPECT_EQ(run->GetState(), CTransferRun::State::kFailed);
    // The last text shown is text 22091 in its bracketed test form.
    EXPECT_EQ(ui.LastText(), "[22091]");
    EXPECT_EQ(doc->GetKonfig()->GetTagNumber(), "MINE");
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(AppCoreTest, ProgressAndFileEventsReachEveryAppObjectOnlyWhenAutomated)
{
    OrSetup_482_Doc* doc = app.NewDocument();
    ASSERT_TRUE(app.Connect(1));
    ASSERT_TRUE(app.StartReceive(*doc)->RunToEnd());
    // Before automation is switched on, neither progress nor the load event reaches any app
    // object.
    app.FireOnLoadFile();
    EXPECT_TRUE(events.percents.empty());
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "load"), 0);

    Events second;
    app.AddAppObject(&second);
    // -Automation turns on silent mode and extended access and hides the UI; from then on every
    // app object gets the progress values.
    app.ApplyStartOptions(CStartOptions::Parse({ "-Automation" }));
    EXPECT_TRUE(app.IsSilent());
    EXPECT_TRUE(app.IsExtendedAccess());
    EXPECT_FALSE(app.IsShowUI());
    ASSERT_TRUE(app.StartReceive(*doc)->RunToEnd());
    ASSERT_FALSE(events.percents.empty());
    // Both app objects receive the identical series, which never falls and ends at 100.
    EXPECT_EQ(events.percents, second.percents);
    EXPECT_FLOAT_EQ(events.percents.back(), 100.0f);
    EXPECT_TRUE(std::is_sorted(events.percents.begin(), events.percents.end()));

    // A save through the document's Save command is an OnSaveFile event.
    doc->SetPathName((dir / "a.736").string());
    ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName()));
    ASSERT_TRUE(doc->DoFileSave());
    app.FireOnLoadFile();
    EXPECT_EQ(std::count(second.log.begin(), second.log.end(), "save"), 1);
    EXPECT_EQ(std::count(second.log.begin(), second.log.end(), "load"), 1);
    // second lives on the stack, so it is taken off the app before it is destroyed.
    app.RemoveAppObject(&second);
}

// Gathers every change bit it is told of and unregisters itself on kDocClosed, so the close
// notification must tolerate an observer leaving mid-loop.
struct SelfRemovingView : CDocObserver {
    void OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes) override
    {
        seen |= changes;
        if (changes & kDocClosed)
            doc.RemoveObserver(this);
    }
    unsigned seen = 0;
};

TEST_F(AppCoreTest, AFileOpenTwiceIsActivatedAndClosingTellsTheObservers)
{
    OrSetup_482_Doc* created = app.NewDocument();
    const fs::path file = dir / "one.736";
    ASSERT_TRUE(created->OnSaveDocument(file.string()));
    ASSERT_TRUE(app.CloseDocument(created));

    OrSetup_482_Doc* doc = app.OpenDocument(file.string());
    ASSERT_TRUE(doc);
    SelfRemovingView a, b;
    doc->AddObserver(&a);
    doc->AddObserver(&b);
    fs::create_directories(dir / "sub");
    // The path through sub/.. names the same file, so the open document is returned and activated
    // instead of a second copy being opened.
    EXPECT_EQ(app.OpenDocument((dir / "sub" / ".." / "one.736").string()), doc);
    EXPECT_EQ(app.FindDocument(file.string()), doc);
    EXPECT_EQ(app.Documents().size(), 1u);
    EXPECT_EQ(events.log.back(), "activate");
    EXPECT_FALSE(app.OpenDocument((dir / "missing.736").string()));

    doc->SetModifiedFlag(true);
    // Setting the modified flag reports only the kDocModifiedFlag bit.
    EXPECT_EQ(a.seen, unsigned(kDocModifiedFlag));
    ASSERT_TRUE(app.CloseAll());
    EXPECT_EQ(events.log.back(), "closing");
    EXPECT_TRUE(a.seen & kDocClosed);
    // b also sees the close even though a removed itself first during the same notification.
    EXPECT_TRUE(b.seen & kDocClosed);
    EXPECT_TRUE(app.Documents().empty());
    EXPECT_EQ(events.title, "qSENTO K11 Petite");
}

TEST(StartOptions, SwitchesOnlyAsWholeArgumentsInAnyCase)
{
    struct Case {
        std::vector<std::string> args;
        bool reg, unreg, automated;
        std::string file;
    };
    // Switches count only as a whole argument after / or -, in any case. A path that merely
    // contains a switch name is a file. Register plus unregister cancels both, and only the first
    // file is kept.
    const Case cases[] = {
        { {}, false, false, false, "" },
        { { "/REGSERVER" }, true, false, false, "" },
        { { "-unregserver" }, false, true, false, "" },
        { { "/RegServer", "-UNREGSERVER" }, false, false, false, "" },
        { { "-Embedding" }, false, false, true, "" },
        { { "/automation", "x.736" }, false, false, true, "x.736" },
        { { "/tmp/EMBEDDING/a.736" }, false, false, false, "/tmp/EMBEDDING/a.736" },
        { { "/home/u/-automation.736" }, false, false, false, "/home/u/-automation.736" },
        { { "a.736", "b.736" }, false, false, false, "a.736" },
    };
    for (const Case& c : cases) {
        CStartOptions o = CStartOptions::Parse(c.args);
        // Printing the argument count tells which case failed.
        EXPECT_EQ(o.regServer, c.reg) << c.args.size();
        EXPECT_EQ(o.unregServer, c.unreg);
        EXPECT_EQ(o.automated, c.automated);
        EXPECT_EQ(o.file, c.file);
    }
}

TEST_F(AppCoreTest, SilentScopeSilencesOnlyItsCall)
{
    {
        // Inside the scope a message box returns IDOK at once and is not recorded; after it, boxes
        // show again and silent mode is off.
        CSilentScope silent(app);
        EXPECT_EQ(ui.AppMessageBox("quiet"), IDOK);
    }
    EXPECT_TRUE(ui.Messages().empty());
    ui.AppMessageBox("shown");
    EXPECT_EQ(ui.LastText(), "shown");
    EXPECT_FALSE(app.IsSilent());
}

} // namespace

// Who may end what: a session's restore runs while the line is there, its
// holder is told when the application ends it, and only its owner's
// Disconnect (or a quit) ends it.
TEST_F(AppCoreTest, SessionsOwnTheLineUntilTheirOwnerOrTheProgramEndsThem)
{
    ASSERT_TRUE(app.Connect(1));
    device.mem[7] = 1234;
    // A session without an owner name is the user's window; it makes the application busy.
    auto window = app.OpenSession(CDeviceSession::Kind::kExclusive);
    ASSERT_TRUE(window);
    EXPECT_TRUE(app.IsBusy());
    // Only one exclusive session holds the line at a time, and no transfer session can start
    // beside it.
    EXPECT_FALSE(app.OpenSession(CDeviceSession::Kind::kExclusive, ":1.9"));
    EXPECT_FALSE(app.OpenSession(CDeviceSession::Kind::kTransfer));
    ASSERT_TRUE(window->WriteWord(7, 999));
    int ended = 0;
    window->SetRestore([&] { EXPECT_TRUE(window->WriteWord(7, 1234)); });
    window->SetEndedHandler([&] { ++ended; });

    // A client may not pull the line from under the user's window.
    EXPECT_FALSE(app.Disconnect(":1.9"));
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(device.mem[7], 999);

    // Quitting ends it: restore first, then the holder hears of it.
    EXPECT_TRUE(app.RequestQuit());
    // The restore wrote through the window while it was still open, bringing the word back to
    // 1234, and the ended handler ran exactly once.
    EXPECT_EQ(device.mem[7], 1234);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(app.IsBusy());
    uint16_t v = 0;
    // An ended session refuses reads.
    EXPECT_FALSE(window->ReadWord(7, v));
    window.reset();
    // Destroying the session object after it ended does not call the handler a second time.
    EXPECT_EQ(ended, 1);

    // The owner's own Disconnect ends its session (restore) and goes on.
    auto own = app.OpenSession(CDeviceSession::Kind::kExclusive, ":1.9");
    ASSERT_TRUE(own);
    bool restored = false;
    own->SetRestore([&] { restored = true; });
    // The owner's Disconnect runs restore, ends the session and drops the connection; after that
    // no session can open.
    EXPECT_TRUE(app.Disconnect(":1.9"));
    EXPECT_TRUE(restored);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_FALSE(own->IsOpen());
    EXPECT_FALSE(app.OpenSession(CDeviceSession::Kind::kPolling));
}

TEST_F(AppCoreTest, APollingSessionTakesTheLineForEachExchangeOnly)
{
    ASSERT_TRUE(app.Connect(1));
    device.mem[64] = 4321;
    auto poll = app.OpenSession(CDeviceSession::Kind::kPolling);
    ASSERT_TRUE(poll);
    // A polling session does not make the application busy; it takes the line only for each
    // exchange.
    EXPECT_FALSE(app.IsBusy());
    uint16_t v = 0;
    ASSERT_TRUE(poll->ReadWord(64, v));
    EXPECT_EQ(v, 4321);
    {
        // A client's call between two polls: the poll's turn passes.
        auto call = app.OpenSession(CDeviceSession::Kind::kExclusive, ":1.3");
        ASSERT_TRUE(call);
        // While the client's exclusive session lives, the poll sees the line busy and its reads
        // fail.
        EXPECT_TRUE(poll->IsLineBusy());
        EXPECT_FALSE(poll->ReadWord(64, v));
        // The user's window stays: the client may not disconnect.
        EXPECT_FALSE(app.Disconnect(":1.3"));
    }
    // Once the client's session ends, polling reads succeed again.
    EXPECT_FALSE(poll->IsLineBusy());
    EXPECT_TRUE(poll->ReadWord(64, v));
}

TEST_F(AppCoreTest, ALeasedDocumentIsNeitherClosedNorQuitUnderItsHolder)
{
    OrSetup_482_Doc* doc = app.NewDocument();
    OrSetup_482_Doc* other = app.NewDocument();
    // Leases are counted: doc stays leased until both lease and second are released.
    auto lease = app.LeaseDocument(*doc);
    ASSERT_TRUE(lease);
    auto second = app.LeaseDocument(*doc);
    EXPECT_TRUE(app.IsLeased(doc));
    EXPECT_FALSE(app.CloseDocument(doc));
    EXPECT_FALSE(app.CloseAll());
    EXPECT_EQ(app.Documents().size(), 2u);
    EXPECT_TRUE(app.CloseDocument(other));
    // Nor sent or received into while someone works on it.
    ASSERT_TRUE(app.Connect(1));
    EXPECT_FALSE(app.StartReceive(*doc));
    EXPECT_FALSE(app.RequestQuit());
    // Clearing the log leaves only the events caused by releasing the leases.
    events.log.clear();
    lease.reset();
    EXPECT_TRUE(events.log.empty());
    second.reset();
    // Releasing the last lease carries out the quit that was refused earlier, exactly once.
    EXPECT_EQ(events.log, std::vector<std::string> { "quit" });
    EXPECT_FALSE(app.IsLeased(doc));
    EXPECT_TRUE(app.CloseDocument(doc));
}

// The port itself fails (the adapter pulled): the connection ends once its
// session is over, and the next device command connects again.
TEST_F(AppCoreTest, ALostLineEndsTheConnectionAndTheNextCommandConnectsAgain)
{
    ASSERT_TRUE(app.Connect(1));
    {
        auto session = app.OpenSession(CDeviceSession::Kind::kExclusive);
        ASSERT_TRUE(session);
        // Every write on the fake line now fails, as a lost port would.
        line->failWrite = true;
        EXPECT_FALSE(session->WriteWord(7, 1));
        EXPECT_TRUE(app.IsConnected());
    }
    // The connection ends only when the session that saw the failure is released.
    EXPECT_FALSE(app.IsConnected());
    line->failWrite = false;
    // CheckConnection connects again on the restored line.
    EXPECT_TRUE(app.CheckConnection());
    EXPECT_TRUE(app.IsConnected());
}
