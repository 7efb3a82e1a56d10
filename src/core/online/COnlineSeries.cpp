/*
 * Keeps the samples of an online measurement and writes them as CSV. COnlineSeries records every
 * sample, but the rolling trend and the min, max and sum statistics take samples only while not
 * paused. Reset clears the trend and statistics but keeps the record. COnlineCsv writes the header
 * and all samples so far in one go, then keeps an append descriptor for later rows until Close or
 * the destructor.
 */
#include "online/COnlineSeries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/CsvText.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "online/COnlineMessung.h"
#include "online/COutputCurrent.h"

OnlineSample COnlineSeries::FromMeasurement(const COnlineMessung& m, std::time_t now, uint32_t tick)
{
    OnlineSample s;
    s.time = now;
    s.tick = tick;
    s.value = m.GetValue();
    // Range and value are in the same unit; the conversion is linear in it.
    s.currentMa = COutputCurrent::FromTemperature(static_cast<float>(m.GetRangeStart()),
        static_cast<float>(m.GetRangeEnd()), m.IsFalling(), m.GetValue());
    s.statusId = COnlineMessung::StatusTextId(m.GetCode(), m.GetStatus());
    return s;
}

void COnlineSeries::Add(const OnlineSample& sample)
{
    m_record.push_back(sample);
    if (m_bPaused)
        return;
    m_trend.push_back(sample);
    // Drops from the front every sample more than kTrendMs ticks older than the newest one.
    while (!m_trend.empty() && sample.tick - m_trend.front().tick > kTrendMs)
        m_trend.pop_front();
    // The first sample after a reset seeds min and max, so the 0.0 left by Reset never counts as a
    // value.
    if (m_count == 0) {
        m_min = m_max = sample.value;
    } else {
        m_min = std::min(m_min, sample.value);
        m_max = std::max(m_max, sample.value);
    }
    m_sum += sample.value;
    ++m_count;
}

void COnlineSeries::Reset()
{
    m_trend.clear();
    m_count = 0;
    m_min = m_max = m_sum = 0.0;
}

COnlineCsv::COnlineCsv(const CServices& services, std::string unit)
    : m_services(services)
    , m_unit(std::move(unit))
{
}

COnlineCsv::~COnlineCsv()
{
    Close();
}

void COnlineCsv::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Set to -1 so a second Close, as from the destructor, closes nothing.
    m_fd = -1;
}

std::string COnlineCsv::Header()
{
    return "Zeit;Messwert;Einheit;Strom_mA;Status" + std::string(csv::kLineEnd);
}

std::string COnlineCsv::IsoTime(std::time_t time)
{
    std::tm local {};
    ::localtime_r(&time, &local);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // The offset is printed as a sign plus absolute hours and minutes; for example -16200 s gives
    // -04:30.
    const int a = static_cast<int>((offset < 0 ? -offset : offset) % (24 * 3600));
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
    return std::string(buf) + zone;
}

std::string COnlineCsv::Row(const OnlineSample& s) const
{
    const char sep = csv::kSeparator;
    return IsoTime(s.time) + sep + csv::Fixed(s.value, 1) + sep + csv::Cell(m_unit) + sep
        + csv::Fixed(s.currentMa, 3) + sep + csv::Cell(m_services.LoadResString(s.statusId))
        + std::string(csv::kLineEnd);
}

bool COnlineCsv::Start(const std::string& path, const std::vector<OnlineSample>& sofar, int& err)
{
    Close();
    // BOM, header and earlier rows go out in one write, so the append descriptor only ever adds
    // later rows.
    std::string data = std::string(csv::kBom) + Header();
    for (const OnlineSample& s : sofar)
        data += Row(s);
    std::string target;
    if (!SafeFile::ResolveTarget(path, target, err) || !SafeFile::Write(target, data, err))
        return false;
    // O_NOFOLLOW makes the open fail when the resolved path is a symbolic link; O_NONBLOCK keeps
    // the open from blocking on a FIFO, which the fstat check then rejects as not regular.
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = SafeFile::kNotRegular;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = target;
    return true;
}

bool COnlineCsv::Append(const OnlineSample& sample, int& err)
{
    if (m_fd < 0) {
        err = EBADF;
        return false;
    }
    const std::string row = Row(sample);
    std::size_t done = 0;
    // write may take only part of the row, so the loop carries on from where it stopped, retries
    // on EINTR and treats a zero return as EIO.
    while (done < row.size()) {
        const ssize_t n = ::write(m_fd, row.data() + done, row.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
