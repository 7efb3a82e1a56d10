/*
 * Drives the automation server over D-Bus from clients made by AutomationFixture and checks its
 * rules against the application object app. The introspected interfaces must match the XML files,
 * and reference counting on Application objects decides when a run ends. OpenFile, LoadFile and
 * the save methods refuse unusable paths without asking, events reach clients only in an
 * automation run, and a closed Document object stops answering. Each test creates objects with
 * Create, calls methods through App, Doc or Call, and reads answers with First and Path; quits
 * counts ends of a run and ui records message boxes.
 */
#include "AutomationFixture.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "model/CKonfigParamData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// The Setup_736 interfaces of an introspection document, one line per
// method, signal and argument, so that two descriptions compare as text.
std::map<QString, QString> Interfaces(const QString& xml)
{
    // Maps each interface name to its text. iface keeps the name of the last interface start
    // element, so methods, signals and args are filed under it, and anything under an interface
    // outside Setup_736. is skipped. A method Release with one out argument ok of type b reads
    // "method Release\n  ok b out\n".
    std::map<QString, QString> out;
    QXmlStreamReader r(xml);
    QString iface;
    while (!r.atEnd()) {
        // Only start elements matter; end tags never reset iface, so it stays set until the next
        // interface element.
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == u"interface")
            iface = a.value(QLatin1String("name")).toString();
        if (!iface.startsWith(u"Setup_736."))
            continue;
        // Methods and signals give a header line and the following args belong to it; an arg
        // without a direction, as in signals, ends in a space before the newline.
        if (r.name() == u"method" || r.name() == u"signal")
            out[iface] += r.name().toString() + u' ' + a.value(QLatin1String("name")).toString() + u'\n';
        else if (r.name() == u"arg")
            out[iface] += QStringLiteral("  %1 %2 %3\n")
                              .arg(a.value(QLatin1String("name")).toString(),
                                  a.value(QLatin1String("type")).toString(),
                                  a.value(QLatin1String("direction")).toString());
    }
    return out;
}

using ServerTest = AutomationFixture;

TEST_F(ServerTest, LiveIntrospectionMatchesTheInterfaceFiles)
{
    // Collects the interface text from every XML file in the source tree.
    std::map<QString, QString> files;
    QDir dir(QStringLiteral(K11_SOURCE_DIR "/src/automation/interfaces"));
    for (const QString& name : dir.entryList({ QStringLiteral("*.xml") })) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // std::map::merge moves only keys not yet present, so an interface declared twice keeps
        // the text of the first file listed.
        files.merge(Interfaces(QString::fromUtf8(f.readAll())));
    }
    // Six Setup_736 interfaces in all; an extra or lost one fails here before any comparison.
    ASSERT_EQ(files.size(), 6u);

    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString online = Create(client, AutomationServer::kOnlineName);
    const QString document = Create(client, AutomationServer::kDocumentName);
    ASSERT_FALSE(document.isEmpty());
    std::map<QString, QString> live;
    // The root object of the application service is introspected along with the three created
    // objects, so interfaces registered on the root are compared too.
    const std::pair<const char*, QString> objects[]
        = { { AutomationServer::kApplicationName, QStringLiteral("/") },
              { AutomationServer::kApplicationName, application }, { AutomationServer::kOnlineName, online },
              { AutomationServer::kDocumentName, document } };
    for (const auto& [service, path] : objects) {
        QDBusMessage r = Call(client, service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect"));
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << path.toStdString();
        // merge again keeps the first text seen for an interface that several objects offer.
        live.merge(Interfaces(First(r).toString()));
    }
    // Only interfaces named in the files are compared; live[name] yields an empty text for one the
    // server lacks, so a missing interface fails as a mismatch instead of being skipped.
    for (const auto& [name, text] : files)
        EXPECT_EQ(live[name].toStdString(), text.toStdString()) << name.toStdString();
}

TEST_F(ServerTest, AClientReleasesOnlyWhatItHoldsAndTheLastReleaseEndsAnAutomationRun)
{
    // Marks the run as started for automation, so the last release ends it.
    app->SetAutomated(true);
    QDBusConnection other = Client();
    // Each client gets its own object under /Application/, even from the same service name.
    const QString mine = Create(client, AutomationServer::kApplicationName);
    ASSERT_TRUE(mine.startsWith(u"/Application/"));
    const QString theirs = Create(other, AutomationServer::kApplicationName);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(app->AppObjects().size(), 2u);

    // A client may release only objects it created; the other client gets kErrorNotHeld and mine
    // stays registered.
    QDBusMessage r = App(other, mine, QStringLiteral("Release"));
    EXPECT_EQ(r.errorName().toStdString(), AutomationServer::kErrorNotHeld);
    EXPECT_EQ(App(client, mine, QStringLiteral("Release")).type(), QDBusMessage::ReplyMessage);
    // After its release the object is unregistered, so a second Release reaches no object.
    EXPECT_EQ(App(client, mine, QStringLiteral("Release")).errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    EXPECT_EQ(app->AppObjects().size(), 1u);
    // One Application object remains, so the run goes on.
    EXPECT_EQ(quits, 0);

    EXPECT_EQ(App(other, theirs, QStringLiteral("Release")).type(), QDBusMessage::ReplyMessage);
    // Releasing the last object ends the automation run exactly once.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(app->AppObjects().empty());
}

TEST_F(ServerTest, AUserRunStaysWhenTheLastReferenceGoesUnlessItsWindowWasClosed)
{
    // Without SetAutomated the run counts as the user's, so releasing the only object leaves the
    // application running.
    QString path = Create(client, AutomationServer::kApplicationName);
    EXPECT_EQ(App(client, path, QStringLiteral("Release")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(quits, 0);

    // The user closed the main window while a client held an object.
    path = Create(client, AutomationServer::kApplicationName);
    // With user control withdrawn, the last release ends the run just as in an automation run.
    app->SetUserControl(false);
    EXPECT_EQ(App(client, path, QStringLiteral("Release")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(quits, 1);
}

TEST_F(ServerTest, AClientLeavingTheBusReleasesItsObjectsAndItsFactoryDocumentCloses)
{
    app->SetAutomated(true);
    const QString held = Create(client, AutomationServer::kApplicationName);
    QDBusConnection leaver = Client();
    const QString doc = Create(leaver, AutomationServer::kDocumentName);
    ASSERT_TRUE(doc.startsWith(u"/Document/"));
    Create(leaver, AutomationServer::kOnlineName);
    ASSERT_EQ(app->Documents().size(), 1u);
    // Three references: the held Application object, and the leaver's Document and Online objects.
    ASSERT_EQ(server->ReferenceCount(), 3);

    DropClient(leaver);
    // The server learns of the departure from the bus asynchronously, hence WaitFor; the document
    // the leaver made through the factory closes with it.
    EXPECT_TRUE(WaitFor([&] { return app->Documents().empty(); }));
    // Only client's Application object is left, so the run continues.
    EXPECT_EQ(server->ReferenceCount(), 1);
    EXPECT_EQ(quits, 0);

    DropClient(client);
    // Dropping the last holder ends the automation run.
    EXPECT_TRUE(WaitFor([&] { return quits == 1; }));
}

TEST_F(ServerTest, OpenFileHandsOutUsableFilesOnlyAndCloseDocClosesWithoutAsking)
{
    const QString application = Create(client, AutomationServer::kApplicationName);
    // good.736 is written by the application itself, so it is a valid setup; CloseAll then leaves
    // no document open before the refusals are checked.
    ASSERT_TRUE(app->NewDocument()->OnSaveDocument(dir + "/good.736"));
    app->CloseAll();
    const std::string good = dir + "/good.736";
    // The file gets mode 0444 below: a file without write permission counts as unusable.
    const std::string readOnly = WriteFile("ro.736");
    ::chmod(readOnly.c_str(), 0444);
    const std::string locked = WriteFile("locked.736");
    // The test holds an exclusive flock for the whole loop; the descriptor is closed only after
    // every refused call.
    const int lockFd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    ::mkfifo((dir + "/fifo.736").c_str(), 0600);

    // Each entry must answer the root path "/", meaning no document: empty, missing, read-only,
    // locked, a FIFO, a relative name and a directory.
    const std::string refused[]
        = { "", dir + "/missing.736", readOnly, locked, dir + "/fifo.736", "good.736", dir };
    for (const auto& path : refused)
        EXPECT_EQ(
            Path(App(client, application, QStringLiteral("OpenFile"), { QString::fromStdString(path) })),
            QStringLiteral("/"))
            << path;
    ::close(lockFd);
    // No refused call may leave a document open.
    EXPECT_TRUE(app->Documents().empty());

    const QString doc
        = Path(App(client, application, QStringLiteral("OpenFile"), { QString::fromStdString(good) }));
    ASSERT_TRUE(doc.startsWith(u"/Document/"));
    // A file already open gives the same document.
    EXPECT_EQ(
        Path(App(client, application, QStringLiteral("OpenFile"), { QString::fromStdString(good) })), doc);
    // The repeated OpenFile added no second document.
    ASSERT_EQ(app->Documents().size(), 1u);
    // Marked modified so that a close which asked the user would show a message.
    app->Documents()[0]->SetModifiedFlag(true);

    // Foreign and empty paths are ignored.
    App(client, application, QStringLiteral("CloseDoc"),
        { QVariant::fromValue(QDBusObjectPath("/Application/1")) });
    App(client, application, QStringLiteral("CloseDoc"), { QVariant::fromValue(QDBusObjectPath("/")) });
    // Neither the foreign Application path nor "/" closed anything.
    EXPECT_EQ(app->Documents().size(), 1u);
    App(client, application, QStringLiteral("CloseDoc"), { QVariant::fromValue(QDBusObjectPath(doc)) });
    EXPECT_TRUE(app->Documents().empty());
    // CloseDoc closed a modified document without any message box.
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastText();
    // The closed document's object is unregistered as well.
    EXPECT_EQ(Doc(client, doc, QStringLiteral("SaveFile")).errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
}

TEST_F(ServerTest, NewFileCloseFilesAndQuitWithAModifiedDocumentAskNothing)
{
    app->SetAutomated(true);
    // Automated and silent, so Quit ends the run and no prompt is allowed.
    app->SetSilent(true);
    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString a = Path(App(client, application, QStringLiteral("NewFile")));
    const QString b = Path(App(client, application, QStringLiteral("NewFile")));
    ASSERT_TRUE(a.startsWith(u"/Document/"));
    // Each NewFile creates a separate document object.
    EXPECT_NE(a, b);
    EXPECT_EQ(app->Documents().size(), 2u);
    // CloseFiles closes every open document.
    App(client, application, QStringLiteral("CloseFiles"));
    EXPECT_TRUE(app->Documents().empty());

    // SetSilent with 0 turns silence off through D-Bus; the Quit below must still ask nothing.
    App(client, application, QStringLiteral("SetSilent"), { 0 });
    EXPECT_FALSE(app->IsSilent());
    App(client, application, QStringLiteral("NewFile"));
    app->Documents()[0]->SetModifiedFlag(true);
    // Quit with a modified document still replies and ends the run once, with no save prompt.
    EXPECT_EQ(App(client, application, QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ServerTest, EventsReachEveryApplicationObjectOnlyInAnAutomationRun)
{
    QDBusConnection other = Client();
    const QString first = Create(client, AutomationServer::kApplicationName);
    const QString second = Create(other, AutomationServer::kApplicationName);
    // Each recorder listens on its own connection to its own Application object, so both must
    // receive every event.
    SignalRecorder one, two;
    const QString events = QStringLiteral("Setup_736.IAppEvents");
    const QString service = QString::fromLatin1(AutomationServer::kApplicationName);
    // Subscribes to all three IAppEvents signals on both objects.
    for (const char* name : { "OnLoadFile", "OnSaveFile", "OnProgress" }) {
        ASSERT_TRUE(one.Listen(client, service, first, events, QString::fromLatin1(name)));
        ASSERT_TRUE(two.Listen(other, service, second, events, QString::fromLatin1(name)));
    }

    // Started by the user: nothing.
    app->FireOnLoadFile();
    // From here on events are sent; the earlier load stays unsent, which the exact counts below
    // prove.
    app->SetAutomated(true);
    app->FireOnLoadFile();
    // 42.5 is exact as a float, so the double received compares equal.
    app->FireOnProgress(42.5f);
    OrSetup_482_Doc* doc = app->NewDocument();
    doc->SetPathName(dir + "/saved.736");
    ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName()));
    // OnSaveDocument and DoFileSave together yield one OnSaveFile, as the count of three below
    // requires.
    ASSERT_TRUE(doc->DoFileSave());
    // Waits for at least three events on each connection; any extra one is caught after the ping.
    ASSERT_TRUE(WaitFor([&] { return one.received.size() >= 3 && two.received.size() >= 3; }));
    // Any further event was sent before the server's answer to a later call.
    for (QDBusConnection* c : { &client, &other })
        Call(*c, AutomationServer::kApplicationName, QStringLiteral("/"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    // Exactly three events in firing order: load, progress with its value, save.
    for (const auto* r : { &one, &two }) {
        ASSERT_EQ(r->received.size(), 3u);
        EXPECT_EQ(r->received[0].member, QStringLiteral("OnLoadFile"));
        EXPECT_EQ(r->received[1].member, QStringLiteral("OnProgress"));
        EXPECT_DOUBLE_EQ(r->received[1].args.value(0).toDouble(), 42.5);
        EXPECT_EQ(r->received[2].member, QStringLiteral("OnSaveFile"));
    }
}

TEST_F(ServerTest, DocumentSaveRulesAndTheOutputCurrent)
{
    const QString doc = Create(client, AutomationServer::kDocumentName);
    ASSERT_TRUE(doc.startsWith(u"/Document/"));
    // A new document has no file name, so SaveFile refuses.
    EXPECT_FALSE(First(Doc(client, doc, QStringLiteral("SaveFile"))).toBool());
    // SaveFileAs refuses an empty name, a relative name and a folder that does not exist.
    EXPECT_FALSE(First(Doc(client, doc, QStringLiteral("SaveFileAs"), { QString() })).toBool());
    EXPECT_FALSE(
        First(Doc(client, doc, QStringLiteral("SaveFileAs"), { QStringLiteral("relative.736") })).toBool());
    EXPECT_FALSE(First(
        Doc(client, doc, QStringLiteral("SaveFileAs"), { QString::fromStdString(dir + "/no/such/dir.736") }))
                     .toBool());
    const QString target = QString::fromStdString(dir + "/as.736");
    EXPECT_TRUE(First(Doc(client, doc, QStringLiteral("SaveFileAs"), { target })).toBool());
    // After SaveFileAs the document has a name, so SaveFile succeeds.
    EXPECT_TRUE(First(Doc(client, doc, QStringLiteral("SaveFile"))).toBool());
    EXPECT_TRUE(QFile::exists(target));

    // A write-protected file is refused although it could be read.
    const std::string copy = dir + "/protected.736";
    ASSERT_TRUE(QFile::copy(target, QString::fromStdString(copy)));
    ::chmod(copy.c_str(), 0444);
    // LoadFile refuses a file without write permission.
    EXPECT_FALSE(
        First(Doc(client, doc, QStringLiteral("LoadFile"), { QString::fromStdString(copy) })).toBool());
    // Loading the file just saved succeeds, while the damaged file is refused.
    EXPECT_TRUE(First(Doc(client, doc, QStringLiteral("LoadFile"), { target })).toBool());
    const std::string damaged = WriteFile("damaged.736", "not a setup");
    EXPECT_FALSE(
        First(Doc(client, doc, QStringLiteral("LoadFile"), { QString::fromStdString(damaged) })).toBool());
    // None of these refusals showed a message.
    EXPECT_TRUE(ui.Messages().empty());

    // Rising output maps 0 to 4 and 100 to 20, that is 4 plus 0.16 per degree, so -1.25 gives 3.8
    // and 103.125 gives 20.5; 104 answers 0; falling output swaps the ends.
    const struct {
        bool falling;
        double temperature;
        double current;
    } cases[] = { { false, 0, 4.0 }, { false, 100, 20.0 }, { false, -1.25, 3.8 }, { false, 103.125, 20.5 },
        { false, 104, 0.0 }, { true, 0, 20.0 }, { true, 100, 4.0 } };
    // The document made by Create is the only one open, so index 0 is its model.
    CKonfigParamData* konfig = app->Documents().at(0)->GetKonfig();
    for (const auto& c : cases) {
        // The direction is switched on the model directly, and each D-Bus call reads it back.
        konfig->SetFallingOutput(c.falling);
        EXPECT_NEAR(
            First(Doc(client, doc, QStringLiteral("GetCurrentFromTemp"), { c.temperature })).toDouble(),
            c.current, 1e-6)
            << c.falling << " " << c.temperature;
    }
}

TEST_F(ServerTest, ASaveThatCannotWriteAnswersFalseAndIsSilentInASilentRun)
{
    const QString doc = Create(client, AutomationServer::kDocumentName);
    const std::string locked = dir + "/locked";
    // 0555 lets everyone read and enter the folder, but no one except the superuser may create
    // files in it.
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    // A folder nobody may write is refused before writing; a folder the
    // system refuses fails in the write itself.
    const std::string targets[] = { locked + "/a.736", "/dev/pts/k11-automation-test.736" };
    // Joins all message texts for the failure output.
    auto shown = [&] {
        std::string all;
        for (const auto& m : ui.Messages())
            all += "[" + m.text + "] ";
        return all;
    };
    // Each target is tried both silent and not.
    for (bool silent : { true, false }) {
        app->SetSilent(silent);
        for (const std::string& target : targets) {
            // Messages are cleared per attempt, so each count covers one call.
            ui.Clear();
            EXPECT_FALSE(
                First(Doc(client, doc, QStringLiteral("SaveFileAs"), { QString::fromStdString(target) }))
                    .toBool())
                << target;
            // No attempt may leave a file behind.
            EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
            // Only the superuser gets as far as the write there.
            const bool writeFailed = target.starts_with("/dev/pts/") && ::geteuid() == 0;
            // A message appears only for a failed write outside a silent run; for example root,
            // not silent, with the /dev/pts target, gives one.
            EXPECT_EQ(ui.Messages().size(), !silent && writeFailed ? 1u : 0u)
                << target << " silent " << silent << ": " << shown();
        }
    }
    // The locked folder stays empty in every case.
    EXPECT_TRUE(QDir(QString::fromStdString(locked)).isEmpty());
}

TEST_F(ServerTest, CloseDetachesOnceAndAlwaysAnswersTrue)
{
    const QString application = Create(client, AutomationServer::kApplicationName);
    const QString doc = Path(App(client, application, QStringLiteral("NewFile")));
    // NewFile adds a reference for the Document object, hence two.
    EXPECT_EQ(server->ReferenceCount(), 2);
    // Close detaches the object and drops its reference; the second Close answers true without
    // dropping another.
    EXPECT_TRUE(First(Doc(client, doc, QStringLiteral("Close"))).toBool());
    EXPECT_EQ(server->ReferenceCount(), 1);
    EXPECT_TRUE(First(Doc(client, doc, QStringLiteral("Close"))).toBool());
    // A detached object stays registered but answers kErrorDisconnected.
    EXPECT_EQ(Doc(client, doc, QStringLiteral("SaveFile")).errorName().toStdString(),
        AutomationServer::kErrorDisconnected);
    // The document window stays open.
    EXPECT_EQ(app->Documents().size(), 1u);
}

} // namespace
