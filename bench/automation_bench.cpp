// Round trip of Document.GetCurrentFromTemp over a private session bus as a
// ratio to a org.freedesktop.DBus.Peer.Ping round trip to the same server in
// the same run. The server runs on its own thread with its event loop, as in
// the program; the client calls block like a script's.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "../tests/automation/PrivateBus.h"
#include "AutomationServer.h"
#include "app/CSetupAppCore.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/Services.h"
#include "base/StringTable.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

namespace {

// Holds everything the server thread uses; app and server are pointers so that they can be created
// and destroyed on that thread.
struct ServerSide {
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    SystemClock clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    std::unique_ptr<CSetupAppCore> app;
    std::unique_ptr<AutomationServer> server;
};

// Takes a copy, so sorting leaves the caller's vector unchanged; for an even size it picks the
// upper middle, index 1000 of 2000.
double MedianMicroseconds(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    PrivateBus bus;
    if (!bus.Start()) {
        std::fprintf(stderr, "automation_bench: no private bus (dbus-run-session)\n");
        return 1;
    }
    const QString address = QString::fromStdString(bus.Address());

    ServerSide side;
    QThread thread;
    // 0 while the server is starting, 1 once Start succeeded, -1 if it failed; the main thread
    // polls it.
    std::atomic<int> started { 0 };
    QObject anchor;
    // With the anchor on the new thread and a direct connection, the started handler runs on that
    // thread, so the server objects belong to it and to its event loop.
    anchor.moveToThread(&thread);
    QObject::connect(
        &thread, &QThread::started, &anchor,
        [&] {
            side.app = std::make_unique<CSetupAppCore>(side.services, TermiosSerialBackend::Factory());
            side.server = std::make_unique<AutomationServer>(*side.app);
            started = side.server->Start(address) ? 1 : -1;
        },
        Qt::DirectConnection);
    QObject::connect(
        &thread, &QThread::finished, &anchor,
        [&] {
            // The server is destroyed first because it was built on a reference to the app.
            side.server.reset();
            side.app.reset();
        },
        Qt::DirectConnection);
    thread.start();
    // Polls every 5 ms until the server thread has reported success or failure.
    while (started == 0)
        QThread::msleep(5);
    if (started < 0) {
        std::fprintf(stderr, "automation_bench: the server did not start\n");
        return 1;
    }

    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("bench-client"));
    const QString service = QString::fromLatin1(AutomationServer::kDocumentName);
    // CreateInstance answers with an object path; anything not under /Document/ counts as failure
    // and the error message is printed.
    QDBusMessage create = client.call(QDBusMessage::createMethodCall(service, QStringLiteral("/"),
        QStringLiteral("Setup_736.IClassFactory"), QStringLiteral("CreateInstance")));
    const QString doc = create.arguments().value(0).value<QDBusObjectPath>().path();
    if (!doc.startsWith(QLatin1String("/Document/"))) {
        std::fprintf(stderr, "automation_bench: no document: %s\n", qPrintable(create.errorMessage()));
        return 1;
    }

    // Peer.Ping to the same service gives a round trip with no document work, the baseline for the
    // ratio.
    QDBusMessage ping = QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    QDBusMessage current = QDBusMessage::createMethodCall(
        service, doc, QStringLiteral("Setup_736.IDocument"), QStringLiteral("GetCurrentFromTemp"));
    current.setArguments({ 50.0 });

    // An argument sets the number of rounds, at least 10, so text that atoi reads as 0 gives 10;
    // without an argument it is 2000.
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    std::vector<double> pingUs, currentUs;
    // Times one blocking call; only a reply message counts, and an error reply returns false
    // without adding a sample.
    auto time = [&](const QDBusMessage& m, std::vector<double>& out) {
        const auto t0 = std::chrono::steady_clock::now();
        QDBusMessage r = client.call(m);
        const auto t1 = std::chrono::steady_clock::now();
        if (r.type() != QDBusMessage::ReplyMessage)
            return false;
        out.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        return true;
    };
    // 100 pairs of warm-up calls, timed into a vector that is discarded; their failures are
    // ignored.
    for (int i = 0; i < 100; ++i) {
        std::vector<double> warm;
        time(ping, warm);
        time(current, warm);
    }
    // Ping and GetCurrentFromTemp alternate, so both see the same conditions, and any failure ends
    // the run with exit code 1.
    for (int i = 0; i < rounds; ++i) {
        if (!time(ping, pingUs) || !time(current, currentUs)) {
            std::fprintf(stderr, "automation_bench: a call failed\n");
            return 1;
        }
    }
    const double p = MedianMicroseconds(pingUs);
    const double c = MedianMicroseconds(currentUs);
    std::printf("Peer.Ping round trip           median %8.1f us (%d calls)\n", p, rounds);
    std::printf("GetCurrentFromTemp round trip  median %8.1f us (%d calls)\n", c, rounds);
    std::printf("ratio GetCurrentFromTemp / Ping: %.2f (aim <= 1.5)\n", c / p);

    QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
    // Quitting and then waiting lets the finished handler destroy the server and the app on the
    // server thread before side goes out of scope.
    thread.quit();
    thread.wait();
    return 0;
}
