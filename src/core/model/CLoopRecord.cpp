/*
 * Builds, judges and stores the record of a loop check. StartRun fills a run with the record's
 * points. Enter judges each reading against the expected current through ReadingToMa and the
 * tolerance, and ResultOf and Overall reduce the runs to a verdict. ToJson and FromJson write and
 * read the record in its own JSON form through a small bounded reader; readings are re-judged on
 * load. ToCsv writes a semicolon sheet, and ParsePoints and ParseReadings turn user text into
 * point percentages and readings.
 */
#include "model/CLoopRecord.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <sstream>

#include "base/JsonText.h"
#include "base/Services.h"
#include "base/StrictNumber.h"

namespace {

// Resource string ids used by ResultText and ToCsv.
enum : unsigned {
    IDS_PASS = 26361,
    IDS_FAIL = 26362,
    IDS_INCOMPLETE = 26363,
    IDS_AS_FOUND = 26364,
    IDS_AS_LEFT = 26365,
    IDS_UNIT_PERCENT = 26388,
};

// Used to compare percents and spans. It is also added to the pass limit, so an error of exactly
// 0.1 % still passes at tolerance 0.1.
constexpr double kEpsilon = 1e-9;

// Fixed-point text with the given number of decimals, for the mA, uA and percent figures.
std::string Num(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Up to ten significant digits with no trailing zeros, for percents and readings as entered.
std::string Num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Any result other than pass or fail is written as INCOMPLETE. FromJson never reads these keys
// back, because results are recomputed.
const char* ResultKey(CLoopRecord::Result r)
{
    return r == CLoopRecord::Result::kPass ? "PASS" : r == CLoopRecord::Result::kFail ? "FAIL" : "INCOMPLETE";
}

// The reading-unit key. FromJson maps unknown keys back to mA.
const char* UnitKey(CLoopRecord::Unit u)
{
    return u == CLoopRecord::Unit::kMa ? "mA" : u == CLoopRecord::Unit::kPercent ? "percent" : "process";
}

// A small JSON reader for the record's own form: objects, arrays, strings,
// numbers, true/false/null; nesting and size are bounded.
struct Json {
    // One parsed value. Only the field matching type holds data, so null leaves all fields at
    // their defaults.
    enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // Lookups on an object's members. A missing key or a value of another type gives null, the
    // empty string, the fallback or false, so FromJson needs no type checks for plain fields.
    const Json* Get(const std::string& key) const
    {
        auto it = members.find(key);
        return it == members.end() ? nullptr : &it->second;
    }
    std::string Str(const std::string& key) const
    {
        const Json* j = Get(key);
        return j && j->type == kString ? j->s : std::string();
    }
    double Number(const std::string& key, double fallback = 0) const
    {
        const Json* j = Get(key);
        return j && j->type == kNumber ? j->n : fallback;
    }
    bool Bool(const std::string& key) const
    {
        const Json* j = Get(key);
        return j && j->type == kBool && j->b;
    }
};

// Recursive-descent parser over a referenced string, so the text must outlive the reader. Parse
// succeeds only if exactly one value is read and nothing but whitespace follows it.
class JsonReader {
public:
    explicit JsonReader(const std::string& text)
        : m_text(text)
    {
    }
    bool Parse(Json& out)
    {
        if (!Value(out, 0))
            return false;
        Blank();
        return m_pos == m_text.size();
    }

private:
    void Blank()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    // Skips whitespace first, so callers need not.
    bool Eat(char c)
    {
        Blank();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Matches a literal at the current position without skipping whitespace; Value has already
    // skipped it.
    bool Word(const char* w)
    {
        const std::string word(w);
        if (m_text.compare(m_pos, word.size(), word) != 0)
            return false;
        m_pos += word.size();
        return true;
    }
    bool String(std::string& out)
    {
        // Eat skips whitespace before the opening quote; object keys are read through here too.
        if (!Eat('"'))
            return false;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the string unterminated and fails.
            if (m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            // Four hex digits are read by strtoul and written as UTF-8. Code points below 0x80
            // take one byte, those below 0x800 two, and the rest three.
            case 'u': {
                if (m_pos + 4 > m_text.size())
                    return false;
                const unsigned long cp = std::strtoul(m_text.substr(m_pos, 4).c_str(), nullptr, 16);
                m_pos += 4;
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
                break;
            }
            default:
                out += e;
            }
        }
        return false;
    }
    bool Value(Json& out, int depth)
    {
        // Nesting beyond eight levels fails the whole parse, which bounds the recursion.
        if (depth > 8)
            return false;
        Blank();
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '"') {
            out.type = Json::kString;
            return String(out.s);
        }
        if (c == '{') {
            ++m_pos;
            out.type = Json::kObject;
            if (Eat('}'))
                return true;
            do {
                std::string key;
                Json value;
                if (!String(key) || !Eat(':') || !Value(value, depth + 1))
                    return false;
                // A repeated key keeps its last value.
                out.members[key] = std::move(value);
            } while (Eat(','));
            return Eat('}');
        }
        if (c == '[') {
            ++m_pos;
            out.type = Json::kArray;
            if (Eat(']'))
                return true;
            do {
                Json value;
                // The size check runs before each push, so arrays are capped at about a thousand
                // items.
                if (!Value(value, depth + 1) || out.items.size() > 1000)
                    return false;
                out.items.push_back(std::move(value));
            } while (Eat(','));
            return Eat(']');
        }
        // Only "true" ends in 'u' followed by 'e', so the last two characters tell the two words
        // apart.
        if (Word("true") || Word("false")) {
            out.type = Json::kBool;
            out.b = m_text[m_pos - 1] == 'e' && m_text[m_pos - 2] == 'u';
            return true;
        }
        if (Word("null"))
            return true;
        // Anything else must be a number that strtod accepts from here; infinities and NaN are
        // rejected.
        const char* start = m_text.c_str() + m_pos;
        char* end = nullptr;
        out.n = std::strtod(start, &end);
        if (end == start || !std::isfinite(out.n))
            return false;
        out.type = Json::kNumber;
        m_pos += static_cast<std::size_t>(end - start);
        return true;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

// Writes a run as a JSON object, or as null when absent. Each point carries its expected reading
// in the record's unit. The reading, errors and verdict appear only once the point is read. The
// run's result comes from ResultOf, not from a stored field.
std::string RunJson(const CLoopRecord& r, const CLoopRecord::Run& run)
{
    if (!run.present)
        return "null";
    std::string out = "{\n    \"time\": " + JsonString(run.time)
        + ",\n    \"complete\": " + (run.complete ? "true" : "false") + ",\n    \"result\": \""
        + ResultKey(CLoopRecord::ResultOf(run)) + "\",\n    \"points\": [";
    for (std::size_t i = 0; i < run.points.size(); ++i) {
        const auto& p = run.points[i];
        out += std::string(i ? "," : "") + "\n      {\"percent\": " + Num(p.percent) + ", \"expected-mA\": "
            + Num(p.expectedMa, 4) + ", \"expected-reading\": " + Num(r.ExpectedReading(p), 4);
        if (p.read)
            out += ", \"reading\": " + Num(p.reading) + ", \"error-uA\": " + Num(p.errorUa, 1)
                + ", \"error-percent\": " + Num(p.errorPercent, 3) + ", \"result\": \""
                + (p.pass ? "PASS" : "FAIL") + "\"";
        out += "}";
    }
    return out + "\n    ]\n  }";
}

// Rebuilds a run from JSON; null or a missing key means no run and succeeds. Stored errors and
// verdicts are ignored. Each reading goes through Enter, so they are recomputed with r's
// direction, unit, range and tolerance, which must already be set.
bool RunFromJson(const Json* j, const CLoopRecord& r, CLoopRecord::Run& run)
{
    run = {};
    if (!j || j->type == Json::kNull)
        return true;
    const Json* points = j->Get("points");
    if (j->type != Json::kObject || !points || points->type != Json::kArray
        || points->items.size() > CLoopRecord::kMaxPoints)
        return false;
    run.present = true;
    run.time = j->Str("time");
    for (const Json& p : points->items) {
        CLoopRecord::Point point;
        point.percent = p.Number("percent");
        // The expected current is derived from the percent and direction, not read back.
        point.expectedMa = CLoopRecord::ExpectedMa(point.percent, r.falling);
        run.points.push_back(point);
        if (const Json* reading = p.Get("reading"); reading && reading->type == Json::kNumber)
            r.Enter(run, run.points.size() - 1, reading->n);
    }
    // Complete is taken from the file after the readings, overriding the value Enter computed.
    run.complete = j->Bool("complete");
    return true;
}

} // namespace

// Example: 25 % rising gives 4 + 16 * 0.25 = 8 mA; falling gives 20 - 4 = 16 mA.
double CLoopRecord::ExpectedMa(double percent, bool falling)
{
    return falling ? 20.0 - kSpanMa * percent / 100.0 : 4.0 + kSpanMa * percent / 100.0;
}

// Percent readings use the same mapping as points. Process readings are first scaled to percent of
// rangeStart..rangeEnd: with range 0..200, a reading of 50 gives 25 % and 8 mA rising. A span
// below kEpsilon counts as 0 %, so every reading then maps to 4 mA (20 mA falling).
double CLoopRecord::ReadingToMa(double reading) const
{
    switch (unit) {
    case Unit::kMa:
        return reading;
    case Unit::kPercent:
        return ExpectedMa(reading, falling);
    case Unit::kProcess:
        break;
    }
    const double span = rangeEnd - rangeStart;
    return ExpectedMa(std::fabs(span) < kEpsilon ? 0.0 : (reading - rangeStart) / span * 100.0, falling);
}

// The counterpart of ReadingToMa: the mA, percent or process value a point should show. With range
// 0..200, the 25 % point asks for 50.
double CLoopRecord::ExpectedReading(const Point& point) const
{
    switch (unit) {
    case Unit::kMa:
        return point.expectedMa;
    case Unit::kPercent:
        return point.percent;
    case Unit::kProcess:
        break;
    }
    return rangeStart + (rangeEnd - rangeStart) * point.percent / 100.0;
}

// Replaces the run entirely. Its points follow the record's percents in their order.
void CLoopRecord::StartRun(Run& run, const std::string& time) const
{
    run = {};
    run.present = true;
    run.time = time;
    for (double p : percents)
        run.points.push_back(Point { p, ExpectedMa(p, falling) });
}

// Rejects an index past the run's points and any non-finite reading, leaving the run unchanged.
// Entering a point again overwrites its figures.
bool CLoopRecord::Enter(Run& run, std::size_t i, double reading) const
{
    if (i >= run.points.size() || !std::isfinite(reading))
        return false;
    Point& p = run.points[i];
    p.read = true;
    p.reading = reading;
    // Example: an error of 0.01234 mA is 12.34 uA, rounded half up to 12.3, and 0.077 % of the 16
    // mA span.
    const double errorMa = ReadingToMa(reading) - p.expectedMa;
    // Rounded as shown, so that the verdict agrees with the figures on paper.
    p.errorUa = std::floor(errorMa * 1000.0 * 10.0 + 0.5) / 10.0;
    p.errorPercent = errorMa / kSpanMa * 100.0;
    // The pass test uses the unrounded percent. At tolerance 0.1, an error of 0.016 mA (0.1 %)
    // still passes thanks to kEpsilon.
    p.pass = std::fabs(p.errorPercent) <= tolerance + kEpsilon;
    // Complete is recomputed from every point on each entry.
    bool all = true;
    for (const Point& q : run.points)
        all = all && q.read;
    run.complete = all;
    return true;
}

// A missing or incomplete run is incomplete; otherwise any failed point fails the run.
CLoopRecord::Result CLoopRecord::ResultOf(const Run& run)
{
    if (!run.present || !run.complete)
        return Result::kIncomplete;
    for (const Point& p : run.points)
        if (!p.pass)
            return Result::kFail;
    return Result::kPass;
}

CLoopRecord::Result CLoopRecord::Overall() const
{
    if (incomplete)
        return Result::kIncomplete;
    return ResultOf(asLeft.present ? asLeft : asFound);
}

// Items are split at commas. Each must be a strict number within 0..100, allowing kEpsilon, and
// must differ from every earlier item by at least kEpsilon. getline yields no empty last item for
// "0,25,", so a trailing comma is checked explicitly. Empty text gives no items and fails. points
// changes only on success.
bool CLoopRecord::ParsePoints(const std::string& text, std::vector<double>& points)
{
    std::vector<double> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        double v = 0;
        if (!StrictNumber::Parse(item, v) || v < -kEpsilon || v > 100 + kEpsilon)
            return false;
        for (double seen : out)
            if (std::fabs(seen - v) < kEpsilon)
                return false;
        out.push_back(v);
    }
    if (out.empty() || out.size() > kMaxPoints || (!text.empty() && text.back() == ','))
        return false;
    points = std::move(out);
    return true;
}

// Trailing CR, spaces and tabs are trimmed and blank lines skipped. Each line gives the field
// after its last ';'. Only the first non-blank line may be non-numeric, as a header; any later one
// fails. At most 42 readings are taken, twice kMaxPoints. Text with no readings empties readings
// and returns false.
bool CLoopRecord::ParseReadings(const std::string& text, std::vector<double>& readings)
{
    std::vector<double> out;
    std::stringstream in(text);
    bool first = true;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty())
            continue;
        const std::size_t cut = line.find_last_of(';');
        const std::string field = cut == std::string::npos ? line : line.substr(cut + 1);
        double v = 0;
        const bool number = StrictNumber::Parse(field, v);
        if (!number && first && out.empty()) {
            first = false;
            continue;
        }
        first = false;
        if (!number || out.size() >= kMaxPoints * 2)
            return false;
        out.push_back(v);
    }
    readings = std::move(out);
    return !readings.empty();
}

// A dot counts as an extension only after the last slash and not directly after it. "/d/a.k11"
// gives "/d/a.loop.json", while "/d/.x" and "/d.v/a" keep the whole path before the suffix.
std::string CLoopRecord::PathFor(const std::string& setupPath)
{
    const std::size_t slash = setupPath.find_last_of('/');
    const std::size_t dot = setupPath.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExt ? setupPath.substr(0, dot) : setupPath) + ".loop.json";
}

// %z gives an offset such as +0100; a colon inserted before its last two digits makes +01:00.
// localtime_r is the POSIX form.
std::string CLoopRecord::IsoTime(long long t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm {};
    localtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
    std::string s = buf;
    if (s.size() >= 5)
        s.insert(s.size() - 2, ":");
    return s;
}

// Keys are written in a fixed order, each followed by a comma, with result last. The configuration
// code is written as 0x and at least four uppercase hex digits, which the base-16 strtoul in
// FromJson reads back. The overall result is written for readers but never read back.
std::string CLoopRecord::ToJson() const
{
    std::string pts;
    for (std::size_t i = 0; i < percents.size(); ++i)
        pts += (i ? ", " : "") + Num(percents[i]);
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", configCode);
    std::string out = "{\n";
    const auto add = [&out](const char* key, const std::string& raw) {
        out += std::string("  \"") + key + "\": " + raw + ",\n";
    };
    add("format", "\"k11-loop-check/1\"");
    add("tag", JsonString(tag));
    add("device-name", JsonString(deviceName));
    add("type-number", JsonString(typeNumber));
    add("configuration-code", JsonString(code));
    add("sensor", JsonString(sensor));
    add("range", JsonString(range));
    add("setup-file", JsonString(setupFile));
    add("setup-sha256", JsonString(setupHash));
    add("technician", JsonString(technician));
    add("reference-meter",
        "{\"make\": " + JsonString(meterMake) + ", \"serial-number\": " + JsonString(meterSerial)
            + ", \"calibration-due\": " + JsonString(meterDue) + "}");
    add("ambient-temperature", JsonString(ambient));
    add("range-start", Num(rangeStart));
    add("range-end", Num(rangeEnd));
    add("unit", JsonString(unitText));
    add("falling", falling ? "true" : "false");
    add("reading-unit", std::string("\"") + UnitKey(unit) + "\"");
    add("tolerance-percent-of-span", Num(tolerance));
    add("points", "[" + pts + "]");
    add("as-found", RunJson(*this, asFound));
    add("as-left", RunJson(*this, asLeft));
    add("incomplete", incomplete ? "true" : "false");
    add("note", JsonString(note));
    out += std::string("  \"result\": \"") + ResultKey(Overall()) + "\"\n}\n";
    return out;
}

// Parses into a fresh record and assigns it only when everything succeeds, so a failed load leaves
// this record unchanged. Text over a million bytes, non-objects and other formats are refused.
// Missing fields become empty strings, 0, false or no points, except range-end and tolerance,
// which fall back to 100 and 0.1.
bool CLoopRecord::FromJson(const std::string& text)
{
    Json j;
    if (text.size() > 1000000 || !JsonReader(text).Parse(j) || j.type != Json::kObject
        || j.Str("format") != "k11-loop-check/1")
        return false;
    CLoopRecord r;
    r.tag = j.Str("tag");
    r.deviceName = j.Str("device-name");
    r.typeNumber = j.Str("type-number");
    r.configCode = static_cast<unsigned>(std::strtoul(j.Str("configuration-code").c_str(), nullptr, 16));
    r.sensor = j.Str("sensor");
    r.range = j.Str("range");
    r.setupFile = j.Str("setup-file");
    r.setupHash = j.Str("setup-sha256");
    r.technician = j.Str("technician");
    if (const Json* m = j.Get("reference-meter")) {
        r.meterMake = m->Str("make");
        r.meterSerial = m->Str("serial-number");
        r.meterDue = m->Str("calibration-due");
    }
    r.ambient = j.Str("ambient-temperature");
    r.rangeStart = j.Number("range-start");
    r.rangeEnd = j.Number("range-end", 100);
    r.unitText = j.Str("unit");
    r.falling = j.Bool("falling");
    const std::string unitKey = j.Str("reading-unit");
    // Unknown or missing reading units fall back to mA.
    r.unit = unitKey == "percent" ? Unit::kPercent : unitKey == "process" ? Unit::kProcess : Unit::kMa;
    r.tolerance = j.Number("tolerance-percent-of-span", 0.1);
    r.percents.clear();
    // Point percents are taken as stored. A list longer than kMaxPoints leaves the record with no
    // points rather than failing.
    if (const Json* p = j.Get("points"); p && p->type == Json::kArray && p->items.size() <= kMaxPoints)
        for (const Json& v : p->items)
            r.percents.push_back(v.n);
    r.incomplete = j.Bool("incomplete");
    r.note = j.Str("note");
    // Either run failing to parse fails the whole load.
    if (!RunFromJson(j.Get("as-found"), r, r.asFound) || !RunFromJson(j.Get("as-left"), r, r.asLeft))
        return false;
    *this = std::move(r);
    return true;
}

std::string CLoopRecord::ResultText(const CServices& services, Result result)
{
    return services.LoadResString(result == Result::kPass ? IDS_PASS
            : result == Result::kFail                     ? IDS_FAIL
                                                          : IDS_INCOMPLETE);
}

// The column names are fixed German headers. Fields holding ';', '"' or a newline are quoted, with
// inner quotes doubled; numbers and the time are written unquoted. Absent runs are skipped. Unread
// points leave the reading and error cells empty and show the incomplete text as their result.
std::string CLoopRecord::ToCsv(const CServices& services) const
{
    // Percent readings use a resource text as the unit name; process readings use unitText.
    const std::string unitName = unit == Unit::kMa ? "mA"
        : unit == Unit::kPercent                   ? services.LoadResString(IDS_UNIT_PERCENT)
                                                   : unitText;
    std::string out
        = "Lauf;Zeit;Punkt_%;Soll_mA;Sollwert;Ablesung;Einheit;Fehler_uA;Fehler_%Spanne;Ergebnis\n";
    const auto quote = [](const std::string& s) {
        if (s.find_first_of(";\"\n") == std::string::npos)
            return s;
        std::string q = "\"";
        for (char c : s)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    const struct {
        const Run& run;
        unsigned name;
    } runs[] = { { asFound, IDS_AS_FOUND }, { asLeft, IDS_AS_LEFT } };
    for (const auto& r : runs) {
        if (!r.run.present)
            continue;
        for (const Point& p : r.run.points) {
            out += quote(services.LoadResString(r.name)) + ";" + r.run.time + ";" + Num(p.percent, 1) + ";"
                + Num(p.expectedMa, 3) + ";" + Num(ExpectedReading(p), 3) + ";"
                + (p.read ? Num(p.reading) : std::string()) + ";" + quote(unitName) + ";"
                + (p.read ? Num(p.errorUa, 1) : std::string()) + ";"
                + (p.read ? Num(p.errorPercent, 3) : std::string()) + ";"
                + quote(p.read ? ResultText(services, p.pass ? Result::kPass : Result::kFail)
                               : ResultText(services, Result::kIncomplete))
                + "\n";
        }
    }
    return out;
}
