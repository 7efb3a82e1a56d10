/*
 * Implements the customer table's cell texts, row operations and table check on two parallel
 * 40-entry arrays, where any number above kEmptyLimit marks an empty cell. Grid texts come in
 * through ParseCell and go out through FormatCell, and FillValues uses both so that each stored
 * value equals what its cell shows. StoreTo runs Check first. Only a sound table reaches the
 * object's validating setters, and the range found by Check is set last.
 */
#include "calc/CKundLinTabelle.h"

#include <cctype>
#include <cstdio>

#include "base/Services.h"
#include "base/StrictNumber.h"
#include "model/CKundLinMani.h"

namespace {

bool IsEmpty(double v)
{
    // Both empty markers, 111111.0 after clearing and 111111.1 from a blank cell, lie above
    // 111110.0, so either one counts as empty.
    return v > CKundLinTabelle::kEmptyLimit;
}

// text ends with unit, ASCII letters compared without case.
bool EndsWithUnit(std::string_view text, std::string_view unit)
{
    if (text.size() < unit.size())
        return false;
    const std::string_view tail = text.substr(text.size() - unit.size());
    for (std::size_t i = 0; i < unit.size(); ++i) {
        const auto a = static_cast<unsigned char>(tail[i]);
        const auto b = static_cast<unsigned char>(unit[i]);
        // Bytes of 0x80 and above, such as those of the UTF-8 Ω and ° signs, must match exactly.
        // Only ASCII letters are folded, so "ohm" or "MV" are accepted.
        if (a != b && !(a < 0x80 && b < 0x80 && std::tolower(a) == std::tolower(b)))
            return false;
    }
    return true;
}

} // namespace

std::string CKundLinTabelle::FormatCell(double v)
{
    if (IsEmpty(v))
        return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

bool CKundLinTabelle::ParseCell(std::string_view cell, double& value)
{
    if (cell.find_first_not_of(" \t") == std::string_view::npos) {
        value = kEmptyCell;
        return true;
    }
    // A number may carry the unit its column shows.
    static constexpr std::string_view kUnits[] = { "Ohm", "\u03a9", "mV", "\u00b0C", "\u00b0F" };
    // Trailing blanks are cut first so the unit is sought at the real end. Any blanks before the
    // unit stay in number for StrictNumber::Parse to judge.
    std::string_view number = cell.substr(0, cell.find_last_not_of(" \t") + 1);
    for (std::string_view unit : kUnits)
        if (EndsWithUnit(number, unit)) {
            // Only the first matching unit is stripped.
            number.remove_suffix(unit.size());
            break;
        }
    return StrictNumber::Parse(number, value);
}

void CKundLinTabelle::LoadFrom(const CKundLinMani& table)
{
    for (int i = 0; i < kRows; ++i) {
        m_dValue[i] = table.GetValue(i);
        m_dTemperature[i] = table.GetTemperature(i);
    }
}

bool CKundLinTabelle::StoreTo(
    const CServices& services, CKundLinMani& table, CheckResult& check, std::string& message) const
{
    message.clear();
    // Check runs before any setter, so a table that fails it leaves the object untouched. In that
    // case message stays empty and check.row tells the caller which dialog to show.
    check = Check();
    if (check.row != 0)
        return false;
    for (int i = 0; i < kRows; ++i) {
        if (!table.DdxSetValue(services, m_dValue[i], i, message)
            || !table.DdxSetTemperature(services, m_dTemperature[i], i, message))
            return false;
    }
    // An all-empty table passes Check with a range of 0 to 0, so the range is set only when some
    // value is present.
    if (CountValues() > 0) {
        if (!table.DdxSetTableStart(services, check.rangeStart, message)
            || !table.DdxSetTableEnd(services, check.rangeEnd, message))
            return false;
    }
    return true;
}

void CKundLinTabelle::Clear()
{
    for (int i = 0; i < kRows; ++i) {
        m_dValue[i] = kEmpty;
        m_dTemperature[i] = kEmpty;
    }
}

bool CKundLinTabelle::InsertRow(int row)
{
    if (row < 1 || row > kRows)
        return false;
    // Copies from the bottom up so that each row is read before it is overwritten. For example,
    // InsertRow(3) moves rows 3..39 to 4..40, drops the old row 40 and empties row 3.
    for (int i = kRows - 1; i >= row; --i) {
        m_dValue[i] = m_dValue[i - 1];
        m_dTemperature[i] = m_dTemperature[i - 1];
    }
    m_dValue[row - 1] = kEmpty;
    m_dTemperature[row - 1] = kEmpty;
    return true;
}

bool CKundLinTabelle::DeleteRow(int row)
{
    if (row < 1 || row > kRows)
        return false;
    // DeleteRow(3) moves rows 4..40 up to 3..39 and empties row 40.
    for (int i = row - 1; i < kRows - 1; ++i) {
        m_dValue[i] = m_dValue[i + 1];
        m_dTemperature[i] = m_dTemperature[i + 1];
    }
    m_dValue[kRows - 1] = kEmpty;
    m_dTemperature[kRows - 1] = kEmpty;
    return true;
}

bool CKundLinTabelle::FillValues(double first, double last)
{
    if (!(first < last))
        return false;
    Clear();
    // There are 39 steps over 40 rows, so row 1 holds first and row 40 holds last, apart from
    // rounding in the summed step. For example, FillValues(100, 139) gives 100, 101, … 139.
    const double step = (last - first) / 39;
    double v = first;
    for (int i = 0; i < kRows; ++i) {
        double shown = kEmpty;
        // Each value is stored as its cell text reads back, so 100.123456 becomes 100.1235. A
        // running value above the empty limit stays kEmpty.
        if (!IsEmpty(v))
            ParseCell(FormatCell(v), shown);
        m_dValue[i] = shown;
        v += step;
    }
    return true;
}

int CKundLinTabelle::CountValues() const
{
    int n = 0;
    for (double v : m_dValue)
        if (!IsEmpty(v))
            ++n;
    return n;
}

CKundLinTabelle::CheckResult CKundLinTabelle::Check() const
{
    CheckResult r;
    const double* V = m_dValue;
    const double* T = m_dTemperature;

    bool allEmpty = true;
    for (int i = 0; i < kRows; ++i)
        if (!IsEmpty(V[i]) || !IsEmpty(T[i]))
            allEmpty = false;
    if (allEmpty)
        return r;

    // Each scan keeps overwriting r.row, so the last faulty row is the one reported. Unpaired rows
    // 3 and 7 give row 7.
    for (int i = 0; i < kRows; ++i)
        if (IsEmpty(V[i]) != IsEmpty(T[i]))
            r.row = i + 1;
    if (r.row) {
        r.code = kPairing;
        return r;
    }

    // The row reported is the empty one. If row 2 is empty and row 3 holds a value, the result is
    // row 2.
    for (int i = 0; i + 1 < kRows; ++i)
        if (IsEmpty(V[i]) && !IsEmpty(V[i + 1]))
            r.row = i + 1;
    if (r.row) {
        r.code = kGap;
        return r;
    }

    // Without gaps the values in use are the leading n rows.
    const int n = CountValues();
    // At this point the table is not all empty and has no pairing faults or gaps, so n is at least
    // 1. A single row gives equal ends, reported at row 1.
    if (V[0] == V[n - 1]) {
        r.row = n;
        r.code = kEqualEnds;
        return r;
    }
    // Falling ends are reported at row 2, whichever row actually falls.
    if (V[0] > V[n - 1]) {
        r.row = 2;
        r.code = kFallingValues;
        return r;
    }
    for (int i = 0; i + 1 < n; ++i)
        if (!(V[i + 1] > V[i]))
            r.row = i + 2;
    if (r.row) {
        r.code = kFallingValues;
        return r;
    }

    // Temperature ends are judged as a whole first, reported at row n. Only after that are inner
    // steps that do not rise reported as kTemperatureSteps.
    if (!(T[n - 1] > T[0])) {
        r.row = n;
        r.code = kFallingTemperatures;
        return r;
    }
    for (int i = 0; i + 1 < n; ++i)
        if (!(T[i + 1] > T[i]))
            r.row = i + 2;
    if (r.row) {
        r.code = kTemperatureSteps;
        return r;
    }

    r.rangeStart = T[0];
    r.rangeEnd = T[n - 1];
    return r;
}

std::string CKundLinTabelle::CheckMessage(const CServices& services, int row)
{
    return "\n\n" + services.LoadResString(21835) + ": " + std::to_string(row) + " !" + "\n\n"
        + services.LoadResString(21836);
}

std::string CKundLinTabelle::CheckDetail(const CServices& services, int code)
{
    // Codes 0..6 map to texts 21841..21847 and any other code to 21848. For example, kGap (2)
    // loads 21843.
    unsigned id
        = (code >= kOk && code <= kFallingTemperatures) ? 21841u + static_cast<unsigned>(code) : 21848u;
    return services.LoadResString(id);
}
