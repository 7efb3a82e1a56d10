/*
 * Loads sensor points either from one fixed-size record of a table file in the program directory
 * or from the customer table, and interpolates linearly between them in both directions. Both
 * loaders call Unload first and set m_bLoaded only once at least two points are in the temperature
 * vector (m_pxSt) and the value vector (m_pySt). The file stays open in m_file after
 * OpenSensorTable succeeds, and LoadSensorRecord needs that call first. BuildNodes then spreads 40
 * node values from v to w and fills in their temperatures through ValueToTemperature.
 */
#include "calc/CSensorLinearisierung.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "base/SafeFile.h"
#include "base/Services.h"
#include "model/CKundLinData.h"

namespace {

constexpr unsigned kTextOpenFailed = 21888;
constexpr unsigned kTextReadFailed = 21889;
constexpr unsigned kTextNoTable1 = 21890;
constexpr unsigned kTextNoTable2 = 21891;
// The float values start at byte 20 of a record. The two 16-bit temperature bounds are read from
// bytes 0 and 2.
constexpr std::size_t kValuesOffset = 20;

// Puts the argument in place of the text's first "%s" ("%%" is a percent
// sign); the text is never handed to printf, so any other '%' stays as it is.
std::string FormatOne(const std::string& format, const std::string& arg)
{
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !used) {
                out += arg;
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

int16_t GetInt16(const unsigned char* p)
{
    // The bytes are little-endian, with p[0] as the low byte. Casting through uint16_t makes
    // 0xFFFF read as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// The segment (lo, hi) of the rising points x for a lookup at a: the first
// segment below x[1], the last from x[n-2] on (both extrapolate), else the
// segment that holds a. False when none does (a is not a number).
bool FindSegment(const std::vector<float>& x, double a, int& lo, int& hi)
{
    const int n = static_cast<int>(x.size());
    // Points before x[1] and from x[n-2] on use the outer segments and extrapolate along their
    // slope. With n == 2, both tests pick segment (0, 1).
    if (a < x[1]) {
        lo = 0;
        hi = 1;
        return true;
    }
    if (a >= x[n - 2]) {
        lo = n - 2;
        hi = n - 1;
        return true;
    }
    for (int i = 1; i < n; ++i) {
        if (a < x[i]) {
            lo = i - 1;
            hi = i;
            return true;
        }
    }
    return false;
}

float GetFloat(const unsigned char* p)
{
    // Assembles four little-endian bytes and copies the bit pattern into a float, so the result
    // does not depend on the host's byte order.
    uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

} // namespace

CSensorLinearisierung::CSensorLinearisierung(CServices& services)
    : m_services(services)
{
    m_pySt.reserve(kMaxPoints);
    m_pxSt.reserve(kMaxPoints);
}

CSensorLinearisierung::~CSensorLinearisierung() = default;

std::string CSensorLinearisierung::GetSensorTablePath() const
{
    return m_services.programDir + kFileName;
}

void CSensorLinearisierung::ShowFileError(unsigned textId, int cause) const
{
    // The cause number, an errno or a kCause code, is appended directly after the formatted text.
    std::string text = FormatOne(m_services.LoadResString(textId), GetSensorTablePath());
    m_services.ui.MessageBox(text + std::to_string(cause), MB_OK | MB_ICONSTOP);
}

void CSensorLinearisierung::Unload()
{
    m_bLoaded = false;
    m_nPoints = 0;
    m_pySt.clear();
    m_pxSt.clear();
}

bool CSensorLinearisierung::OpenSensorTable()
{
    // An already open file is kept, so repeated calls do not open it again.
    if (m_file)
        return true;
    int err = 0;
    int fd = SafeFile::OpenForReading(GetSensorTablePath(), err);
    // fdopen takes over fd only on success. On failure, errno is saved before close can change it,
    // and the descriptor is closed here.
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) {
        if (fd >= 0) {
            err = errno;
            ::close(fd);
        }
        // SafeFile::kNotRegular is shown as EINVAL.
        ShowFileError(kTextOpenFailed, err == SafeFile::kNotRegular ? EINVAL : err);
        return false;
    }
    m_file.reset(f);
    return true;
}

bool CSensorLinearisierung::LoadSensorRecord(int n)
{
    // Unloading first means that any failure below leaves no points loaded, so the lookups return
    // their fallback results.
    Unload();
    if (!m_file) {
        ShowFileError(kTextReadFailed, EBADF);
        return false;
    }
    errno = 0;
    // Records are numbered from 1, and record n starts at (n-1)*kRecordSize. An n below 1 gives a
    // negative offset, which is refused.
    const long offset = (static_cast<long>(n) - 1) * kRecordSize;
    if (offset < 0 || std::fseek(m_file.get(), offset, SEEK_SET) != 0) {
        ShowFileError(kTextReadFailed, errno ? errno : EINVAL);
        return false;
    }
    std::vector<unsigned char> rec(kRecordSize);
    std::size_t got = std::fread(rec.data(), 1, rec.size(), m_file.get());
    if (got != rec.size()) {
        // A read error reports errno, or EIO when errno is unset. A short read reports
        // kCauseShortRecord. clearerr resets the kept file's error and end-of-file flags for later
        // reads.
        int cause = std::ferror(m_file.get()) ? (errno ? errno : EIO) : kCauseShortRecord;
        std::clearerr(m_file.get());
        ShowFileError(kTextReadFailed, cause);
        return false;
    }

    const int t1 = GetInt16(&rec[0]);
    const int t2 = GetInt16(&rec[2]);
    // The record holds one value per integer temperature from t1 to t2. For example, t1 = -50 and
    // t2 = 150 give 201 points, which must lie within 2..kMaxPoints.
    const int count = t2 - t1 + 1;
    if (count < 2 || count > kMaxPoints) {
        ShowFileError(kTextReadFailed, kCauseBadRecord);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        m_pxSt.push_back(static_cast<float>(t1 + i));
        m_pySt.push_back(GetFloat(&rec[kValuesOffset + 4 * static_cast<std::size_t>(i)]));
    }
    m_nPoints = count;
    m_bLoaded = true;
    return true;
}

bool CSensorLinearisierung::LoadCustomerTable(const CKundLinData* p)
{
    // A null table goes through LoadCustomerPoints with no points and so gets the same empty-table
    // message.
    if (!p)
        return LoadCustomerPoints(nullptr, nullptr);
    float values[kCustomerPoints], temperatures[kCustomerPoints];
    for (int i = 0; i < kCustomerPoints; ++i) {
        values[i] = p->GetValue(i);
        temperatures[i] = p->GetTemperature(i);
    }
    return LoadCustomerPoints(values, temperatures);
}

bool CSensorLinearisierung::LoadCustomerPoints(const float* values, const float* temperatures)
{
    Unload();
    if (values && temperatures) {
        // Points are taken up to the first value that is not below kEmpty. Any filled rows after
        // it are ignored.
        for (int i = 0; i < kCustomerPoints && values[i] < kEmpty; ++i) {
            m_pySt.push_back(values[i]);
            m_pxSt.push_back(temperatures[i]);
        }
    }
    // The lookups need a segment: a single point is refused like an empty table.
    if (m_pySt.size() < 2) {
        Unload();
        m_services.ui.MessageBox(
            m_services.LoadResString(kTextNoTable1) + "\n" + m_services.LoadResString(kTextNoTable2), MB_OK);
        return false;
    }
    m_nPoints = static_cast<int>(m_pySt.size());
    m_bLoaded = true;
    return true;
}

double CSensorLinearisierung::TemperatureToValue(double t) const
{
    // Without a loaded table the result is 0.0. ValueToTemperature returns -999.0 in the same
    // case.
    if (!m_bLoaded || m_nPoints < 2)
        return 0.0;
    const std::vector<float>& T = m_pxSt;
    const std::vector<float>& V = m_pySt;
    int lo, hi;
    // An input that FindSegment cannot place is returned unchanged.
    if (!FindSegment(T, t, lo, hi))
        return t;
    double tHi = T[hi];
    // Equal segment temperatures would divide by zero, so the upper one is taken as one unit
    // higher. For example, with T 20 and 20, V 100 and 101, and t = 20.5, the result is 100.5.
    if (T[hi] == T[lo])
        tHi = static_cast<double>(T[hi]) + 1.0;
    return V[lo] + (t - T[lo]) * (static_cast<double>(V[hi]) - V[lo]) / (tHi - T[lo]);
}

double CSensorLinearisierung::ValueToTemperature(double v) const
{
    if (!m_bLoaded || m_nPoints < 2)
        return -999.0;
    const std::vector<float>& T = m_pxSt;
    const std::vector<float>& V = m_pySt;
    int lo, hi;
    if (!FindSegment(V, v, lo, hi))
        return v;
    double d = static_cast<double>(V[hi]) - V[lo];
    // A value difference within ±1e-11 is replaced by 1e-8 to avoid dividing by zero, which gives
    // a very steep slope.
    if (d > -1e-11 && d < 1e-11)
        d = 1e-8;
    return T[lo] + (v - V[lo]) * (static_cast<double>(T[hi]) - T[lo]) / d;
}

bool CSensorLinearisierung::BuildNodes(double v, double w)
{
    // The factor is 1/39, so 40 nodes run from v to about w. The step is rounded to float and then
    // summed, so the last node can differ slightly from w. For example, v = 0 and w = 39 give
    // nodes 0..39.
    m_fStep = static_cast<float>((w - v) * 0.02564102564102564);
    double x = v;
    for (int i = 0; i < kNodes; ++i) {
        m_dNodeValue[i] = x;
        m_dNodeTemp[i] = ValueToTemperature(x);
        x = x + m_fStep;
    }
    // The end nodes are copied into separate fields for their getters.
    m_dFirstValue = m_dNodeValue[0];
    m_dLastValue = m_dNodeValue[kNodes - 1];
    m_dFirstTemp = m_dNodeTemp[0];
    m_dLastTemp = m_dNodeTemp[kNodes - 1];
    return true;
}
