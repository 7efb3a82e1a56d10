#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CLoopRecord.h"

class CAusgangsSimulation;
class CDeviceSession;
class OrSetup_482_Doc;
class Profile;
struct CServices;

// What a loop check starts with, kept in the settings ("Schleifenpruefung"):
// points, tolerance, reading unit, technician and reference meter.
struct CLoopCheckSettings {
    std::vector<double> points { 0, 25, 50, 75, 100 };
    double tolerance = 0.1;
    CLoopRecord::Unit unit = CLoopRecord::Unit::kMa;
    std::string technician;
    std::string meterMake;
    std::string meterSerial;
    std::string meterDue;
    std::string ambient;

    static CLoopCheckSettings Load(const Profile& profile);
    void Save(Profile& profile) const;
    void ApplyTo(CLoopRecord& record) const;
};

// One run of a loop check (as found or as left) on a device session: reads
// the transmitter's identification, range and direction, switches output
// simulation on and drives each point's current; the readings are judged into
// the record. Whatever ends the run (Finish, cancel, a failure, the session
// ended by the program or a lost line) puts words 0 and 7 back through the
// session's restore. A run that ends before its last reading marks the record
// incomplete.
class CLoopCheckRun {
public:
    CLoopCheckRun(
        CServices& services, std::unique_ptr<CDeviceSession> session, CLoopRecord& record, bool asLeft);
    ~CLoopCheckRun();
    CLoopCheckRun(const CLoopCheckRun&) = delete;
    CLoopCheckRun& operator=(const CLoopCheckRun&) = delete;

    // Reads the transmitter into the record and starts simulation; false
    // with Message() set (nothing changed in the transmitter then).
    bool Start();
    // Drives the current of point i; false when the run stopped (Message()).
    bool Drive(std::size_t i);
    // Judges the reading of point i.
    bool Enter(std::size_t i, double reading);
    // Ends the run: simulation off, words 0 and 7 back. An unfinished run
    // leaves the record incomplete (`cancelled` names why). False when words
    // could not be written back; Message() then names them.
    bool Finish(bool cancelled = false);

    bool IsActive() const;
    bool IsStopped() const { return m_bStopped; }
    const CLoopRecord::Run& Run() const;
    std::size_t PointCount() const { return Run().points.size(); }
    // The last failure or end as the user reads it, empty when none.
    const std::string& Message() const { return m_message; }
    // Told when the run stopped from outside (the session ended, the line went).
    void SetStoppedHandler(std::function<void()> stopped) { m_stopped = std::move(stopped); }

    // Tag, sensor, range, file and content hash of the setup at path.
    static void DescribeSetup(
        CServices& services, OrSetup_482_Doc& doc, const std::string& path, CLoopRecord& record);
    // The record beside a setup; false when there is none or it is not a record.
    static bool LoadRecord(const std::string& path, CLoopRecord& record);
    // "Schleifenprüfung: <result>" when a record lies beside the setup at
    // path, else empty (the library's note on a setup).
    static std::string RecordNote(const CServices& services, const std::string& setupPath);
    // Writes the record through the safe save; false with the reason in message.
    static bool SaveRecord(
        const CServices& services, const std::string& path, const CLoopRecord& record, std::string& message);
    static bool SaveCsv(
        const CServices& services, const std::string& path, const CLoopRecord& record, std::string& message);

private:
    CLoopRecord::Run& MyRun();
    // Simulation off, words back; messages of failures into m_message.
    bool Restore();
    void Stop(unsigned reason);

    CServices& m_services;
    std::unique_ptr<CDeviceSession> m_pSession;
    std::unique_ptr<CAusgangsSimulation> m_pSimulation;
    CLoopRecord& m_record;
    bool m_bAsLeft;
    bool m_bStopped = false;
    bool m_bRestored = false;
    bool m_bRestoreOk = true;
    std::string m_message;
    std::function<void()> m_stopped;
};
