/*
 * Exercises an OnlineObject over D-Bus against the simulator. It covers the failure answers of an
 * unbound object, word, short and long access with address checks, the simulation current and the
 * simulation bit of word 0, the timing of a measurement series' events, and rebinding after the
 * connection was dropped. Bound returns an object prepared on a running simulator. WritesTo
 * recovers which words reached the simulator by parsing the frames it received. A plain test
 * checks the conversion of a time to an OLE date.
 */
#include "AutomationFixture.h"

#include <QDateTime>

#include <cmath>

#include "OnlineObject.h"

namespace {

struct OnlineObjectTest : AutomationFixture {
    // Starts the simulator first. The path is returned even if InitMeasurement failed; the EXPECT
    // reports that failure.
    QString Bound()
    {
        StartSim();
        const QString path = Create(client, AutomationServer::kOnlineName);
        EXPECT_TRUE(First(Online(client, path, QStringLiteral("InitMeasurement"))).toBool());
        return path;
    }
    // Words written to an address, from the frames the simulator received.
    std::vector<unsigned> WritesTo(unsigned address)
    {
        std::vector<unsigned> values;
        // The prefix is "02 ", two hex digits and a space, which is seven characters plus the
        // terminator. The addresses passed here stay below 256.
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "02 %02X ", address);
        for (const auto& f : ReceivedFrames()) {
            // rfind at position 0 is a prefix test. The matching frames carry the low byte at
            // characters 6-7 and the high byte at 9-10, so "02 07 F0 FF" gives 0xFFF0, which is
            // 65520.
            if (f.rfind(prefix, 0) == 0)
                values.push_back(
                    std::stoul(f.substr(6, 2), nullptr, 16) | std::stoul(f.substr(9, 2), nullptr, 16) << 8);
        }
        return values;
    }
};

TEST_F(OnlineObjectTest, WithoutInitOnlineEveryCallFailsWithItsSentinel)
{
    const QString path = Create(client, AutomationServer::kOnlineName);
    // No StartSim and no InitOnline here: each call answers with its own failure value rather than
    // a D-Bus error.
    EXPECT_DOUBLE_EQ(First(Online(client, path, QStringLiteral("GetMeasurement"))).toDouble(), 999999.9);
    QDBusMessage r = Online(client, path, QStringLiteral("ReadWord"), { 0 });
    EXPECT_FALSE(r.arguments().value(0).toBool());
    EXPECT_FALSE(First(Online(client, path, QStringLiteral("WriteWord"), { 7, 1 })).toBool());
    EXPECT_EQ(First(Online(client, path, QStringLiteral("GetStatus"))).toString(), QStringLiteral("[22144]"));
    EXPECT_EQ(
        First(Online(client, path, QStringLiteral("GetMeasurementUnit"))).toString(), QStringLiteral("°C"));
    // No transmitter anywhere: InitOnline fails without a message box.
    EXPECT_FALSE(First(Online(client, path, QStringLiteral("InitOnline"))).toBool());
}

TEST_F(OnlineObjectTest, WordsShortsLongsAndAddressChecks)
{
    const QString path = Bound();
    // 0x1FFFF is wider than a word. It reads back as 65535 (0xFFFF), and the same word read as a
    // short is -1.
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("WriteWord"), { 120, 0x1FFFF })).toBool());
    QDBusMessage word = Online(client, path, QStringLiteral("ReadWord"), { 120 });
    EXPECT_TRUE(word.arguments().value(0).toBool());
    EXPECT_EQ(word.arguments().value(1).toInt(), 65535);
    QDBusMessage shortValue = Online(client, path, QStringLiteral("ReadShort"), { 120 });
    EXPECT_EQ(shortValue.arguments().value(1).toInt(), -1);
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("WriteLong"), { 121, -123456 })).toBool());
    QDBusMessage longValue = Online(client, path, QStringLiteral("ReadLong"), { 121 });
    EXPECT_EQ(longValue.arguments().value(1).toInt(), -123456);
    // 256 and -1 lie just outside 0..255, and 263 is past the end as well. Both calls reject all
    // three as invalid arguments.
    for (int bad : { 256, -1, 263 }) {
        EXPECT_EQ(Online(client, path, QStringLiteral("WriteWord"), { bad, 1 }).errorName().toStdString(),
            AutomationServer::kErrorInvalidArgument);
        EXPECT_EQ(Online(client, path, QStringLiteral("ReadWord"), { bad }).errorName().toStdString(),
            AutomationServer::kErrorInvalidArgument);
    }
    // 263 % 256 is 7, so this checks that no rejected write reached word 7 by wrapping the
    // address.
    EXPECT_TRUE(WritesTo(263 % 256).empty());
}

TEST_F(OnlineObjectTest, SimulationWritesTheCurrentCodeToWord7)
{
    const QString path = Bound();
    // Off without a simulation of this object: nothing to put back, nothing written.
    EXPECT_FALSE(First(Online(client, path, QStringLiteral("SimulationOff"))).toBool());
    EXPECT_TRUE(WritesTo(0).empty());
    // Outside 3.8..20.5 mA nothing is written and the call says so.
    for (double current : { 25.0, 20.5, 3.8 })
        EXPECT_EQ(First(Online(client, path, QStringLiteral("SimulationSet"), { current })).toBool(),
            current <= 20.5);
    // Of 25.0, 20.5 and 3.8, only 25.0 is refused; the bounds themselves are accepted. NaN is
    // rejected as an invalid argument instead of being answered with false.
    EXPECT_EQ(
        Online(client, path, QStringLiteral("SimulationSet"), { std::nan("") }).errorName().toStdString(),
        AutomationServer::kErrorInvalidArgument);
    // Only the two accepted currents wrote word 7, in call order: 65520 for 20.5 mA and 0 for 3.8
    // mA.
    EXPECT_EQ(WritesTo(7), (std::vector<unsigned> { 65520, 0 }));

    QDBusMessage before = Online(client, path, QStringLiteral("ReadWord"), { 0 });
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("SimulationOn"))).toBool());
    QDBusMessage on = Online(client, path, QStringLiteral("ReadWord"), { 0 });
    // SimulationOn sets bit 0x10 of word 0, and SimulationOff clears it. The other bits stay as
    // they were read before.
    EXPECT_EQ(on.arguments().value(1).toInt(), before.arguments().value(1).toInt() | 0x10);
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("SimulationOff"))).toBool());
    QDBusMessage off = Online(client, path, QStringLiteral("ReadWord"), { 0 });
    EXPECT_EQ(off.arguments().value(1).toInt(), before.arguments().value(1).toInt() & ~0x10);
}

TEST_F(OnlineObjectTest, ASeriesReportsNumberOneBeforeTheReplyAndThenOncePerPeriod)
{
    const QString path = Bound();
    SignalRecorder events;
    ASSERT_TRUE(events.Listen(client, QString::fromLatin1(AutomationServer::kOnlineName), path,
        QStringLiteral("Setup_736.IOnlineObjEvents"), QStringLiteral("Measurement")));
    // The arguments 3 and 1 ask for a series that this test expects as three events about one
    // second apart.
    QDBusMessage started = Online(client, path, QStringLiteral("StartMeasuring"), { 3, 1 });
    ASSERT_TRUE(First(started).toBool());
    // The signal was sent before the reply, so it is here already.
    ASSERT_EQ(events.received.size(), 1u);
    // A second start is refused while a series is running.
    EXPECT_FALSE(First(Online(client, path, QStringLiteral("StartMeasuring"), { 3, 1 })).toBool());
    ASSERT_TRUE(WaitFor([&] { return events.received.size() >= 3; }, 10000));
    // A surplus event would have been sent before the answer to a later call.
    Call(client, AutomationServer::kOnlineName, QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    ASSERT_EQ(events.received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The event arguments are the number counted from 1, the value, and the time stamp as an
        // OLE date in days.
        EXPECT_EQ(events.received[i].args.value(0).toInt(), i + 1);
        const double value = events.received[i].args.value(1).toDouble();
        EXPECT_GT(value, -50.0);
        EXPECT_LT(value, 150.0);
    }
    for (int i = 1; i < 3; ++i) {
        const double gap = events.received[i].atMs - events.received[i - 1].atMs;
        EXPECT_NEAR(gap, 1000.0, 250.0);
        // Days times 86400 gives seconds, so stamps one period apart differ by about 1.0.
        const double stamps
            = (events.received[i].args.value(2).toDouble() - events.received[i - 1].args.value(2).toDouble())
            * 86400.0;
        EXPECT_NEAR(stamps, 1.0, 0.25);
    }
    // Finished, but a new series needs StopMeasuring first.
    EXPECT_FALSE(First(Online(client, path, QStringLiteral("StartMeasuring"), { 1, 1 })).toBool());
    Online(client, path, QStringLiteral("StopMeasuring"));
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("StartMeasuring"), { 1, 1 })).toBool());
}

TEST_F(OnlineObjectTest, ADroppedConnectionIsNeverUsedUntilInitOnlineBindsAgain)
{
    const QString path = Bound();
    const QString application = Create(client, AutomationServer::kApplicationName);
    // Going offline and online again leaves this object tied to the connection that was dropped.
    EXPECT_TRUE(First(App(client, application, QStringLiteral("GoOffline"))).toBool());
    EXPECT_TRUE(First(App(client, application, QStringLiteral("GoOnline"), { 1 })).toBool());
    EXPECT_FALSE(First(Online(client, path, QStringLiteral("ReadWord"), { 0 })).toBool());
    EXPECT_DOUBLE_EQ(First(Online(client, path, QStringLiteral("GetMeasurement"))).toDouble(), 999999.9);
    // InitOnline binds the object to the new connection, after which reads work again.
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("InitOnline"))).toBool());
    EXPECT_TRUE(First(Online(client, path, QStringLiteral("ReadWord"), { 0 })).toBool());
}

TEST(OleDateTest, DaysSince1899InLocalTime)
{
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
    // The whole-day part counts the days up to that date, and noon in local time adds 0.5.
    EXPECT_DOUBLE_EQ(OnlineObject::ToOleDate(noon.toMSecsSinceEpoch()), 36526.5);
}

} // namespace
