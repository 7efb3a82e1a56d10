/*
 * Builds, for each of two setup documents, the block a send would write and the view's field
 * texts. It lists configuration differences only when some sent word differs. SendImage edits the
 * configuration block in place (calibration merge, cleared state bits, recomputation), reads the
 * fields, and then restores the saved block. Pair matches fields by section and name, reports the
 * unmatched ones with the absent text, and hands the matched pairs to a callback. File information
 * is added for file compares, and ToText and ToJson render the list with file-information entries
 * kept apart.
 */
#include "report/CSetupCompare.h"

#include <cstdio>
#include <map>

#include "base/Interaction.h"
#include "base/JsonText.h"
#include "base/Services.h"
#include "calc/CSetupBerechnung.h"
#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinMani.h"
#include "model/CReferenz.h"
#include "model/CSetupFieldTable.h"
#include "model/OrSetup_482_Doc.h"
#include "model/TransmitterWords.h"
#include "report/CSetupDrawObj.h"
#include "report/CSetupFields.h"

namespace {

using Block = CKonfigParamData::Block;

// Resource string ids for the texts that this file puts into difference entries.
enum : unsigned {
    IDS_NO_DIFFERENCES = 25100,
    IDS_ABSENT = 25102,
    IDS_DEVICE_VALUES = 25192,
    IDS_WORD = 25193,
    IDS_NODE = 25194,
};

// The computation of a compare asks nothing: a refusal leaves the block as
// the file holds it.
class QuietInteraction : public Interaction {
public:
    // Answers every message raised by the computation with IDOK without showing it, so Recompute
    // runs without prompting.
    int MessageBox(const std::string& /*text*/, unsigned /*type*/, unsigned /*helpId*/) override
    {
        return IDOK;
    }
};

// One view row: section title, label name and displayed text. row is the table row that can
// compare and render raw bytes; it is null when FindByLabel finds none, and then only the texts
// count.
struct Field {
    std::string section;
    std::string name;
    std::string value;
    const ConfigFieldRow* row = nullptr;
};

// A setup as a send of it would write the block, with the view's fields of that block.
struct Image {
    // block stays zeroed and customer stays false when the document has no configuration object;
    // in that case only fields is filled.
    Block block {};
    bool customer = false;
    std::vector<Field> fields;
};

// Reads a sent word little-endian: the byte at ByteOf(word) is the low half and the next byte is
// the high half. For example, bytes 0x34, 0x12 give 0x1234.
uint16_t WordOf(const Block& b, unsigned word)
{
    return static_cast<uint16_t>(
        b[tw::ByteOf(static_cast<uint8_t>(word))] | (b[tw::ByteOf(static_cast<uint8_t>(word)) + 1] << 8));
}

std::vector<Field> ViewFields(CServices& services, OrSetup_482_Doc& doc)
{
    // Walks the registered objects in order and skips those without a report section. Each
    // non-heading field is recorded under the object's display name, so the output follows the
    // view's order.
    std::vector<Field> out;
    CSetupFields fields(services, doc);
    doc.GetObjects().ForEachRegistered([&](COrvaObj& obj) {
        if (!CSetupDrawObj::HasSection(obj))
            return;
        const std::string section = obj.GetDisplayName(services);
        for (const SetupField& f : fields.Of(obj))
            if (!f.heading)
                out.push_back({ section, f.Name(), f.value, CSetupFieldTable::FindByLabel(f.labelId) });
    });
    return out;
}

// File information and comment as the view shows them (the program line
// names this program, not the file).
std::vector<Field> FileFields(CServices& services, OrSetup_482_Doc& doc)
{
    // Fixed labels 21378 to 21382 name the five header values, then label 21383 plus i names text
    // line i, and the comment uses its title as both section and name.
    const CDateiInfo& info = doc.GetDateiInfo();
    const std::string section = info.GetDisplayName(services);
    auto name = [&](unsigned id) {
        SetupField f;
        f.label = services.LoadResString(id);
        return f.Name();
    };
    std::vector<Field> out = {
        { section, name(21378), info.Get(CDateiInfo::CreationDate) },
        { section, name(21379), info.Get(CDateiInfo::TypeNumber) },
        { section, name(21380), info.Get(CDateiInfo::ChangeDate) },
        { section, name(21381), info.Get(CDateiInfo::ENumber) },
        { section, name(21382), info.Get(CDateiInfo::VersionText) },
    };
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        out.push_back({ section, name(21383 + static_cast<unsigned>(i)), info.GetTextLine(i) });
    CDateiInfoTextData& comment = doc.GetDateiInfoText();
    const std::string commentTitle = comment.GetDisplayName(services);
    out.push_back({ commentTitle, commentTitle, comment.GetText() });
    return out;
}

// What a send of doc writes: the transmitter's calibration words (from
// calibration) merged, the state bits cleared, the setup computation run.
// The transmitter's own setup (device) is taken as received. The document
// is left as it was.
Image SendImage(CServices& services, OrSetup_482_Doc& doc, const Block* calibration, bool device)
{
    // Without a configuration object there is no block to prepare, so only the view's fields are
    // returned.
    Image image;
    CKonfigParamData* konfig = doc.GetKonfig();
    if (!konfig) {
        image.fields = ViewFields(services, doc);
        return image;
    }
    // The block is changed in place below, since Recompute works on the document's own object.
    // This copy lets the last step put it back.
    const Block saved = konfig->GetBlock();
    Block& block = konfig->GetBlock();
    if (!device) {
        if (calibration) {
            CReferenz ref;
            // The calibration words become the reference values. ref2 joins two words with the
            // first as the low half, so 0x5678 followed by 0x1234 gives 0x12345678.
            ref.m_nRef1 = WordOf(*calibration, tw::kWordResistanceRef);
            ref.m_nRef2 = static_cast<uint32_t>(WordOf(*calibration, tw::kLongVoltageRef))
                | (static_cast<uint32_t>(WordOf(*calibration, tw::kLongVoltageRef + 1)) << 16);
            ref.m_nRef3 = WordOf(*calibration, tw::kWordOutputLow);
            ref.m_nRef4 = WordOf(*calibration, tw::kWordOutputHigh);
            konfig->CopyReference(ref);
        }
        // The state bits that a send clears are cleared on both paths, so a prepared file and a
        // received setup compare on the same footing.
        block[CKonfigParamData::kOffFlags] &= static_cast<uint8_t>(~tw::kBitsClearedBySend);
        QuietInteraction quiet;
        // A copy of the services that differs only in its interaction, so the computation's
        // messages go to the quiet one.
        CServices quietServices { services.profile, services.strings, quiet, services.clock,
            services.programDir };
        CSetupBerechnung::Recompute(quietServices, *konfig);
    } else {
        // The transmitter's setup is not recomputed or given calibration; only its state bits are
        // cleared.
        block[CKonfigParamData::kOffFlags] &= static_cast<uint8_t>(~tw::kBitsClearedBySend);
    }
    // Everything is read before the restore: the prepared block, the linearization choice, and the
    // fields as the view shows them for that block.
    image.block = block;
    image.customer = konfig->IsCustomerLinearization();
    image.fields = ViewFields(services, doc);
    // Puts the saved block back, so the document's configuration is unchanged after the compare.
    block = saved;
    return image;
}

// Pairs the fields of both sides by section and name; a field one side lacks
// shows text 25102 there. differs decides for a pair present on both sides.
template <typename Differs>
void Pair(const std::vector<Field>& a, const std::vector<Field>& b, const std::string& absent, bool fileInfo,
    Differs differs, std::vector<SetupDifference>& out)
{
    // Indexes b by (section, name). emplace keeps the first of duplicate keys, so a later
    // duplicate in b is never matched and is reported with the absent text on the left.
    std::map<std::pair<std::string, std::string>, std::size_t> inB;
    for (std::size_t i = 0; i < b.size(); ++i)
        inB.emplace(std::make_pair(b[i].section, b[i].name), i);
    std::vector<bool> matched(b.size(), false);
    // A field of a that is missing from b gets a's value on the left and the absent text on the
    // right. Matched b indices are marked so that the last loop reports only b's leftovers.
    for (const Field& f : a) {
        const auto it = inB.find({ f.section, f.name });
        if (it == inB.end()) {
            out.push_back({ f.section, f.name, f.value, absent, fileInfo });
            continue;
        }
        matched[it->second] = true;
        differs(f, b[it->second]);
    }
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!matched[i])
            out.push_back({ b[i].section, b[i].name, absent, b[i].value, fileInfo });
}

} // namespace

CSetupCompare::CSetupCompare(CServices& services)
    : m_services(services)
{
}

bool CSetupCompare::Equal(const std::vector<SetupDifference>& differences)
{
    // Only entries with fileInfo false reach the transmitter. An empty list, or one holding only
    // file-information entries, counts as equal.
    for (const SetupDifference& d : differences)
        if (!d.fileInfo)
            return false;
    return true;
}

std::vector<SetupDifference> CSetupCompare::Compare(
    OrSetup_482_Doc& left, OrSetup_482_Doc& right, bool device) const
{
    // Both sides are computed with the calibration of the transmitter (or,
    // between files, of the first file): a send to one transmitter.
    CKonfigParamData* calibrationSource = device ? right.GetKonfig() : left.GetKonfig();
    // The calibration is copied before either side is prepared. cal stays null when the source
    // document has no configuration object, and SendImage then skips the reference merge.
    const Block calibration = calibrationSource ? calibrationSource->GetBlock() : Block {};
    const Block* cal = calibrationSource ? &calibration : nullptr;
    const Image a = SendImage(m_services, left, cal, false);
    // In a device compare, the right side keeps its own words as received.
    const Image b = SendImage(m_services, right, cal, device);
    const std::string absent = m_services.LoadResString(IDS_ABSENT);

    std::vector<SetupDifference> out;
    bool sameWords = true;
    // Only words that a send writes count. If they all match, no configuration difference is
    // listed, even where view texts differ.
    for (unsigned w = 0; w < tw::kConfigWords; ++w)
        sameWords = sameWords && (!tw::IsSentWord(w) || WordOf(a.block, w) == WordOf(b.block, w));
    if (!sameWords) {
        // The view's fields: by their text, or by their raw bytes where the
        // texts agree.
        Pair(
            a.fields, b.fields, absent, false,
            [&](const Field& l, const Field& r) {
                // A text difference wins. When the texts agree but the row's bytes differ, both
                // raw renderings are shown instead.
                const bool bytes = l.row && l.row->Differs(a.block, b.block);
                if (l.value != r.value)
                    out.push_back({ l.section, l.name, l.value, r.value });
                else if (bytes)
                    out.push_back({ l.section, l.name, l.row->Raw(m_services, a.block),
                        l.row->Raw(m_services, b.block) });
            },
            out);
        // The linearization table as the transmitter holds it, node by node,
        // when either side uses the customer linearization.
        if (a.customer || b.customer) {
            // The section title comes from the left document's table object; without one, the node
            // entries get an empty section.
            const CKundLinMani* table
                = dynamic_cast<const CKundLinMani*>(left.FindObject(CKundLinMani::kClass));
            const std::string section = table ? table->GetDisplayName(m_services) : std::string {};
            for (unsigned i = 0; i < CKonfigParamData::kTableWords; ++i) {
                const unsigned w = tw::kWordTable + i;
                // Nodes are numbered from 1: word kWordTable + 0 is reported as node 1.
                if (WordOf(a.block, w) != WordOf(b.block, w))
                    out.push_back({ section, m_services.LoadResString(IDS_NODE) + std::to_string(i + 1),
                        std::to_string(WordOf(a.block, w)), std::to_string(WordOf(b.block, w)) });
            }
        }
        // Words no shown field explains (device values, fields the view
        // hides): named when nothing else tells the setups apart.
        if (out.empty()) {
            // Reached when sent words differ but no field or node entry named the difference. Each
            // differing sent word is listed by number with both values as four-digit hex, for
            // example 255 as 0x00FF.
            const std::string section = m_services.LoadResString(IDS_DEVICE_VALUES);
            for (unsigned w = 0; w < tw::kConfigWords; ++w) {
                if (!tw::IsSentWord(w) || WordOf(a.block, w) == WordOf(b.block, w))
                    continue;
                char hex[2][16];
                std::snprintf(hex[0], sizeof hex[0], "0x%04X", WordOf(a.block, w));
                std::snprintf(hex[1], sizeof hex[1], "0x%04X", WordOf(b.block, w));
                out.push_back(
                    { section, m_services.LoadResString(IDS_WORD) + std::to_string(w), hex[0], hex[1] });
            }
        }
    }
    // File information is compared only between files and is added whether or not the sent words
    // differ, marked fileInfo.
    if (!device)
        Pair(
            FileFields(m_services, left), FileFields(m_services, right), absent, true,
            [&](const Field& l, const Field& r) {
                if (l.value != r.value)
                    out.push_back({ l.section, l.name, l.value, r.value, true });
            },
            out);
    return out;
}

std::string CSetupCompare::ToText(const std::vector<SetupDifference>& differences) const
{
    // The no-differences line heads the text only when Equal holds, so any lines after it are file
    // information.
    std::string out
        = Equal(differences) ? m_services.LoadResString(IDS_NO_DIFFERENCES) + "\n" : std::string {};
    // Two passes put the transmitter differences first and the file-information lines after them.
    for (const bool fileInfo : { false, true })
        for (const SetupDifference& d : differences)
            if (d.fileInfo == fileInfo)
                out += d.section + "\t" + d.field + "\t" + d.left + "\t" + d.right + "\n";
    return out;
}

std::string CSetupCompare::ToJson(
    const std::vector<SetupDifference>& differences, const std::string& left, const std::string& right)
{
    // Builds one JSON array from the entries with the given fileInfo flag; each entry carries
    // section, field, left and right.
    auto list = [&](bool fileInfo) {
        JsonList out('[', 0);
        for (const SetupDifference& d : differences)
            if (d.fileInfo == fileInfo)
                out.Add(JsonObject()
                            .Str("section", d.section)
                            .Str("field", d.field)
                            .Str("left", d.left)
                            .Str("right", d.right)
                            .Text());
        return out.Text();
    };
    // equal comes from Equal, so a list with only file-information entries still reports true.
    return JsonObject()
               .Str("left", left)
               .Str("right", right)
               .Add("equal", JsonBool(Equal(differences)))
               .Add("differences", list(false))
               .Add("fileDifferences", list(true))
               .Text()
        + "\n";
}
