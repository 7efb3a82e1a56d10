#include "OnlineObject.h"

#include <QDateTime>

#include <cmath>

#include "AutomationServer.h"
#include "app/COnlineObj.h"

OnlineObject::OnlineObject(AutomationServer& server, const QString& path)
    : AutomationObject(server, Kind::Online, path)
    , m_pObj(std::make_unique<COnlineObj>(server.App()))
{
    new OnlineObjAdaptor(this);
    m_pEvents = new OnlineObjEventsAdaptor(this);
    m_startTimer.setSingleShot(true);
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
    const double local = static_cast<double>(msecsSinceEpoch) + t.offsetFromUtc() * 1000.0;
    return local / 86400000.0 + 25569.0;
}

bool OnlineObject::CheckAddress(int address)
{
    if (address >= 0 && address <= 255)
        return true;
    RefuseArgument(QStringLiteral("Address %1 is not a word address 0..255").arg(address));
    return false;
}

double OnlineObject::GetMeasurement()
{
    return m_pObj->GetMeasurement();
}

bool OnlineObject::InitMeasurement()
{
    return m_pObj->InitMeasurement();
}

bool OnlineObject::InitOnline()
{
    return m_pObj->InitOnline();
}

bool OnlineObject::StartMeasuring(int Count, int Period)
{
    if (!m_series.CanStart())
        return false;
    if (Period < 0) {
        RefuseArgument(QStringLiteral("Period %1 is negative").arg(Period));
        return false;
    }
    const double value = m_pObj->GetMeasurement();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_series.Start(Count, Period, now);
    emit m_pEvents->Measurement(1, value, ToOleDate(now));
    m_startTimer.start(CMeasuringSeries::kStartDelayMs);
    return true;
}

void OnlineObject::StopMeasuring()
{
    m_series.Stop();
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
    if (m_series.NextDue(QDateTime::currentMSecsSinceEpoch(), wait))
        m_seriesTimer.start(static_cast<int>(std::min<int64_t>(wait, 24 * 3600 * 1000)));
}

void OnlineObject::MeasureNext()
{
    int64_t wait = 0;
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
    return QString::fromStdString(m_pObj->GetStatus());
}

bool OnlineObject::ReadWord(int Address, int& Value)
{
    Value = 0;
    return CheckAddress(Address) && m_pObj->ReadWord(static_cast<uint8_t>(Address), Value);
}

bool OnlineObject::ReadLong(int Address, int& Value)
{
    Value = 0;
    return CheckAddress(Address) && m_pObj->ReadLong(static_cast<uint8_t>(Address), Value);
}

bool OnlineObject::ReadShort(int Address, int& Value)
{
    Value = 0;
    return CheckAddress(Address) && m_pObj->ReadShort(static_cast<uint8_t>(Address), Value);
}

bool OnlineObject::WriteWord(int Address, int Value)
{
    return CheckAddress(Address) && m_pObj->WriteWord(static_cast<uint8_t>(Address), Value);
}

bool OnlineObject::WriteShort(int Address, int Value)
{
    return WriteWord(Address, Value);
}

bool OnlineObject::WriteLong(int Address, int Value)
{
    return CheckAddress(Address) && m_pObj->WriteLong(static_cast<uint8_t>(Address), Value);
}

bool OnlineObject::SimulationOn()
{
    return m_pObj->SimulationOn();
}

bool OnlineObject::SimulationOff()
{
    return m_pObj->SimulationOff();
}

bool OnlineObject::SimulationSet(double Current)
{
    if (std::isnan(Current)) {
        RefuseArgument(QStringLiteral("The current is not a number"));
        return false;
    }
    return m_pObj->SimulationSet(Current);
}

QString OnlineObject::GetMeasurementUnit()
{
    return QString::fromStdString(m_pObj->GetMeasurementUnit());
}

double OnlineObject::GetResistor()
{
    return m_pObj->GetResistor();
}

void OnlineObject::FinalRelease()
{
    m_startTimer.stop();
    m_seriesTimer.stop();
    m_server.Remove(*this);
}
