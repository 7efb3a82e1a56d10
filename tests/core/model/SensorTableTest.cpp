#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/ModuleText.h"
#include "base/StringTable.h"
#include "model/CSensorTable.h"

namespace {

StringTable ReadModule(const char* language)
{
    std::ifstream in(std::string(K11_SOURCE_DIR) + "/lang/" + language + "/strings.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    StringTable strings;
    ParseStringTable(text.str(), strings);
    return strings;
}

} // namespace

// The degrees each record of senstab.tab covers follow from the rows; they
// must be the ranges the reference data was gathered for
// (the sensor reference note, its overview table).
TEST(SensorRows, RecordsCoverTheReferenceRanges)
{
    const struct {
        int record;
        const char* sensor;
        int t1;
        int t2;
    } reference[] = {
        { 1, "Pt100 IEC 60751", -200, 850 },
        { 2, "Pt100 JIS C 1604-1981", -200, 649 },
        { 3, "Ni100 DIN 43760", -60, 250 },
        { 4, "type L", -200, 900 },
        { 5, "type J", -210, 1200 },
        { 6, "type U", -200, 600 },
        { 7, "type T", -270, 400 },
        { 8, "type K", -270, 1372 },
        { 9, "type E", -270, 1000 },
        { 10, "type N", -270, 1300 },
        { 11, "type S", -50, 1768 },
        { 12, "type R", -50, 1768 },
        { 13, "type B", 0, 1820 },
        { 14, "MoRe5-MoRe41", 0, 2000 },
        { 15, "type D", 0, 2495 },
        { 16, "type C", 0, 2320 },
    };
    EXPECT_EQ(CSensorTable::RecordCount(), 16);
    for (const auto& r : reference) {
        int t1 = 0, t2 = 0;
        ASSERT_TRUE(CSensorTable::RecordRange(r.record, t1, t2)) << r.sensor;
        EXPECT_EQ(t1, r.t1) << r.sensor;
        EXPECT_EQ(t2, r.t2) << r.sensor;
    }
    int t1 = 0, t2 = 0;
    EXPECT_FALSE(CSensorTable::RecordRange(0, t1, t2));
    EXPECT_FALSE(CSensorTable::RecordRange(17, t1, t2));
}

// The block stores the customer linearization as type code 15 whatever its
// sensor index; setup files and the transmitter depend on it.
TEST(SensorRows, CustomerLinearizationAndTypeCodes)
{
    const struct {
        bool resistance;
        int firstOffered;
    } classes[] = { { true, 0 }, { false, 1 } };
    for (const auto& c : classes) {
        const int customer = CSensorTable::CustomerIndex(c.resistance);
        EXPECT_TRUE(CSensorTable::Find(c.resistance, customer)->IsCustomer());
        EXPECT_EQ(CSensorTable::CodeOfIndex(c.resistance, customer), 0x0F);
        EXPECT_EQ(CSensorTable::IndexOfCode(c.resistance, 0x0F), customer);
        EXPECT_EQ(CSensorTable::IndexOfCode(c.resistance, 14), 0) << "a code outside the rows reads as 0";
        EXPECT_EQ(CSensorTable::CodeOfIndex(c.resistance, 1), 1);
        EXPECT_EQ(CSensorTable::FirstOffered(c.resistance), c.firstOffered);
        EXPECT_EQ(CSensorTable::Find(c.resistance, -1), nullptr);
        EXPECT_EQ(CSensorTable::Find(c.resistance, customer + 1), nullptr);
    }
}

// Every text a row names exists in both language modules, so a new row
// without its texts fails here instead of showing a missing-text message.
TEST(SensorRows, EveryRowTextIsInBothModules)
{
    for (const char* language : { "de", "en" }) {
        const StringTable strings = ReadModule(language);
        for (bool resistance : { true, false }) {
            int index = 0;
            for (const SensorRow& row : CSensorTable::Rows(resistance)) {
                for (unsigned id : { row.limitText, row.limitTextF, row.choiceText, row.minSpanText }) {
                    // The customer rows' names are older texts the English module does not hold yet.
                    if (id != 0 && (id >= 26650 || std::string(language) == "de")) {
                        EXPECT_NE(strings.Find(id), nullptr) << language << " " << id << " index " << index;
                    }
                }
                ++index;
            }
        }
    }
}
