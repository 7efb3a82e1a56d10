/*
 * Runs the service procedures: the output adjustment at the low or high point, the input
 * calibration against one of two references, and the auxiliary reading. Open backs up calibration
 * words 9 to 14 and configuration words 0 to 7. Each procedure then writes a fixed configuration
 * over words 0 to 7. Finish restores the configuration, and also the calibration unless it is
 * kept. The procedures are coroutines that yield ServiceRequests to the user interface and resume
 * with its ServiceAnswer. m_bOk and m_notRestored carry the outcome to the closing failure
 * message.
 */
#include "online/CGeraeteService.h"

#include <cmath>
#include <cstdio>

#include "base/FixedText.h"
#include "base/Interaction.h"
#include "base/Services.h"
#include "comm/CWertZugriff.h"
#include "model/CKalKonf.h"

namespace {

enum : unsigned {
    IDS_PROMPT_1 = 21701,
    IDS_PROMPT_2 = 21702,
    IDS_PROMPT_VALUE = 21703,
    IDS_FIRST_MEASUREMENT = 21704,
    IDS_OUT_OF_LIMITS = 21705,
    IDS_OUT_OF_LIMITS_CAPTION = 21706,
    IDS_WRITE_BACK_FAILED = 21707,
    IDS_DEVICE_ERROR = 21708,
    IDS_FINE_ADJUST = 21709,
    IDS_OUTPUT_CHECK = 21710,
    IDS_OUTPUT_FAILED = 21711,
    IDS_OUTPUT_FAILED_CAPTION = 21712,
    IDS_REFERENCE_COUNTDOWN = 21723,
    IDS_MEASUREMENT = 21724,
    IDS_INVALID_VALUE = 21726,
    IDS_INVALID_VALUE_CAPTION = 21727,
    IDS_VERIFY_COUNTDOWN = 21728,
    IDS_VERIFY_MEASUREMENT = 21729,
    IDS_INPUT_CHECK = 21731,
    IDS_INPUT_FAILED = 21732,
    IDS_INPUT_FAILED_CAPTION = 21733,
    IDS_AUX_UNIT = 21734,
    IDS_AUX_NOTE = 21741,
};

// A measurement is ten samples. Each sample is read up to three times, 200 ms apart, with 500 ms
// between samples.
constexpr int kSamples = 10;
constexpr int kAttempts = 3;
constexpr int kRetryMs = 200;
constexpr int kSampleMs = 500;
// Per cent of 20.5 mA per mA of deviation.
constexpr float kPercentPerMa = 4.878049f;

ServiceRequest Request(ServiceRequest::Kind kind)
{
    ServiceRequest r;
    r.kind = kind;
    return r;
}

ServiceRequest Wait(int ms)
{
    ServiceRequest r = Request(ServiceRequest::Kind::Wait);
    r.ms = ms;
    return r;
}

ServiceRequest Countdown(unsigned title, std::string text)
{
    ServiceRequest r = Request(ServiceRequest::Kind::Countdown);
    r.title = title;
    r.text1 = std::move(text);
    return r;
}

ServiceRequest Status(std::string text)
{
    ServiceRequest r = Request(ServiceRequest::Kind::Status);
    r.text1 = std::move(text);
    return r;
}

ServiceRequest Live(unsigned templateId, uint8_t address, std::string text, std::string unit)
{
    ServiceRequest r = Request(ServiceRequest::Kind::LiveReading);
    r.templateId = templateId;
    r.address = address;
    r.text1 = std::move(text);
    r.text2 = std::move(unit);
    return r;
}

// The addresses first..last.
std::vector<uint8_t> Words(uint8_t first, uint8_t last)
{
    std::vector<uint8_t> words;
    for (unsigned w = first; w <= last; ++w)
        words.push_back(static_cast<uint8_t>(w));
    return words;
}

} // namespace

const CGeraeteService::Config CGeraeteService::kResistanceConfig
    = { 0x85, 0x00, 0x44, 0x24, 0xA4, 0x04, 0x78, 0xEC, 0xFF, 0xFF, 0x54, 0x4B, 0x06, 0x00, 0x00, 0x00 };
const CGeraeteService::Config CGeraeteService::kVoltageConfig
    = { 0x80, 0x00, 0x50, 0x90, 0xB0, 0x10, 0x1E, 0xFB, 0xFF, 0xFF, 0xD5, 0x92, 0x01, 0x00, 0x00, 0x00 };
const CGeraeteService::Config CGeraeteService::kHighOutputConfig
    = { 0x80, 0x00, 0x50, 0x90, 0xB0, 0x10, 0x1E, 0xFB, 0xFF, 0xFF, 0xD5, 0x92, 0x01, 0x00, 0xF0, 0xFF };

// Each point gives its word, target current, start value, the exclusive limits lo and hi for the
// adjusted value, and the configuration written first.
const CGeraeteService::OutputPoint CGeraeteService::kOutputPoints[2] = {
    { tw::kWordOutputLow, tw::kMinMa, 2300, 1600, 3000, &kResistanceConfig },
    { tw::kWordOutputHigh, tw::kMaxMa, 23400, 21800, 24800, &kHighOutputConfig },
};

// wide selects a two-word reference read and written as a long (words 11 and 12); the other
// reference is a single word.
const CGeraeteService::InputReference CGeraeteService::kInputReferences[2] = {
    { tw::kLongVoltageRef, true, 100000, 100.0, 50.0, 0.02, 1000.0, &kVoltageConfig, 21718,
        { 21719, 21720, 21721 }, 21722 },
    { tw::kWordResistanceRef, false, 40200, 402.0, 20.0, 0.005, 100.0, &kResistanceConfig, 21713,
        { 21714, 21715, 21716 }, 21717 },
};

CGeraeteService::CGeraeteService(const CServices& services, CWertZugriff& access, DeviceCheck check)
    : m_services(services)
    , m_access(access)
    , m_check(std::move(check))
{
}

bool CGeraeteService::Open()
{
    m_bOk = true;
    // If the calibration backup fails, the configuration is not read and m_bBackup stays false.
    // Every procedure then fails at once, and Finish writes nothing.
    m_bBackup = m_backupReferenz.Read(m_access, Words(tw::kWordCalibrationFirst, tw::kWordCalibrationLast))
        && m_backupKalKonf.Read(m_access, Words(tw::kWordConfigFirst, tw::kWordConfigLast));
    return m_bBackup;
}

bool CGeraeteService::Finish(bool keepCalibration, std::vector<uint8_t>& failed)
{
    if (!m_bBackup)
        return true;
    // The calibration restore is placed before "&& ok" so that it runs even when the configuration
    // restore failed.
    bool ok = m_backupKalKonf.Restore(m_access, failed);
    if (!keepCalibration)
        ok = m_backupReferenz.Restore(m_access, failed) && ok;
    return ok;
}

std::string CGeraeteService::FormatFixed(double value, int decimals)
{
    return FixedText(value, decimals);
}

std::string CGeraeteService::FormatReading(uint32_t value, const std::string& unit)
{
    // The reading is signed, in thousandths. For example, 0xFFFFFC18 shows -1.000 followed by the
    // unit.
    return FormatFixed(static_cast<int32_t>(value) * 0.001, 3) + unit;
}

bool CGeraeteService::ReadReading(uint8_t address, uint32_t& value)
{
    return m_access.ReadLong(address, value);
}

bool CGeraeteService::StepOutputWord(uint8_t word, int delta)
{
    uint32_t v = 0;
    if (!m_access.ReadLong(word, v))
        return false;
    // The delta is added with unsigned wraparound, so a negative delta steps the value down.
    return m_access.WriteLong(word, v + static_cast<uint32_t>(delta));
}

bool CGeraeteService::WriteConfiguration(const Config& config)
{
    if (!m_check())
        return false;
    CKalKonf conf;
    // The bytes are taken four per value, lowest first: bytes 0 to 3 make the first value. The
    // table therefore has to hold four bytes for each entry of m_values.
    for (std::size_t i = 0; i < conf.m_values.size(); ++i) {
        const uint8_t* b = config.data() + 4 * i;
        conf.m_values[i]
            = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8)
                | (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    }
    return m_access.SendObject(&conf);
}

bool CGeraeteService::ReadRef(const InputReference& ref, uint32_t& value)
{
    if (ref.wide)
        return m_access.ReadLong(ref.word, value);
    uint16_t w = 0;
    const bool ok = m_access.ReadWord(ref.word, w);
    value = w;
    return ok;
}

bool CGeraeteService::WriteRef(const InputReference& ref, uint32_t value)
{
    return ref.wide ? m_access.WriteLong(ref.word, value)
                    : m_access.WriteWord(ref.word, static_cast<uint16_t>(value));
}

// Writes an old value back after the device check. A null ref means a single word at word. On
// failure the word, plus the following word for a wide reference, goes to m_notRestored so
// FailureMessage can name it.
bool CGeraeteService::WriteBack(const InputReference* ref, uint8_t word, uint32_t old)
{
    const bool ok
        = m_check() && (ref ? WriteRef(*ref, old) : m_access.WriteWord(word, static_cast<uint16_t>(old)));
    if (!ok) {
        m_notRestored.push_back(word);
        if (ref && ref->wide)
            m_notRestored.push_back(static_cast<uint8_t>(word + 1));
    }
    return ok;
}

ServiceRequest CGeraeteService::Message(unsigned text, unsigned caption, unsigned icon) const
{
    ServiceRequest r = Request(ServiceRequest::Kind::Message);
    r.text1 = m_services.LoadResString(text);
    r.title = caption;
    r.icon = icon;
    return r;
}

ServiceRequest CGeraeteService::FailureMessage(unsigned text, unsigned caption) const
{
    ServiceRequest r = Message(text, caption, MB_ICONEXCLAMATION);
    // The names of the words left unrestored are appended to the message text.
    if (!m_notRestored.empty())
        r.text1 += "\n" + CWortSicherung::NotRestoredText(m_services, m_notRestored);
    return r;
}

ServiceTask CGeraeteService::AdjustOutput(int point, bool automatic)
{
    // Any nonzero point selects the high output point; the same holds for reference in
    // CalibrateInput.
    const OutputPoint& p = kOutputPoints[point ? 1 : 0];
    m_notRestored.clear();
    m_bOk = m_bBackup && WriteConfiguration(*p.config);
    if (m_bOk) {
        ServiceRequest prompt = Request(ServiceRequest::Kind::Prompt);
        prompt.text1 = m_services.LoadResString(IDS_PROMPT_1) + m_services.LoadResString(IDS_PROMPT_2);
        prompt.text2 = m_services.LoadResString(IDS_PROMPT_VALUE);
        prompt.value = p.target;
        // The manual check only reports the measured deviation. Nothing beyond the configuration
        // is written.
        if (!automatic) {
            prompt.title = IDS_OUTPUT_CHECK;
            const ServiceAnswer a = co_yield prompt;
            if (a.result == IDOK) {
                ServiceRequest r = Request(ServiceRequest::Kind::CheckResult);
                // The deviation is in per cent. For example, 4.0 entered against a target of 3.8
                // gives 0.2 x 4.878049 ≈ 0.976.
                r.value = (static_cast<float>(a.value) - p.target) * kPercentPerMa;
                co_yield r;
            }
        } else {
            uint16_t old = 0;
            m_bOk = m_check() && m_access.ReadWord(p.word, old);
            const bool haveOld = m_bOk;
            if (m_bOk)
                m_bOk = m_access.WriteWord(p.word, p.start);
            if (!m_bOk) {
                // The start value may have reached the device although its echo did not come back.
                if (haveOld)
                    WriteBack(nullptr, p.word, old);
            } else {
                prompt.title = IDS_FIRST_MEASUREMENT;
                ServiceAnswer a = co_yield prompt;
                if (a.result == IDABORT) {
                    // Abandoned: the start value is no calibration, the old one goes back.
                    WriteBack(nullptr, p.word, old);
                } else {
                    // Any answer other than OK or abort takes the target itself, which leaves the
                    // start value unchanged.
                    const float entered = a.result == IDOK ? static_cast<float>(a.value) : p.target;
                    // Each mA of deviation moves the value by 1250 counts, rounded half up. At the
                    // low point, 3.9 entered gives x = 125 and nv = 2300 - 125 = 2175, which is
                    // inside 1600..3000.
                    const double x = std::floor(static_cast<double>(entered - p.target) * 1000 * 1.25 + 0.5);
                    const auto nv = static_cast<uint16_t>(p.start - static_cast<long>(x));
                    // A value outside the exclusive limits restores the old word and ends the
                    // procedure here. Only a failed write back is reported then; the closing
                    // message is skipped.
                    if (!(p.lo < nv && nv < p.hi)) {
                        co_yield Message(IDS_OUT_OF_LIMITS, IDS_OUT_OF_LIMITS_CAPTION, MB_ICONEXCLAMATION);
                        if (!m_access.WriteWord(p.word, old)) {
                            m_notRestored.push_back(p.word);
                            ServiceRequest m = FailureMessage(IDS_WRITE_BACK_FAILED, IDS_DEVICE_ERROR);
                            m.icon = MB_OK;
                            co_yield m;
                        }
                        co_return;
                    }
                    const bool wroteNew = m_check() && m_access.WriteWord(p.word, nv);
                    m_bOk = wroteNew;
                    int second = 0;
                    if (wroteNew) {
                        prompt.title = IDS_FINE_ADJUST;
                        prompt.value = p.target;
                        prompt.adjustWord = p.word;
                        a = co_yield prompt;
                        second = a.result;
                        if (second != IDABORT) {
                            ServiceRequest r = Request(ServiceRequest::Kind::DeviationResult);
                            const float e2 = a.result == IDOK ? static_cast<float>(a.value) : p.target;
                            r.value = (e2 - p.target) * kPercentPerMa;
                            r.value2 = 0.0;
                            const ServiceAnswer d = co_yield r;
                            // Any answer to the deviation result other than OK puts the old word
                            // back.
                            if (d.result != IDOK)
                                m_bOk = WriteBack(nullptr, p.word, old);
                        }
                    }
                    // An abandoned fine adjustment, or a failed write of nv, also restores the old
                    // word.
                    if (second == IDABORT || !wroteNew)
                        m_bOk = WriteBack(nullptr, p.word, old);
                }
            }
        }
    }
    if (!m_bOk || !m_notRestored.empty())
        co_yield FailureMessage(IDS_OUTPUT_FAILED, IDS_OUTPUT_FAILED_CAPTION);
}

// Takes ten samples from the reading words. Only readings that accept passes are added to sum, and
// last holds the most recent reading, accepted or not. A failed read sets m_bOk false, leaves last
// at 0 and ends both loops without the wait.
ServiceTask CGeraeteService::TakeSamples(
    unsigned text, std::function<bool(int32_t)> accept, double& sum, int32_t& last)
{
    co_yield Status("");
    for (int i = 1; i <= kSamples && m_bOk; ++i) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            uint32_t v = 0;
            m_bOk = m_access.ReadLong(kWordReading, v);
            if (!m_bOk)
                v = 0;
            last = static_cast<int32_t>(v);
            co_yield Status(
                std::to_string(i) + ". " + m_services.LoadResString(text) + "\n" + std::to_string(last));
            if (!m_bOk)
                break;
            if (accept(last)) {
                sum += last;
                break;
            }
            // There is no wait after the last attempt. A sample rejected three times adds nothing
            // to sum but still counts among the ten.
            if (attempt + 1 < kAttempts)
                co_yield Wait(kRetryMs);
        }
        if (m_bOk)
            co_yield Wait(kSampleMs);
    }
    co_yield Request(ServiceRequest::Kind::StatusClose);
}

ServiceTask CGeraeteService::CalibrateInput(int reference, bool automatic)
{
    const InputReference& ref = kInputReferences[reference ? 1 : 0];
    m_notRestored.clear();
    const std::string unit = m_services.LoadResString(ref.unitText);
    const std::string t1 = m_services.LoadResString(ref.texts[0]) + unit;
    const std::string t2 = m_services.LoadResString(ref.texts[1]) + unit;
    const std::string t3 = m_services.LoadResString(ref.texts[2]) + unit;
    const std::string display = m_services.LoadResString(ref.displayUnit);
    const double R = ref.r, N = ref.nominal, P = ref.checkPoint, t = ref.tolerance, s = ref.scale;

    m_bOk = m_bBackup && WriteConfiguration(*ref.config);
    // The manual check shows a single reading live after the countdown. The reference word is not
    // touched.
    if (m_bOk && !automatic) {
        const ServiceAnswer c = co_yield Countdown(IDS_INPUT_CHECK, t3);
        if (c.result != IDABORT && m_check()) {
            uint32_t v = 0;
            m_bOk = m_access.ReadLong(kWordReading, v);
            if (m_bOk)
                co_yield Live(219, kWordReading, FormatReading(v, display), display);
        }
    } else if (m_bOk) {
        uint32_t old = 0;
        // Set once the reference word may differ from `old` in the device.
        bool changed = false;
        // The one-pass loop lets each failing step break out to the common write back of the
        // reference word below.
        do {
            m_bOk = ReadRef(ref, old);
            if (!m_bOk)
                break;
            // changed is set before the write, since a failed write may still have reached the
            // device.
            changed = true;
            m_bOk = WriteRef(ref, static_cast<uint32_t>(R));
            if (!m_bOk)
                break;
            ServiceAnswer c = co_yield Countdown(IDS_REFERENCE_COUNTDOWN, t1);
            if (c.result == IDABORT || !m_check())
                break;

            // First measurement: samples within the tolerance around the reference.
            double sum = 0;
            int32_t last = 0;
            ServiceTask first = TakeSamples(
                IDS_MEASUREMENT,
                [&](int32_t v) {
                    // The reading is in thousandths, scaled by s, and must lie within R - R·t and
                    // R·(1 + t).
                    const double x = v * 0.001 * s;
                    return R - R * t <= x && x <= R * (1 + t);
                },
                sum, last);
            for (ServiceAnswer a;;) {
                const ServiceRequest& q = first.Resume(a);
                if (first.IsDone())
                    break;
                a = co_yield q;
            }
            if (!m_bOk)
                break;

            // The mean of the ten samples is taken as sum / 10 whether or not all were accepted.
            uint32_t nv = 0;
            // nv is R·N divided by the mean reading: sum x 0.1 averages the ten samples, and x
            // 0.001 turns thousandths into units. For example, R = 1000, N = 100 and sum = 9900000
            // give floor(100000 / 990 + 0.5) = 101. A zero sum, or a last reading at or below
            // zero, leaves nv at 0.
            if (sum != 0 && last > 0)
                nv = static_cast<uint32_t>(std::floor(R * N / (sum * 0.1 * 0.001) + 0.5));
            const double scaled = nv / s;
            const bool valid = N - t * N <= scaled && scaled <= N * (1 + t);
            // An invalid value writes the old reference back and ends without the closing message;
            // only a failed write back is reported.
            if (m_check() && !valid) {
                co_yield Message(IDS_INVALID_VALUE, IDS_INVALID_VALUE_CAPTION, MB_ICONEXCLAMATION);
                if (!WriteBack(&ref, ref.word, old))
                    co_yield FailureMessage(IDS_INPUT_FAILED, IDS_INPUT_FAILED_CAPTION);
                co_return;
            }
            m_bOk = m_check() && WriteRef(ref, nv);
            if (!m_bOk)
                break;

            // Verification against the check point.
            c = co_yield Countdown(IDS_VERIFY_COUNTDOWN, t2);
            if (c.result == IDABORT || !m_check())
                break;
            sum = 0;
            int32_t lastVerified = 0;
            ServiceTask verify = TakeSamples(
                IDS_VERIFY_MEASUREMENT,
                [&](int32_t v) {
                    // v / 1000 is integer division, so the reading is cut to whole units before
                    // scaling. The window runs from s·P - R·t to s·N + R·t.
                    const double x = (v / 1000) * s;
                    return s * P - R * t <= x && x <= s * N + R * t;
                },
                sum, lastVerified);
            for (ServiceAnswer a;;) {
                const ServiceRequest& q = verify.Resume(a);
                if (verify.IsDone())
                    break;
                a = co_yield q;
            }
            if (!m_bOk)
                break;
            ServiceRequest r = Request(ServiceRequest::Kind::VerifyResult);
            // Gives the deviation of the verified mean from P in per cent of N. For example, a
            // mean of 50.5 with P = 50 and N = 100 gives 0.5.
            r.value = (sum * 0.001 * 0.1 - P) * 100 / N;
            const ServiceAnswer verdict = co_yield r;
            // Only an OK verdict keeps the new reference. Every other ending leaves changed set,
            // so the old value is written back.
            if (verdict.result == IDOK)
                changed = false;
        } while (false);
        if (changed) {
            const bool back = WriteBack(&ref, ref.word, old);
            m_bOk = m_bOk && back;
        }
    }
    if (!m_bOk || !m_notRestored.empty())
        co_yield FailureMessage(IDS_INPUT_FAILED, IDS_INPUT_FAILED_CAPTION);
}

// Shows the note, then switches to the voltage configuration and shows the auxiliary reading live.
// A failed step shows nothing more and leaves m_bOk as it was.
ServiceTask CGeraeteService::ShowAuxReading()
{
    co_yield Message(IDS_AUX_NOTE, 0, MB_OK);
    uint32_t a = 0;
    if (m_bBackup && WriteConfiguration(kVoltageConfig) && m_access.ReadLong(kWordAuxReading, a)) {
        const std::string unit = " " + m_services.LoadResString(IDS_AUX_UNIT);
        co_yield Live(1587, kWordAuxReading, FormatReading(a, unit), unit);
    }
}
