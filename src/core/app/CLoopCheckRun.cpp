/*
 * Runs one loop check on a device session and keeps its settings and records in files.
 * CLoopCheckSettings loads and saves the check's defaults in the profile section and copies them
 * into a record. A CLoopCheckRun takes over the session, builds the output simulation on the
 * session's access and hooks its Restore into the session's restore, so however the session ends
 * the simulation is closed once. Start must succeed before Drive and Enter; Stop marks an
 * unfinished run incomplete, and Finish or the destructor end the session. The static helpers
 * describe a setup, load a record and save it as JSON or CSV.
 */
#include "app/CLoopCheckRun.h"

#include <cstdio>

#include "app/CDeviceSession.h"
#include "base/Cp1252.h"
#include "base/Profile.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "base/Sha256.h"
#include "base/StrictNumber.h"
#include "comm/CWertZugriff.h"
#include "model/CEingangData.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/MessageFormat.h"
#include "model/OrSetup_482_Doc.h"
#include "online/CAusgangsSimulation.h"
#include "online/COnlineMessung.h"
#include "online/CWortSicherung.h"
#include "report/CSetupFields.h"

namespace {

enum : unsigned {
    IDS_LINE_LOST = 26366,
    IDS_CANCELLED = 26368,
    IDS_READ_FAILED = 26369,
    IDS_SAVE_FAILED = 26370,
    IDS_SENSOR_LABEL = 26371,
    IDS_RANGE_LABEL = 26372,
    IDS_RECORD_NOTE = 26435,
};

constexpr const char* kSection = "Schleifenpruefung";
constexpr std::size_t kMaxRecordSize = 1 << 20;

// Formats with %g, which gives six significant digits and no trailing zeros: 12.5 gives "12.5" and
// 0.1 gives "0.1". Save writes points and tolerance in this form.
std::string Number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

// ---- settings ---------------------------------------------------------------

CLoopCheckSettings CLoopCheckSettings::Load(const Profile& p)
{
    // Starts from the struct's defaults. A stored value replaces its default only when it parses,
    // so an empty or broken entry keeps the default points and tolerance.
    CLoopCheckSettings s;
    std::vector<double> points;
    if (CLoopRecord::ParsePoints(p.GetString(kSection, "Punkte", ""), points))
        s.points = points;
    double tolerance = 0;
    // A tolerance outside (0, 10] is ignored: 0, a negative value or 12 keep the default, while 10
    // is taken.
    if (StrictNumber::Parse(p.GetString(kSection, "Toleranz", ""), tolerance) && tolerance > 0
        && tolerance <= 10)
        s.tolerance = tolerance;
    // Stored 1 selects percent and 2 selects process units. Any other number, including the 0 of a
    // missing key, falls back to mA.
    const int unit = p.GetInt(kSection, "Einheit", 0);
    s.unit = unit == 1 ? CLoopRecord::Unit::kPercent
        : unit == 2    ? CLoopRecord::Unit::kProcess
                       : CLoopRecord::Unit::kMa;
    s.technician = p.GetString(kSection, "Pruefer", "");
    s.meterMake = p.GetString(kSection, "Referenz_Hersteller", "");
    s.meterSerial = p.GetString(kSection, "Referenz_Seriennummer", "");
    s.meterDue = p.GetString(kSection, "Referenz_Kalibrierung", "");
    s.ambient = p.GetString(kSection, "Umgebung", "");
    return s;
}

void CLoopCheckSettings::Save(Profile& p) const
{
    std::string pts;
    // Points are joined by commas, so {0, 25, 50} becomes "0,25,50".
    for (std::size_t i = 0; i < points.size(); ++i)
        pts += (i ? "," : "") + Number(points[i]);
    p.WriteString(kSection, "Punkte", pts);
    p.WriteString(kSection, "Toleranz", Number(tolerance));
    // The unit is written as its enum value; Load maps it back through 1 and 2.
    p.WriteInt(kSection, "Einheit", static_cast<int>(unit));
    p.WriteString(kSection, "Pruefer", technician);
    p.WriteString(kSection, "Referenz_Hersteller", meterMake);
    p.WriteString(kSection, "Referenz_Seriennummer", meterSerial);
    p.WriteString(kSection, "Referenz_Kalibrierung", meterDue);
    p.WriteString(kSection, "Umgebung", ambient);
}

void CLoopCheckSettings::ApplyTo(CLoopRecord& r) const
{
    r.percents = points;
    r.tolerance = tolerance;
    r.unit = unit;
    r.technician = technician;
    r.meterMake = meterMake;
    r.meterSerial = meterSerial;
    r.meterDue = meterDue;
    r.ambient = ambient;
}

// ---- the run ----------------------------------------------------------------

CLoopCheckRun::CLoopCheckRun(
    CServices& services, std::unique_ptr<CDeviceSession> session, CLoopRecord& record, bool asLeft)
    : m_services(services)
    , m_pSession(std::move(session))
    , m_record(record)
    , m_bAsLeft(asLeft)
{
    // The simulation is built on the session's access before the restore is set, so the restore
    // always has a simulation to close.
    m_pSimulation
        = std::make_unique<CAusgangsSimulation>(m_pSession->Access(), m_pSession->MakeDeviceCheck());
    // The session's end (ours, the program's, the line's) puts the output back.
    m_pSession->SetRestore([this] { Restore(); });
    // Runs when the application ends the session. The run stops as lost, and the holder's stopped
    // handler, if set, is told after Stop has set the message.
    m_pSession->SetEndedHandler([this] {
        Stop(IDS_LINE_LOST);
        if (m_stopped)
            m_stopped();
    });
}

CLoopCheckRun::~CLoopCheckRun()
{
    // Cleared first so that ending the session here does not report a lost line to a holder that
    // is going away. An unfinished run counts as cancelled.
    m_pSession->SetEndedHandler(nullptr);
    if (!m_bStopped && MyRun().present && !MyRun().complete)
        Stop(IDS_CANCELLED);
    // Ending runs Restore unless an earlier end already did.
    m_pSession->End();
}

CLoopRecord::Run& CLoopCheckRun::MyRun()
{
    return m_bAsLeft ? m_record.asLeft : m_record.asFound;
}

const CLoopRecord::Run& CLoopCheckRun::Run() const
{
    return m_bAsLeft ? m_record.asLeft : m_record.asFound;
}

bool CLoopCheckRun::IsActive() const
{
    return m_pSimulation->IsActive() && !m_bStopped;
}

bool CLoopCheckRun::Start()
{
    CWertZugriff& access = m_pSession->Access();
    COnlineMessung range(m_services);
    CGeraeteKonfig konfig;
    // Identification and range are read before the simulation starts, so a failed read leaves the
    // transmitter unchanged.
    if (!range.Start(access) || !access.ReceiveObject(&konfig)) {
        m_message = m_services.LoadResString(IDS_READ_FAILED);
        return false;
    }
    // Device name and type number can come padded with trailing spaces. Only spaces at the end are
    // removed, so "ABC  " becomes "ABC".
    const auto trimmed = [](std::string t) {
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    m_record.configCode = konfig.GetCode();
    m_record.deviceName = trimmed(cp1252::ToUtf8(konfig.GetDeviceName()));
    m_record.typeNumber = trimmed(cp1252::ToUtf8(konfig.GetTypeNumber()));
    m_record.rangeStart = range.GetRangeStart();
    m_record.rangeEnd = range.GetRangeEnd();
    m_record.unitText = range.GetUnitText();
    m_record.falling = range.IsFalling();
    // Start returns zero on success; otherwise it returns the id of the message to show.
    if (const unsigned failed = m_pSimulation->Start()) {
        m_message = m_services.LoadResString(failed);
        return false;
    }
    // The run's start time comes from the services clock and is taken only once the simulation is
    // on.
    m_record.StartRun(MyRun(), CLoopRecord::IsoTime(static_cast<long long>(m_services.clock.Now())));
    return true;
}

bool CLoopCheckRun::Drive(std::size_t i)
{
    // Refused after a stop, and for an index past the run's points.
    if (m_bStopped || i >= MyRun().points.size())
        return false;
    if (m_pSimulation->SetCurrent(static_cast<float>(MyRun().points[i].expectedMa)))
        return true;
    // A write that fails in the middle of a run: the line went or the
    // transmitter stopped answering. The output goes back as far as it can.
    Stop(IDS_LINE_LOST);
    // Ending the session now runs Restore, so the output goes back before the holder sees false.
    m_pSession->End();
    return false;
}

bool CLoopCheckRun::Enter(std::size_t i, double reading)
{
    // Readings after a stop are rejected without touching the record.
    return !m_bStopped && m_record.Enter(MyRun(), i, reading);
}

bool CLoopCheckRun::Finish(bool cancelled)
{
    // An unfinished run ends either as a cancel or as a loss. A completed run ends without a note.
    if (!m_bStopped && !MyRun().complete)
        Stop(cancelled ? IDS_CANCELLED : IDS_LINE_LOST);
    m_pSession->End();
    // False only when Restore could not write everything back; Message() then lists what is
    // missing.
    return m_bRestoreOk;
}

void CLoopCheckRun::Stop(unsigned reason)
{
    if (m_bStopped)
        return;
    m_bStopped = true;
    // Only a run that started and is not complete is marked. The reason becomes the note and goes
    // in front of any earlier message: note N and message M give "N\nM".
    if (MyRun().present && !MyRun().complete) {
        m_record.incomplete = true;
        m_record.note = m_services.LoadResString(reason);
        m_message = m_record.note + (m_message.empty() ? std::string() : "\n" + m_message);
    }
}

bool CLoopCheckRun::Restore()
{
    // Runs only once. A second end returns the first result.
    if (m_bRestored)
        return m_bRestoreOk;
    m_bRestored = true;
    std::vector<unsigned> messages;
    std::vector<uint8_t> failed;
    // On failure, Close fills in the message ids and the words it could not write back.
    if (m_pSimulation->Close(messages, failed))
        return true;
    m_bRestoreOk = false;
    // Earlier text stays first, then each message on its own line, then the list of words that
    // were not restored.
    std::string text = m_message.empty() ? std::string() : m_message + "\n";
    for (unsigned m : messages)
        text += m_services.LoadResString(m) + "\n";
    m_message = text + CWortSicherung::NotRestoredText(m_services, failed);
    return false;
}

// ---- setup and files --------------------------------------------------------

void CLoopCheckRun::DescribeSetup(
    CServices& services, OrSetup_482_Doc& doc, const std::string& path, CLoopRecord& record)
{
    if (CKonfigParamData* k = doc.GetKonfig())
        record.tag = k->GetTagNumber();
    // Sensor and range are picked from the input object's setup fields by matching their localized
    // labels.
    if (COrvaObj* input = doc.FindObject(CEingangData::kClass)) {
        const std::string sensor = services.LoadResString(IDS_SENSOR_LABEL);
        const std::string range = services.LoadResString(IDS_RANGE_LABEL);
        for (const SetupField& f : CSetupFields(services, doc).Of(*input)) {
            if (f.Name() == sensor)
                record.sensor = f.value;
            else if (f.Name() == range)
                record.range = f.value;
        }
    }
    record.setupFile = path;
    std::vector<uint8_t> bytes;
    int err = 0;
    // The hash covers the whole file, up to 64 MiB. When the file can't be read, the record's hash
    // is left as it was.
    if (SafeFile::Read(path, 64u << 20, bytes, err))
        record.setupHash = Sha256Hex(bytes.data(), bytes.size());
}

bool CLoopCheckRun::LoadRecord(const std::string& path, CLoopRecord& record)
{
    std::vector<uint8_t> bytes;
    int err = 0;
    // A file that can't be read, or a record larger than 1 MiB, counts as no record.
    if (!SafeFile::Read(path, kMaxRecordSize, bytes, err))
        return false;
    return record.FromJson(std::string(bytes.begin(), bytes.end()));
}

std::string CLoopCheckRun::RecordNote(const CServices& services, const std::string& setupPath)
{
    CLoopRecord record;
    // When there is no record beside the setup, the note is empty.
    if (!LoadRecord(CLoopRecord::PathFor(setupPath), record))
        return std::string();
    return FormatMessageText(
        services.LoadResString(IDS_RECORD_NOTE), CLoopRecord::ResultText(services, record.Overall()));
}

namespace {
bool Save(const CServices& services, const std::string& path, const std::string& data, std::string& message)
{
    int err = 0;
    if (SafeFile::Write(path, data, err))
        return true;
    // The message names the path, with the file layer's reason on the next line.
    message = FormatMessageText(services.LoadResString(IDS_SAVE_FAILED), path) + "\n" + SafeFile::Reason(err);
    return false;
}
} // namespace

bool CLoopCheckRun::SaveRecord(
    const CServices& services, const std::string& path, const CLoopRecord& record, std::string& message)
{
    return Save(services, path, record.ToJson(), message);
}

bool CLoopCheckRun::SaveCsv(
    const CServices& services, const std::string& path, const CLoopRecord& record, std::string& message)
{
    return Save(services, path, record.ToCsv(services), message);
}
