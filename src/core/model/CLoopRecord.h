#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct CServices;

// The record of a loop check: the transmitter and its setup, the reference
// meter, and per run (as found, as left) every point with the reading and its
// error. The points are percent of the measuring range; the output span is
// 4..20 mA, reversed for a falling output. Errors are judged in the output:
// the reading is turned into the current it stands for and compared with the
// current the point asks for.
class CLoopRecord {
public:
    enum class Unit { kMa = 0, kPercent = 1, kProcess = 2 };
    enum class Result { kPass, kFail, kIncomplete };
    static constexpr double kSpanMa = 16.0;
    static constexpr std::size_t kMaxPoints = 21;

    struct Point {
        double percent = 0;
        double expectedMa = 0;
        bool read = false;
        double reading = 0;
        double errorUa = 0;
        double errorPercent = 0;
        bool pass = false;
    };
    struct Run {
        bool present = false;
        bool complete = false;
        std::string time; // ISO 8601, local time with offset
        std::vector<Point> points;
    };

    // What was checked.
    std::string tag;
    std::string deviceName;
    std::string typeNumber;
    unsigned configCode = 0;
    std::string sensor;
    std::string range;
    std::string setupFile;
    std::string setupHash;
    // Who checked with what.
    std::string technician;
    std::string meterMake;
    std::string meterSerial;
    std::string meterDue;
    std::string ambient;
    // How the readings are judged (range and direction of the transmitter).
    double rangeStart = 0;
    double rangeEnd = 100;
    std::string unitText = "\xC2\xB0"
                           "C";
    bool falling = false;
    Unit unit = Unit::kMa;
    double tolerance = 0.1; // percent of span
    std::vector<double> percents { 0, 25, 50, 75, 100 };
    Run asFound;
    Run asLeft;
    // Set when a run ended before its last reading (lost line, cancel).
    bool incomplete = false;
    std::string note;

    // The current of a point: 4 + 16 * p / 100 mA, reversed when falling.
    static double ExpectedMa(double percent, bool falling);
    // The current a reading in the record's unit stands for.
    double ReadingToMa(double reading) const;
    // The reading a point asks for, in the record's unit.
    double ExpectedReading(const Point& point) const;

    // A new run with the record's points, none read yet.
    void StartRun(Run& run, const std::string& time) const;
    // Judges the reading of point i: error in uA and percent of span, pass
    // within the tolerance. The run is complete once every point is read.
    bool Enter(Run& run, std::size_t i, double reading) const;
    static Result ResultOf(const Run& run);
    // As left when there is one, else as found; incomplete wins.
    Result Overall() const;

    // "0,25,50,75,100": 1..21 points, each 0..100, no repeats.
    static bool ParsePoints(const std::string& text, std::vector<double>& points);
    // One reading per non-empty line (a header line of text is skipped,
    // ";" or "," separated lines take their last field).
    static bool ParseReadings(const std::string& text, std::vector<double>& readings);
    // NAME.loop.json beside NAME.EXT.
    static std::string PathFor(const std::string& setupPath);
    // Local time of t, "2026-12-12T13:00:00+01:00".
    static std::string IsoTime(long long t);

    std::string ToJson() const;
    // False for text that is not a record of this form.
    bool FromJson(const std::string& text);
    // One line per point of each run, for a German spreadsheet.
    std::string ToCsv(const CServices& services) const;
    // The text of a result (bestanden, nicht bestanden, unvollständig).
    static std::string ResultText(const CServices& services, Result result);
};
