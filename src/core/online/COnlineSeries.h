#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

class COnlineMessung;
struct CServices;

// One reading of the online measurement.
struct OnlineSample {
    std::time_t time = 0; // wall clock
    uint32_t tick = 0; // the clock's milliseconds, for the trend's spacing
    double value = 0.0; // in the measurement's unit
    double currentMa = 0.0; // output current for the value, 0.0 outside the extended range
    unsigned statusId = 0; // text of the status (21426..21429)
};

// The readings of an online measurement window: every reading since the
// window opened (the record that is logged), the trend of the last ten
// minutes, and minimum, maximum and mean since the start or the last reset.
// Pause freezes the trend and the statistics; the record goes on.
class COnlineSeries {
public:
    static constexpr uint32_t kTrendMs = 10 * 60 * 1000;

    // The reading after a tick of the measurement: value, and the output
    // current the transmitter's range and direction give for it (the setup
    // computation's conversion).
    static OnlineSample FromMeasurement(const COnlineMessung& measuring, std::time_t now, uint32_t tick);

    void Add(const OnlineSample& sample);
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }
    // Empties the trend and the statistics (not the record).
    void Reset();

    const std::deque<OnlineSample>& Trend() const { return m_trend; }
    const std::vector<OnlineSample>& Record() const { return m_record; }
    std::size_t Count() const { return m_count; }
    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Mean() const { return m_count ? m_sum / static_cast<double>(m_count) : 0.0; }

private:
    std::vector<OnlineSample> m_record;
    std::deque<OnlineSample> m_trend;
    bool m_bPaused = false;
    std::size_t m_count = 0;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_sum = 0.0;
};

// The log file of an online measurement in the program's CSV form
// (base/CsvText.h: BOM, semicolon, decimal comma, CR LF) with ISO 8601 local
// time and offset, columns "Zeit;Messwert;Einheit;Strom_mA;Status". Start
// writes the byte order mark, the header and the
// readings so far through the safe save (SafeFile::Write); every Append then
// adds one line to that file, opened once for appending (links are not
// followed there: the target was resolved by the save).
class COnlineCsv {
public:
    COnlineCsv(const CServices& services, std::string unit);
    ~COnlineCsv();
    COnlineCsv(const COnlineCsv&) = delete;
    COnlineCsv& operator=(const COnlineCsv&) = delete;

    static std::string Header();
    static std::string IsoTime(std::time_t time);
    std::string Row(const OnlineSample& sample) const;

    // false with errno (or SafeFile::kNotRegular) in err.
    bool Start(const std::string& path, const std::vector<OnlineSample>& sofar, int& err);
    bool Append(const OnlineSample& sample, int& err);
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    void Close();

private:
    const CServices& m_services;
    std::string m_unit;
    std::string m_path;
    int m_fd = -1;
};
