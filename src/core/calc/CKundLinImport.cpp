/*
 * Moves customer tables between the editor's table, CSV text and the resistance formula of a
 * CallendarVanDusen object. FromCsv decodes the bytes, splits them into numbered lines and takes
 * the separator and units from the header. It checks every line's shape and decimal marks before
 * reading any number, and converts temperatures to the object's display unit. Each reader fills a
 * fresh table that replaces the caller's only when all passes. ToCsv writes each number with the
 * shortest text that stores the same float. Store checks on a copy of the object and maps a
 * refused row to its file line.
 */
#include "calc/CKundLinImport.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Cp1252.h"
#include "base/CsvText.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "base/StrictNumber.h"
#include "calc/CallendarVanDusen.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinMani.h"
#include "model/FileMessage.h"
#include "model/MessageFormat.h"

namespace {

// Column names of the file format, whatever the language module says.
constexpr const char* kOhmColumn = "R / Ohm";
constexpr const char* kMvColumn = "U / mV";
// The value column's name as the language module shows it.
constexpr unsigned kOhmColumnText = 21834;

bool IsEmpty(double v)
{
    // Values beyond the limit count as empty cells.
    return v > CKundLinTabelle::kEmptyLimit;
}

// A cell holds a number up to the empty mark; anything beyond would read as empty.
bool FitsCell(double v)
{
    // NaN and infinities never fit a cell.
    return std::isfinite(v) && std::fabs(v) <= CKundLinTabelle::kEmptyLimit;
}

// "Invalid value in row N, column C": a number too large for a cell.
std::string BeyondCell(const CServices& s, int row, const std::string& column)
{
    // The first placeholder takes the row number, the second the column name.
    return FormatMessageText(
        FormatMessageText(s.LoadResString(CKundLinImport::kBeyondCell), std::to_string(row)), column);
}

// The value a four-decimal cell shows.
double AsCell(double v)
{
    // Formats the value as a cell and reads it back, so the table holds what the grid shows. An
    // empty value, or a text that does not read back, stays kEmpty.
    double shown = CKundLinTabelle::kEmpty;
    if (!IsEmpty(v))
        CKundLinTabelle::ParseCell(CKundLinTabelle::FormatCell(v), shown);
    return shown;
}

bool IsUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int more = 0;
        std::uint32_t cp = 0;
        // Accepts lead bytes 0xC2..0xDF, 0xE0..0xEF and 0xF0..0xF4 only; 0xC0, 0xC1, 0xF5 and up,
        // and a stray continuation byte are refused.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The continuation bytes must all lie inside the text: a lone 0xC3 at the end gives i + 1
        // >= size and fails.
        if (i + static_cast<std::size_t>(more) >= s.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string Decode(std::string_view bytes)
{
    if (bytes.substr(0, csv::kBom.size()) == csv::kBom)
        bytes.remove_prefix(csv::kBom.size());
    // Text that is not valid UTF-8 after the byte order mark is taken as Windows-1252 and
    // converted.
    return IsUtf8(bytes) ? std::string(bytes) : cp1252::ToUtf8(bytes);
}

std::string_view Trim(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    // Only blanks and tabs are trimmed.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A field without its blanks and the quotes a spreadsheet may put around it.
std::string Field(std::string_view s)
{
    s = Trim(s);
    // A quoted field loses its quotes and each doubled quote inside becomes one, e.g. "a""b" gives
    // a"b; the inner text is trimmed again.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        std::string inner;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            inner += s[i];
            if (s[i] == '"' && s[i + 1] == '"')
                ++i;
        }
        return std::string(Trim(inner));
    }
    return std::string(s);
}

std::vector<std::string> Split(std::string_view line, char sep)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = line.find(sep, start);
        // Without a separator the rest of the line is the last field, so an empty line gives one
        // empty field.
        fields.push_back(Field(line.substr(start, pos == std::string_view::npos ? pos : pos - start)));
        if (pos == std::string_view::npos)
            return fields;
        start = pos + 1;
    }
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // Only ASCII letters are lowered, so multi-byte UTF-8 sequences stay intact.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Contains(const std::string& s, std::string_view part)
{
    return s.find(part) != std::string::npos;
}

// Lines with their 1-based numbers; CR LF, LF and CR end a line.
std::vector<std::pair<int, std::string>> Lines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    int number = 1;
    // Running to text.size() keeps a last line without a line end; a text ending in a line end
    // adds one empty line, which callers drop as blank.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(number++, line);
            line.clear();
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    return lines;
}

std::uint32_t Bits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// The shortest fixed-point text of x that stores as x does.
template <class StoreFn> std::string Shortest(double x, StoreFn store)
{
    // Tries 0 to 9 decimals and keeps the first text whose read-back value stores to the same
    // float bits. Example 0.1: "0" stores 0, "0.1" stores 0.1f and is returned; otherwise 17
    // significant digits.
    const std::uint32_t want = Bits(store(x));
    char buf[64];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
        double y = 0.0;
        if (StrictNumber::Parse(buf, y) && Bits(store(y)) == want)
            return buf;
    }
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

} // namespace

bool CKundLinImport::FromCoefficients(const CServices& s, const CKundLinMani& object,
    const CallendarVanDusen& cvd, int points, CKundLinTabelle& table, std::string& message)
{
    const CKonfigParamData* konfig = object.GetKonfigParam();
    if (!konfig)
        return false;
    // The first failing condition in this order gives the message; a NaN R0 fails the test for a
    // positive value.
    unsigned refusal = 0;
    const bool inF = object.InFahrenheit();
    const double start = konfig->GetRangeStart(inF);
    const double end = konfig->GetRangeEnd(inF);
    if (!konfig->IsResistanceInput())
        refusal = kNotResistance;
    else if (points < kMinPoints || points > CKundLinTabelle::kRows)
        refusal = kBadPoints;
    else if (!(cvd.r0 > 0.0) || !std::isfinite(cvd.r0))
        refusal = kBadR0;
    else if (!std::isfinite(cvd.a) || !std::isfinite(cvd.b) || !std::isfinite(cvd.c))
        refusal = kBadCoefficient;
    else if (!(start < end))
        refusal = kBadRange;
    if (refusal) {
        message = s.LoadResString(refusal);
        return false;
    }
    CKundLinTabelle read;
    for (int i = 0; i < points; ++i) {
        // Points lie evenly over the range, the last one set to the end exactly, and each is cut
        // to a four-decimal cell. Example 0..100 with 5 points: 0, 25, 50, 75, 100.
        const double t = AsCell(i == points - 1 ? end : start + (end - start) * i / (points - 1));
        // The formula works in degC, so degF temperatures are converted first.
        const double r = cvd.Resistance(inF ? CKundLinMani::ToCelsius(t) : t);
        if (!FitsCell(r)) {
            message = BeyondCell(s, i + 1, s.LoadResString(kOhmColumnText));
            return false;
        }
        read.m_dTemperature[i] = t;
        read.m_dValue[i] = AsCell(r);
    }
    // The caller's table changes only after every point has passed.
    table = read;
    return true;
}

bool CKundLinImport::FromCsv(const CServices& s, const CKundLinMani& object, std::string_view bytes,
    CKundLinTabelle& table, std::string& message, std::vector<int>* fileLines)
{
    // Builds the refusal: the import text, the file line when one is given, then the reason.
    auto refuse = [&](int line, const std::string& reason) {
        message = s.LoadResString(kCannotImport) + "\n";
        if (line > 0)
            message += s.LoadResString(kFileLine) + " " + std::to_string(line) + ": ";
        message += reason;
        return false;
    };
    // A NUL byte marks binary data. The line named is the count of lines before it: "a\nb\0" gives
    // 2, a leading NUL gives 1.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return refuse(
            static_cast<int>(Lines(std::string(bytes.substr(0, nul))).size()), s.LoadResString(kNotText));

    std::vector<std::pair<int, std::string>> lines;
    // Blank lines are dropped but keep their original numbers out of the count, so later refusals
    // name true file lines.
    for (auto& l : Lines(Decode(bytes)))
        if (!Trim(l.second).empty())
            lines.push_back(std::move(l));
    if (lines.empty())
        return refuse(1, s.LoadResString(kBadHeader));

    // The header decides the separator and names the units.
    const auto& [headerLine, header] = lines.front();
    const auto semicolons = std::count(header.begin(), header.end(), ';');
    const auto commas = std::count(header.begin(), header.end(), ',');
    char sep = 0;
    // Exactly one semicolon picks ';'. With no semicolon, exactly one comma picks ','. Neither is
    // a bad header, and any other count is a wrong number of columns.
    if (semicolons == 1)
        sep = ';';
    else if (semicolons == 0 && commas == 1)
        sep = ',';
    else if (semicolons == 0 && commas == 0)
        return refuse(headerLine, s.LoadResString(kBadHeader));
    else
        return refuse(headerLine, s.LoadResString(kWrongColumns));
    const char other = sep == ';' ? ',' : ';';
    // With exactly one separator the header splits into two fields, so units[0] and units[1]
    // exist.
    const std::vector<std::string> units = Split(header, sep);
    const std::string valueUnit = Lower(units[0]);
    const std::string tempUnit = Lower(units[1]);
    const bool ohm = Contains(valueUnit, "ohm") || Contains(valueUnit, "\xCE\xA9");
    const bool mv = Contains(valueUnit, "mv");
    const bool celsius = Contains(tempUnit,
                             "\xC2\xB0"
                             "c")
        || Contains(tempUnit, "degc");
    const bool fahrenheit = Contains(tempUnit,
                                "\xC2\xB0"
                                "f")
        || Contains(tempUnit, "degf");
    // The header must name exactly one value unit and exactly one temperature unit; both or
    // neither is refused.
    if (ohm == mv || celsius == fahrenheit)
        return refuse(headerLine, s.LoadResString(kBadHeader));
    const CKonfigParamData* konfig = object.GetKonfigParam();
    const bool resistance = konfig && konfig->IsResistanceInput();
    // The value unit must match the input class; with no configuration the input counts as not
    // resistance.
    if (ohm != resistance)
        return refuse(headerLine, s.LoadResString(kWrongUnit) + " " + (resistance ? kOhmColumn : kMvColumn));

    // The shape of every line first, then the numbers.
    if (lines.size() == 1)
        return refuse(headerLine, s.LoadResString(kNoPoints));
    // The refusal names the first surplus data line, the one after the last row the table holds.
    if (lines.size() - 1 > static_cast<std::size_t>(CKundLinTabelle::kRows))
        return refuse(lines[CKundLinTabelle::kRows + 1].first, s.LoadResString(kTooManyRows));
    std::vector<std::vector<std::string>> rows;
    // First file line with a decimal comma and with a decimal point.
    int decimalComma = 0, decimalPoint = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto& [number, line] = lines[i];
        // With ',' any semicolon is refused. With ';' a comma is allowed only in a line that also
        // holds a semicolon, e.g. "12,5;20" passes and "12,5" is refused.
        if (line.find(other) != std::string::npos && (sep == ',' || line.find(sep) == std::string::npos))
            return refuse(number, s.LoadResString(kMixedSeparators));
        std::vector<std::string> fields = Split(line, sep);
        if (fields.size() != 2) {
            // "12,5,20" or "12,5,20,5": decimal commas between comma separators.
            const bool commaNumbers = sep == ',' && (fields.size() == 3 || fields.size() == 4);
            return refuse(number, s.LoadResString(commaNumbers ? kCommaAmbiguous : kWrongColumns));
        }
        for (const std::string& f : fields) {
            if (!decimalComma && f.find(',') != std::string::npos)
                decimalComma = number;
            if (!decimalPoint && f.find('.') != std::string::npos)
                decimalPoint = number;
        }
        rows.push_back(std::move(fields));
    }
    if (decimalComma && decimalPoint)
        return refuse(std::max(decimalComma, decimalPoint), s.LoadResString(kMixedDecimalMarks));

    const bool inF = object.InFahrenheit();
    CKundLinTabelle read;
    // Starting all empty leaves the rows the file does not fill empty.
    for (int i = 0; i < CKundLinTabelle::kRows; ++i)
        read.m_dValue[i] = read.m_dTemperature[i] = CKundLinTabelle::kEmptyCell;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        double* cells[2] = { &read.m_dValue[i], &read.m_dTemperature[i] };
        for (int column = 0; column < 2; ++column) {
            double v = 0.0;
            const std::string& cell = rows[i][static_cast<std::size_t>(column)];
            if (!CKundLinTabelle::ParseCell(cell, v)) {
                // The message is the editor's text for that column with the table row; the refusal
                // adds the file line.
                const unsigned id = column == 0 ? 21827u : (inF ? 21831u : 21829u);
                return refuse(lines[i + 1].first,
                    s.LoadResString(id) + " " + std::to_string(i + 1) + "!\n" + s.LoadResString(21828));
            }
            // A blank cell is not tested against the cell limits.
            if (!Trim(cell).empty() && !FitsCell(v))
                return refuse(lines[i + 1].first,
                    BeyondCell(s, static_cast<int>(i) + 1, units[static_cast<std::size_t>(column)]));
            // A temperature is converted only when the file's unit differs from the object's
            // display unit; empty cells stay untouched.
            if (column == 1 && !IsEmpty(v) && fahrenheit != inF)
                v = inF ? CKundLinMani::ToFahrenheit(v) : CKundLinMani::ToCelsius(v);
            *cells[column] = v;
        }
    }
    table = read;
    // Entry i holds the file line of table row i + 1, for Store to name.
    if (fileLines) {
        fileLines->clear();
        for (std::size_t i = 1; i < lines.size(); ++i)
            fileLines->push_back(lines[i].first);
    }
    return true;
}

bool CKundLinImport::ReadCsvFile(const CServices& s, const CKundLinMani& object, const std::string& path,
    CKundLinTabelle& table, std::string& message, bool* ioFailure, std::vector<int>* fileLines)
{
    std::vector<uint8_t> data;
    int err = 0;
    if (ioFailure)
        *ioFailure = false;
    if (!SafeFile::Read(path, kMaxFileSize, data, err)) {
        // Only a failure other than EFBIG counts as an I/O failure; a file over kMaxFileSize gets
        // the size message with the limit in units of 1024 bytes.
        if (ioFailure)
            *ioFailure = err != EFBIG;
        message = err == EFBIG ? s.LoadResString(kCannotImport) + "\n"
                + FormatMessageText(s.LoadResString(kTooLarge), std::to_string(kMaxFileSize / 1024))
                               : FileMessage::Text(s, path, err, false);
        return false;
    }
    return FromCsv(s, object, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
        table, message, fileLines);
}

std::string CKundLinImport::ToCsv(const CKundLinMani& object)
{
    const CKonfigParamData* konfig = object.GetKonfigParam();
    const bool resistance = konfig && konfig->IsResistanceInput();
    const bool inF = object.InFahrenheit();
    using csv::DecimalComma;
    // Byte order mark, fixed column names whatever the language, semicolon separator and CR LF
    // line end.
    std::string out(csv::kBom);
    out += resistance ? kOhmColumn : kMvColumn;
    out += inF ? ";T / \xC2\xB0"
                 "F\r\n"
               : ";T / \xC2\xB0"
                 "C\r\n";
    // Rows are written up to the first empty value.
    for (int i = 0; i < CKundLinTabelle::kRows && !IsEmpty(object.GetValue(i)); ++i) {
        const std::string value
            = Shortest(object.GetValue(i), [](double v) { return static_cast<float>(v); });
        const std::string temperature = Shortest(object.GetTemperature(i),
            [inF](double t) { return static_cast<float>(inF ? CKundLinMani::ToCelsius(t) : t); });
        out += DecimalComma(value) + csv::kSeparator + DecimalComma(temperature) + std::string(csv::kLineEnd);
    }
    return out;
}

bool CKundLinImport::WriteCsvFile(
    const CServices& s, const CKundLinMani& object, const std::string& path, std::string& message)
{
    int err = 0;
    if (SafeFile::Write(path, ToCsv(object), err))
        return true;
    message = FileMessage::Text(s, path, err, true);
    return false;
}

bool CKundLinImport::Store(const CServices& s, const CKundLinTabelle& table, CKundLinMani& object,
    std::string& message, const std::vector<int>* fileLines)
{
    // Works on a copy so the object is untouched when the check or a setter refuses.
    CKundLinMani copy;
    copy.Assign(object);
    CKundLinTabelle::CheckResult check;
    if (!table.StoreTo(s, copy, check, message)) {
        int row = check.row;
        if (check.row != 0) {
            std::string text = CKundLinTabelle::CheckMessage(s, check.row);
            // Leading line breaks of the check text are removed.
            text.erase(0, text.find_first_not_of('\n'));
            message = text + "\n" + CKundLinTabelle::CheckDetail(s, check.code);
        } else {
            // A setter refused: the first row its limits do not take.
            CKundLinMani probe;
            probe.Assign(object);
            std::string ignored;
            for (int i = 0; i < CKundLinTabelle::kRows && row == 0; ++i)
                if (!probe.DdxSetValue(s, table.m_dValue[i], i, ignored)
                    || !probe.DdxSetTemperature(s, table.m_dTemperature[i], i, ignored))
                    row = i + 1;
        }
        if (fileLines && row > 0 && static_cast<std::size_t>(row) <= fileLines->size())
            message = s.LoadResString(kCannotImport) + "\n" + s.LoadResString(kFileLine) + " "
                + std::to_string((*fileLines)[static_cast<std::size_t>(row) - 1]) + ": " + message;
        return false;
    }
    object.Assign(copy);
    return true;
}
