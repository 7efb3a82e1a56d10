/*
 * Builds the loop check certificate as report items: a header section, an as-found and an as-left
 * section and an overall section. Each section is a CLoopSection whose filler lambda reads the
 * record when the item is built. LayoutReport marks every item unbuilt so each layout refills them
 * from the current record; page breaks and drawing go to the item list, and GetFooter fills the
 * page footer from the same record.
 */
#include "report/CLoopReport.h"

#include <cstdio>
#include <functional>

#include "base/Brand.h"
#include "base/Services.h"
#include "report/COrvaDrawObj.h"
#include "report/CRepCanvas.h"
#include "report/CTabAtom.h"

namespace {

enum : unsigned {
    IDS_AS_FOUND = 26364,
    IDS_AS_LEFT = 26365,
    IDS_TITLE = 26373,
    IDS_TAG = 26374,
    IDS_DEVICE = 26375,
    IDS_SENSOR = 26376,
    IDS_RANGE = 26377,
    IDS_OUTPUT = 26378,
    IDS_RISING = 26379,
    IDS_FALLING = 26380,
    IDS_SETUP = 26381,
    IDS_HASH = 26382,
    IDS_TECHNICIAN = 26383,
    IDS_METER = 26384,
    IDS_AMBIENT = 26385,
    IDS_TOLERANCE = 26386,
    IDS_READING_UNIT = 26387,
    IDS_PERCENT = 26388,
    IDS_PROCESS = 26389,
    IDS_COL_POINT = 26390,
    IDS_COL_EXPECTED_MA = 26391,
    IDS_COL_EXPECTED = 26392,
    IDS_COL_READING = 26393,
    IDS_COL_ERROR_UA = 26394,
    IDS_COL_ERROR_PCT = 26395,
    IDS_COL_RESULT = 26396,
    IDS_RUN_RESULT = 26397,
    IDS_OVERALL = 26398,
    IDS_SIGNATURE = 26399,
    IDS_DATE = 26400,
    IDS_METER_SERIAL = 26401,
    IDS_METER_DUE = 26402,
    IDS_NOT_RUN = 26403,
    IDS_CODE = 26404,
    IDS_TOLERANCE_OF_SPAN = 26405,
    IDS_UA = 26406,
    IDS_MA = 21861,
};

// Two tab stops in character widths: the label starts at 3 and the value at 30.
const std::vector<int> kTabs { 3, 30 };

// Formats with a fixed count of decimals, e.g. Fixed(2.5, 3) is "2.500".
std::string Fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A section of the certificate: a title and the lines its filler adds.
class CLoopSection : public COrvaDrawObj {
public:
    // The title is fixed when the section is made; only the content is refilled at each build.
    CLoopSection(std::string title, std::function<void(COrvaDrawObj&)> fill)
        : m_title(std::move(title))
        , m_fill(std::move(fill))
    {
    }
    std::string GetTitleText() const override { return m_title; }

protected:
    void FillContent() override { m_fill(*this); }

private:
    std::string m_title;
    std::function<void(COrvaDrawObj&)> m_fill;
};

} // namespace

CLoopReport::CLoopReport(const CServices& services, const CLoopRecord& record)
    : m_services(services)
    , m_record(record)
{
    Build();
}

CLoopReport::~CLoopReport() = default;

void CLoopReport::Build()
{
    // The fillers read the record at every layout, so the sheet follows the run.
    const CServices* sp = &m_services;
    const CLoopRecord* rp = &m_record;
    const auto text = [sp](unsigned id) { return sp->LoadResString(id); };
    const auto line = [text](COrvaDrawObj& o, unsigned label, const std::string& value) {
        o.AddTabbedLine("\t" + text(label) + "\t" + value, kTabs);
    };
    // The reading unit is the mA or percent text for those units, otherwise the record's own unit
    // text.
    const auto unitName = [text, rp] {
        return rp->unit == CLoopRecord::Unit::kMa     ? text(IDS_MA)
            : rp->unit == CLoopRecord::Unit::kPercent ? text(IDS_PERCENT)
                                                      : rp->unitText;
    };

    m_items.push_back(std::make_unique<CLoopSection>(text(IDS_TITLE), [=](COrvaDrawObj& o) {
        const CLoopRecord& r = *rp;
        char code[16];
        // The configuration code as four hex digits, e.g. 26 gives "0x001A".
        std::snprintf(code, sizeof code, "0x%04X", r.configCode);
        line(o, IDS_TAG, r.tag);
        line(o, IDS_DEVICE, r.deviceName + "  " + r.typeNumber + "  " + text(IDS_CODE) + " " + code);
        line(o, IDS_SENSOR, r.sensor);
        // When the record has no range text, one is made from start and end, e.g. "0.0 .. 100.0"
        // followed by the unit.
        line(o, IDS_RANGE,
            r.range.empty() ? Fixed(r.rangeStart, 1) + " .. " + Fixed(r.rangeEnd, 1) + " " + r.unitText
                            : r.range);
        line(o, IDS_OUTPUT, text(r.falling ? IDS_FALLING : IDS_RISING));
        line(o, IDS_SETUP, r.setupFile);
        line(o, IDS_HASH, r.setupHash);
        // The sheet's date is the as-left run's time when that run exists, otherwise the as-found
        // run's.
        line(o, IDS_DATE, r.asLeft.present ? r.asLeft.time : r.asFound.time);
        line(o, IDS_TECHNICIAN, r.technician);
        line(o, IDS_METER,
            r.meterMake + "  " + text(IDS_METER_SERIAL) + " " + r.meterSerial + "  " + text(IDS_METER_DUE)
                + " " + r.meterDue);
        line(o, IDS_AMBIENT, r.ambient);
        // The factor 10 turns a percentage of a span in mA into µA (divide by 100, multiply by
        // 1000).
        line(o, IDS_TOLERANCE,
            Fixed(r.tolerance, 3) + " " + text(IDS_TOLERANCE_OF_SPAN) + " ("
                + Fixed(r.tolerance * CLoopRecord::kSpanMa * 10.0, 1) + " " + text(IDS_UA) + ")");
        line(o, IDS_READING_UNIT, unitName());
        o.AddSeparator();
    }));

    // One section per run, as found first; asLeft is captured by value, so each filler keeps its
    // own run.
    for (const bool asLeft : { false, true }) {
        const unsigned title = asLeft ? IDS_AS_LEFT : IDS_AS_FOUND;
        m_items.push_back(std::make_unique<CLoopSection>(text(title) + ":", [=](COrvaDrawObj& o) {
            const CLoopRecord& r = *rp;
            const CLoopRecord::Run& run = asLeft ? r.asLeft : r.asFound;
            // A run that was never done gets a single "not run" line instead of a table.
            if (!run.present) {
                o.AddTabbedLine("\t" + text(IDS_NOT_RUN), kTabs);
                o.AddSeparator();
                return;
            }
            auto table = std::make_unique<CTabAtom>();
            table->AddColumn(text(IDS_COL_POINT), 11, kRepAlignRight);
            table->AddColumn(text(IDS_COL_EXPECTED_MA), 11, kRepAlignRight);
            table->AddColumn(text(IDS_COL_EXPECTED) + " / " + unitName(), 16, kRepAlignRight);
            table->AddColumn(text(IDS_COL_READING), 11, kRepAlignRight);
            table->AddColumn(text(IDS_COL_ERROR_UA), 13, kRepAlignRight);
            table->AddColumn(text(IDS_COL_ERROR_PCT), 12, kRepAlignRight);
            table->AddColumn(text(IDS_COL_RESULT), 19, kRepAlignCenter);
            // Every point gets a row; a point not yet read shows only its percent and expected
            // values, leaving the reading, the errors and the result blank.
            for (const auto& p : run.points)
                table->AddRow({ Fixed(p.percent, 1), Fixed(p.expectedMa, 3), Fixed(r.ExpectedReading(p), 3),
                    p.read ? Fixed(p.reading, 3) : std::string(),
                    p.read ? Fixed(p.errorUa, 1) : std::string(),
                    p.read ? Fixed(p.errorPercent, 3) : std::string(),
                    p.read ? CLoopRecord::ResultText(
                        *sp, p.pass ? CLoopRecord::Result::kPass : CLoopRecord::Result::kFail)
                           : std::string() });
            o.AddAtom(std::move(table));
            // The run's result is followed by the run's time in parentheses.
            o.AddTabbedLine("\t" + text(IDS_RUN_RESULT) + "\t"
                    + CLoopRecord::ResultText(*sp, CLoopRecord::ResultOf(run)) + "   (" + run.time + ")",
                kTabs);
            o.AddSeparator();
        }));
    }

    m_items.push_back(std::make_unique<CLoopSection>(text(IDS_OVERALL) + ":", [=](COrvaDrawObj& o) {
        const CLoopRecord& r = *rp;
        line(o, IDS_RUN_RESULT, CLoopRecord::ResultText(*sp, r.Overall()));
        if (!r.note.empty())
            o.AddTabbedLine("\t" + r.note, kTabs);
        // Two empty lines before the signature line.
        o.AddLine("");
        o.AddLine("");
        line(o, IDS_SIGNATURE, "______________________________");
    }));
    // The list gets raw pointers; m_items owns the sections.
    for (auto& item : m_items)
        m_list.Add(item.get());
}

// Without clearing the built flag a section would keep the lines of its first build.
int CLoopReport::LayoutReport(bool printing)
{
    // The record may have changed since the last layout (a reading entered).
    for (auto& item : m_items)
        item->SetBuilt(false);
    return m_list.LayoutReport(printing);
}

bool CLoopReport::AdjustPageBreak(int& pageEnd, int& extraLines)
{
    return m_list.AdjustPageBreak(pageEnd, extraLines);
}

void CLoopReport::DrawReport(CRepContext& ctx)
{
    m_list.DrawReport(ctx);
}

CRepFooter CLoopReport::GetFooter() const
{
    CRepFooter f;
    const std::string& path = m_record.setupFile;
    f.info = m_record.tag;
    f.documentTitle
        = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    f.productName = ProductTitle(false);
    // Each date is the first ten characters of that run's time, empty when the run is absent.
    f.firstDate = m_record.asFound.present ? m_record.asFound.time.substr(0, 10) : std::string();
    f.programNumber = m_record.typeNumber;
    f.secondDate = m_record.asLeft.present ? m_record.asLeft.time.substr(0, 10) : std::string();
    f.programVersion = m_record.deviceName;
    return f;
}
