/*
 * Serves one client's online session on the bus. Each device call becomes a job, either Once for a
 * single exchange or the session's own step jobs for longer ones, and is handed to Run with a
 * function that builds the reply list. A measuring series takes its first value at once and is
 * then driven by two single-shot timers. The start timer calls BeginSeries after the start delay;
 * the series timer then alternates between Schedule and Measure, and each measurement is queued as
 * a server job and sent as the Measurement signal.
 */
#include "OnlineObject.h"

#include <QDateTime>

#include <cmath>
#include <type_traits>

#include "AutomationServer.h"
#include "app/COnlineObj.h"

namespace {

// A call of a single exchange as a job of one step.
template <class F> CSteps<std::invoke_result_t<F>> Once(F f)
{
    // The whole call is the coroutine's body, so the job has a single step whose value is its
    // result.
    co_return f();
}

template <class T> QVariantList Reply(const T& v)
{
    return { QVariant::fromValue(v) };
}

QVariantList ReplyText(const std::string& text)
{
    return { QString::fromStdString(text) };
}

QVariantList ReplyValue(const COnlineObj::Value& v)
{
    // The reply carries both the success flag and the value read.
    return { v.ok, v.value };
}

} // namespace

OnlineObject::OnlineObject(AutomationServer& server, const QString& path, const QString& owner)
    : AutomationObject(server, Kind::Online, path)
    , m_pObj(std::make_unique<COnlineObj>(server.App(), owner.toStdString()))
{
    new OnlineObjAdaptor(this);
    // The events adaptor is kept so that the series can emit Measurement.
    m_pEvents = new OnlineObjEventsAdaptor(this);
    m_startTimer.setSingleShot(true);
    // A precise timer keeps each period free of the slack that Qt's default coarse timers allow.
    m_startTimer.setTimerType(Qt::PreciseTimer);
    m_seriesTimer.setSingleShot(true);
    m_seriesTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_startTimer, &QTimer::timeout, this, &OnlineObject::BeginSeries);
    connect(&m_seriesTimer, &QTimer::timeout, this, &OnlineObject::MeasureNext);
}

OnlineObject::~OnlineObject() = default;

double OnlineObject::ToOleDate(qint64 msecsSinceEpoch)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    // The offset is the local zone's at that instant, so daylight saving follows each stamp.
    // Example: 3,600,000 ms at UTC+1 gives 7,200,000 local ms, which is 0.0833 days, and adding
    // 25569 (the days from 1899-12-30 to 1970-01-01) gives 25569.0833.
    const double local = static_cast<double>(msecsSinceEpoch) + t.offsetFromUtc() * 1000.0;
    return local / 86400000.0 + 25569.0;
}

bool OnlineObject::CheckAddress(int address)
{
    // Word addresses fit in one byte, which makes the later uint8_t casts lossless; anything else
    // is refused with an argument error.
    if (address >= 0 && address <= 255)
        return true;
    RefuseArgument(QStringLiteral("Address %1 is not a word address 0..255").arg(address));
    return false;
}

double OnlineObject::GetMeasurement()
{
    return Run<double>(Once([this] { return m_pObj->GetMeasurement(); }), Reply<double>);
}

bool OnlineObject::InitMeasurement()
{
    return Run<bool>(m_pObj->InitMeasurementSteps(), Reply<bool>);
}

bool OnlineObject::InitOnline()
{
    return Run<bool>(m_pObj->InitOnlineSteps(), Reply<bool>);
}

bool OnlineObject::StartMeasuring(int Count, int Period)
{
    // The call is refused when the series cannot start or when a start is already waiting in the
    // job queue.
    if (!m_series.CanStart() || m_bStartQueued)
        return false;
    if (Period < 0) {
        RefuseArgument(QStringLiteral("Period %1 is negative").arg(Period));
        return false;
    }
    // Refuses a second start from now on, as the series itself does once started.
    m_bStartQueued = true;
    return Run<bool>(Once([this, Count, Period] {
        // The flag is cleared when the job runs; from then on the started series refuses further
        // starts itself.
        m_bStartQueued = false;
        const double value = m_pObj->GetMeasurement();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The first measurement, number 1, is taken at once, and its time is the series' start
        // time.
        m_series.Start(Count, Period, now);
        // Before the reply, on the same connection.
        emit m_pEvents->Measurement(1, value, ToOleDate(now));
        // The rest of the series begins only after the start delay, in BeginSeries.
        m_startTimer.start(CMeasuringSeries::kStartDelayMs);
        return true;
    }),
        Reply<bool>);
}

void OnlineObject::StopMeasuring()
{
    m_series.Stop();
    // The timer is stopped only when Stop leaves the series Idle; in any other state it keeps
    // running.
    if (m_series.GetState() == CMeasuringSeries::State::Idle)
        m_seriesTimer.stop();
}

void OnlineObject::BeginSeries()
{
    m_series.Begin();
    Schedule();
}

void OnlineObject::Schedule()
{
    int64_t wait = 0;
    // A false NextDue arms nothing. QTimer takes an int of milliseconds, so a wait is capped at
    // 86,400,000 ms and Measure re-arms for the rest.
    if (m_series.NextDue(QDateTime::currentMSecsSinceEpoch(), wait))
        m_seriesTimer.start(static_cast<int>(std::min<int64_t>(wait, 24 * 3600 * 1000)));
}

void OnlineObject::MeasureNext()
{
    // Behind device work of other calls: the time stamp is the measurement's own.
    m_server.AddJob(*this, [this] {
        Measure();
        return false;
    });
}

void OnlineObject::Measure()
{
    int64_t wait = 0;
    // A series that was stopped or finished while the job waited measures nothing.
    if (!m_series.NextDue(QDateTime::currentMSecsSinceEpoch(), wait))
        return;
    if (wait > 0) {
        // Woken early (or a wait capped at a day): wait for the rest.
        m_seriesTimer.start(static_cast<int>(std::min<int64_t>(wait, 24 * 3600 * 1000)));
        return;
    }
    const int number = m_series.NextNumber();
    const double value = m_pObj->GetMeasurement();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_series.Measured(now);
    emit m_pEvents->Measurement(number, value, ToOleDate(now));
    Schedule();
}

QString OnlineObject::GetStatus()
{
    return QString::fromStdString(Run<std::string>(m_pObj->GetStatusSteps(), ReplyText));
}

bool OnlineObject::ReadWord(int Address, int& Value)
{
    return Read(Address, Value, false);
}

bool OnlineObject::ReadShort(int Address, int& Value)
{
    return Read(Address, Value, true);
}

bool OnlineObject::Read(int address, int& value, bool signExtend)
{
    value = 0;
    if (!CheckAddress(address))
        return false;
    const auto a = static_cast<uint8_t>(address);
    const COnlineObj::Value v = Run<COnlineObj::Value>(Once([this, a, signExtend] {
        // ok starts false; the chosen read sets it and fills in value.
        COnlineObj::Value r { false, true, 0 };
        r.ok = signExtend ? m_pObj->ReadShort(a, r.value) : m_pObj->ReadWord(a, r.value);
        return r;
    }),
        ReplyValue);
    value = v.value;
    return v.ok;
}

bool OnlineObject::ReadLong(int Address, int& Value)
{
    // Value is reset first, so a refused address answers 0.
    Value = 0;
    if (!CheckAddress(Address))
        return false;
    const COnlineObj::Value v
        = Run<COnlineObj::Value>(m_pObj->ReadLongSteps(static_cast<uint8_t>(Address)), ReplyValue);
    Value = v.value;
    return v.ok;
}

bool OnlineObject::WriteWord(int Address, int Value)
{
    if (!CheckAddress(Address))
        return false;
    const auto a = static_cast<uint8_t>(Address);
    return Run<bool>(Once([this, a, Value] { return m_pObj->WriteWord(a, Value); }), Reply<bool>);
}

bool OnlineObject::WriteShort(int Address, int Value)
{
    return WriteWord(Address, Value);
}

bool OnlineObject::WriteLong(int Address, int Value)
{
    if (!CheckAddress(Address))
        return false;
    return Run<bool>(m_pObj->WriteLongSteps(static_cast<uint8_t>(Address), Value), Reply<bool>);
}

bool OnlineObject::SimulationOn()
{
    return Run<bool>(m_pObj->SimulationOnSteps(), Reply<bool>);
}

bool OnlineObject::SimulationOff()
{
    return Run<bool>(m_pObj->SimulationOffSteps(), Reply<bool>);
}

bool OnlineObject::SimulationSet(double Current)
{
    // NaN is refused before any device job is queued.
    if (std::isnan(Current)) {
        RefuseArgument(QStringLiteral("The current is not a number"));
        return false;
    }
    return Run<bool>(Once([this, Current] { return m_pObj->SimulationSet(Current); }), Reply<bool>);
}

QString OnlineObject::GetMeasurementUnit()
{
    return QString::fromStdString(m_pObj->GetMeasurementUnit());
}

double OnlineObject::GetResistor()
{
    return Run<double>(Once([this] { return m_pObj->GetResistor(); }), Reply<double>);
}

void OnlineObject::FinalRelease()
{
    // The timers stop first, so no timeout can queue a measurement for an object already removed
    // from the server.
    m_startTimer.stop();
    m_seriesTimer.stop();
    m_server.Remove(*this);
    // Released (or its client left the bus) while simulating: the transmitter
    // goes back to measuring now, not when the object is deleted.
    m_pObj->EndSimulation();
}
