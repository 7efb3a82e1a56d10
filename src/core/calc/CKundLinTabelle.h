#pragma once

#include <string>
#include <string_view>

struct CServices;
class CKundLinMani;

// The customer linearization editor's working arrays: 40 rows of sensor value
// and temperature (display unit), with the editor's row operations, the
// reading and writing of grid cell texts and the check of the table.
class CKundLinTabelle {
public:
    static constexpr int kRows = 40;
    // Empty cell after loading or clearing, and after reading the grid.
    static constexpr double kEmpty = 111111.0;
    static constexpr double kEmptyCell = 111111.1;
    // Anything above this counts as empty.
    static constexpr double kEmptyLimit = 111110.0;

    // Error codes of the table check.
    enum Code {
        kOk = 0,
        kPairing = 1, // value without temperature or the reverse
        kGap = 2, // empty row followed by a value
        kEqualEnds = 3, // first value equals last value
        kFallingValues = 4, // values do not rise strictly
        kTemperatureSteps = 5, // temperatures do not rise strictly
        kFallingTemperatures = 6,
    };

    struct CheckResult {
        int row = 0; // 1-based row of the fault, 0 when the table is sound
        int code = kOk;
        double rangeStart = 0.0; // first and last temperature of a sound table
        double rangeEnd = 0.0;
    };

    CKundLinTabelle() { Clear(); }

    double m_dValue[kRows];
    double m_dTemperature[kRows];

    // The arrays from the table (display unit).
    void LoadFrom(const CKundLinMani& table);
    // The saving direction of the editor's exchange: the check, then every row
    // through the validating setters, then the range found by the check. On
    // false either check.row names the faulty row (the error dialog's case) or
    // message holds the refusing setter's text.
    bool StoreTo(
        const CServices& services, CKundLinMani& table, CheckResult& check, std::string& message) const;

    // Text of a cell: four decimals, or empty when the value is above 111110.
    static std::string FormatCell(double v);
    // Value of a cell text by the strict number rule (a comma may stand for
    // the point), optionally followed by one of the table's units ("Ohm",
    // "Ω", "mV", "°C", "°F"; letters in any case, blanks between allowed);
    // an empty or blank text gives 111111.1. False for any other text that is
    // not a number.
    static bool ParseCell(std::string_view text, double& value);

    // Both columns empty (111111.0) in every row.
    void Clear();
    // Inserts an empty row before row (1..40); the last row falls out.
    bool InsertRow(int row);
    // Removes row (1..40) and appends an empty row.
    bool DeleteRow(int row);
    // Clears the table and fills the values from first to last in 39 equal
    // steps, each as its four-decimal cell shows it; refused unless first < last.
    bool FillValues(double first, double last);

    // Number of rows whose value is not empty.
    int CountValues() const;
    CheckResult Check() const;

    // Texts of the check's error dialog: the main text and the detail line.
    static std::string CheckMessage(const CServices& services, int row);
    static std::string CheckDetail(const CServices& services, int code);
};
