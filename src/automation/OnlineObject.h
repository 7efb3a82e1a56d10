#pragma once

#include <QDBusAbstractAdaptor>
#include <QTimer>

#include <memory>

#include "AutomationObject.h"
#include "online/CMeasuringSeries.h"

class COnlineObj;
class OnlineObjEventsAdaptor;

// An OnlineObject: words, longs, the measured value, status, output
// simulation and a timed series of measurements on the application's
// connection. Device work runs as jobs of the server, one protocol exchange
// per turn of the event loop, with the reply when it has ended. The series
// runs from timers on the event loop; each measurement is one exchange and
// is reported as a signal.
class OnlineObject : public AutomationObject {
    Q_OBJECT
public:
    // owner: the creating client; the object's device sessions are its.
    OnlineObject(AutomationServer& server, const QString& path, const QString& owner);
    ~OnlineObject() override;

    double GetMeasurement();
    bool InitMeasurement();
    bool StartMeasuring(int Count, int Period);
    void StopMeasuring();
    QString GetStatus();
    bool ReadWord(int Address, int& Value);
    bool InitOnline();
    bool ReadLong(int Address, int& Value);
    bool ReadShort(int Address, int& Value);
    bool WriteWord(int Address, int Value);
    bool WriteShort(int Address, int Value);
    bool WriteLong(int Address, int Value);
    bool SimulationOn();
    bool SimulationOff();
    bool SimulationSet(double Current);
    QString GetMeasurementUnit();
    double GetResistor();

    void FinalRelease() override;

    // OLE automation date (days since 1899-12-30, local time) of a wall-clock time.
    static double ToOleDate(qint64 msecsSinceEpoch);

private:
    bool CheckAddress(int address);
    void BeginSeries();
    void Schedule();
    void MeasureNext();
    void Measure();
    bool Read(int address, int& value, bool signExtend);

    std::unique_ptr<COnlineObj> m_pObj;
    CMeasuringSeries m_series;
    QTimer m_startTimer;
    QTimer m_seriesTimer;
    OnlineObjEventsAdaptor* m_pEvents;
    bool m_bStartQueued = false;
};

class OnlineObjAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Setup_736.IOnlineObj")
public:
    explicit OnlineObjAdaptor(OnlineObject* object)
        : QDBusAbstractAdaptor(object)
        , m_o(object)
    {
    }
public Q_SLOTS:
    double GetMeasurement() { return m_o->GetMeasurement(); }
    bool InitMeasurement() { return m_o->InitMeasurement(); }
    bool StartMeasuring(int Count, int Period) { return m_o->StartMeasuring(Count, Period); }
    void StopMeasuring() { m_o->StopMeasuring(); }
    QString GetStatus() { return m_o->GetStatus(); }
    bool ReadWord(int Address, int& Value) { return m_o->ReadWord(Address, Value); }
    bool InitOnline() { return m_o->InitOnline(); }
    bool ReadLong(int Address, int& Value) { return m_o->ReadLong(Address, Value); }
    bool ReadShort(int Address, int& Value) { return m_o->ReadShort(Address, Value); }
    bool WriteWord(int Address, int Value) { return m_o->WriteWord(Address, Value); }
    bool WriteShort(int Address, int Value) { return m_o->WriteShort(Address, Value); }
    bool WriteLong(int Address, int Value) { return m_o->WriteLong(Address, Value); }
    bool SimulationOn() { return m_o->SimulationOn(); }
    bool SimulationOff() { return m_o->SimulationOff(); }
    bool SimulationSet(double Current) { return m_o->SimulationSet(Current); }
    QString GetMeasurementUnit() { return m_o->GetMeasurementUnit(); }
    double GetResistor() { return m_o->GetResistor(); }
    void Release() { m_o->Release(); }

private:
    OnlineObject* m_o;
};

class OnlineObjEventsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Setup_736.IOnlineObjEvents")
public:
    explicit OnlineObjEventsAdaptor(OnlineObject* object)
        : QDBusAbstractAdaptor(object)
    {
    }
Q_SIGNALS:
    void Measurement(int Number, double Measurement, double TimeStamp);
};
