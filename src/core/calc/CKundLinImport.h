#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/CKundLinTabelle.h"

struct CServices;
struct CallendarVanDusen;
class CKundLinMani;

// The ways to fill the customer table besides typing: from the Callendar-Van
// Dusen coefficients of a calibration certificate, and from a CSV file; and
// the CSV export. The desktop program and k11ctl share them. Every fill gives
// the editor's arrays (display unit); Store runs them through the editor's
// saving direction, so a fill meets the same checks and messages as typed or
// pasted cells.
//
// CSV: a header line naming the units ("R / Ohm;T / °C"), then one line per
// point with the sensor value and the temperature. The separator is the
// header's: one semicolon, or one comma and no semicolon. With semicolons the
// numbers may use a decimal comma or point, but not both; with commas only
// the point. UTF-8 (with or without byte order mark) or Windows-1252; one to
// 40 points; blank lines are skipped. Every refusal of the content names the
// file line.
class CKundLinImport {
public:
    // Texts of the language module.
    enum Text : unsigned {
        kFromCoefficients = 24100,
        kImport = 24101,
        kExport = 24102,
        kCoefficientsTitle = 24103,
        kR0 = 24104,
        kA = 24105,
        kB = 24106,
        kC = 24107,
        kPoints = 24108,
        kStandardValues = 24109,
        kMeasuringRange = 24110,
        kBadPoints = 24111,
        kBadR0 = 24112,
        kNotResistance = 24113,
        kBadRange = 24114,
        kBadCoefficient = 24115,
        kCannotImport = 24120,
        kFileLine = 24121,
        kBadHeader = 24122,
        kWrongUnit = 24123,
        kWrongColumns = 24124,
        kMixedSeparators = 24125,
        kMixedDecimalMarks = 24126,
        kCommaAmbiguous = 24127,
        kTooManyRows = 24128,
        kNotText = 24129,
        kFileFilter = 24130,
        kEditCells = 24131,
        kNoPoints = 24140,
        kBeyondCell = 24141,
        kTooLarge = 24142,
    };

    static constexpr int kMinPoints = 2;
    // Largest CSV file read.
    static constexpr std::size_t kMaxFileSize = 64 * 1024;

    // Points spread evenly over the measuring range of the object's
    // configuration (both ends included, display unit), each value the
    // resistance at its temperature; both columns as their four-decimal cells
    // show them. Refused (message set) for a thermocouple input, points
    // outside 2..40, R0 not above 0 or a coefficient that is no number.
    static bool FromCoefficients(const CServices& s, const CKundLinMani& object, const CallendarVanDusen& cvd,
        int points, CKundLinTabelle& table, std::string& message);

    // The points of a CSV text; temperatures converted to the display unit
    // when the header names the other one. fileLines, when given, receives
    // the file line of each table row, for Store's messages.
    static bool FromCsv(const CServices& s, const CKundLinMani& object, std::string_view bytes,
        CKundLinTabelle& table, std::string& message, std::vector<int>* fileLines = nullptr);
    // ioFailure tells a file that could not be read from a refused content.
    static bool ReadCsvFile(const CServices& s, const CKundLinMani& object, const std::string& path,
        CKundLinTabelle& table, std::string& message, bool* ioFailure = nullptr,
        std::vector<int>* fileLines = nullptr);

    // The points in use as CSV (UTF-8 with byte order mark, semicolons,
    // decimal comma, CR LF), in the display unit. Each number is the shortest
    // that reads back to the stored value, so an export imported again
    // leaves the table as it was.
    static std::string ToCsv(const CKundLinMani& object);
    // Through the safe save; message holds the failure.
    static bool WriteCsvFile(
        const CServices& s, const CKundLinMani& object, const std::string& path, std::string& message);

    // The editor's saving direction on a copy: the table check, every row and
    // the range. Only when all passed does the object take the copy. With the
    // file lines of an imported table a refusal names the faulty row's line.
    static bool Store(const CServices& s, const CKundLinTabelle& table, CKundLinMani& object,
        std::string& message, const std::vector<int>* fileLines = nullptr);
};
