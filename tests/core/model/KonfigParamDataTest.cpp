/*
 * Tests CKonfigParamData, which keeps the device setup as a byte block behind typed getters and
 * setters. Each setter either stores a converted value and returns true or refuses and returns
 * false, and the tests read the block directly, through WordAt or by index, to see exactly which
 * bytes changed. The check flag and the input class steer the setters: the sensor index is written
 * only while checking is on, and the range and offset limits depend on the chosen sensor. The cold
 * junction tests pass a CTempConverter, here a linear type K converter, or nullptr for the
 * customer table.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ModelTestEnv.h"
#include "model/CKonfigParamData.h"
#include "model/CTempConverter.h"

namespace {

// Reads a little-endian signed 16-bit word at off; bytes 0x18, 0xFC give 0xFC18, which is -1000.
int16_t WordAt(const CKonfigParamData& k, std::size_t off)
{
    return static_cast<int16_t>(k.GetBlock()[off] | (k.GetBlock()[off + 1] << 8));
}

// Type K around 0 degC: 0.04 mV per degree.
struct LinearK : CTempConverter {
    // 1 mV reads as 25 degC, and 25 degC converts back to 1 mV.
    double ValueToTemperature(double mv) const override { return mv / 0.04; }
    double TemperatureToValue(double c) const override { return c * 0.04; }
};

} // namespace

TEST(KonfigParamData, NewBlockReadsTheDefaultSetup)
{
    CKonfigParamData k;
    EXPECT_TRUE(k.IsResistanceInput());
    EXPECT_EQ(k.GetConnection(), 0);
    EXPECT_EQ(k.GetSensorIndex(), 0);
    EXPECT_FALSE(k.IsFahrenheit());
    EXPECT_DOUBLE_EQ(k.GetRangeStart(), 0.0);
    EXPECT_DOUBLE_EQ(k.GetRangeEnd(), 100.0);
    EXPECT_DOUBLE_EQ(k.GetOffset(), 0.0);
    EXPECT_EQ(k.GetFilterIndex(), 1);
    EXPECT_EQ(k.GetFilterText(), "0.1");
    EXPECT_EQ(k.GetTagNumber(), "??");
    EXPECT_EQ(k.GetOutputOption(), 0);
    EXPECT_FALSE(k.IsFallingOutput());
    EXPECT_EQ(k.GetBlock()[32], 0x01);
    EXPECT_EQ(k.GetBlock()[33], 0x80);
    EXPECT_EQ(k.GetInputRangeStart(), 99511);
    EXPECT_EQ(k.GetInputRangeEnd(), 139690);
}

TEST(KonfigParamData, RangeAndOffsetSetters)
{
    struct Case {
        const char* what;
        int check;
        int inputClass; // 1 resistance (Pt100 DIN), 0 thermocouple
        int sensor;
        bool offset;
        double value;
        bool inF;
        bool accepted;
        int16_t word;
    };
    // Words hold tenths of a degree Celsius, rounded to the nearest tenth with halves going up:
    // -12.77 gives -128, 0.35 gives 4, -299.95 gives -2999, and 212 degF is 100 degC or 1000; an
    // 18 degF offset is a 10 degC difference or 100. 4000 degC would need 40000, beyond an int16
    // word, so it is refused even unchecked.
    const Case cases[] = {
        { "unchecked far below", 0, 1, 0, false, -300, false, true, -3000 },
        { "checked below Pt100", 1, 1, 0, false, -300, false, false, 0 },
        { "checked at upper limit", 1, 1, 0, false, 850.01, false, true, 8500 },
        { "negative rounds half up", 0, 1, 0, false, -12.77, false, true, -128 },
        { "half-way tenth rounds up", 1, 1, 0, false, 0.35, false, true, 4 },
        { "negative half-way tenth rounds up", 0, 1, 0, false, -299.95, false, true, -2999 },
        { "Fahrenheit entry", 1, 1, 0, false, 212, true, true, 1000 },
        { "beyond the word", 0, 1, 0, false, 4000, false, false, 0 },
        { "not a number", 0, 1, 0, false, NAN, false, false, 0 },
        { "type S lower limit", 1, 0, 7, false, -50, false, true, -500 },
        { "type S below", 1, 0, 7, false, -50.1, false, false, 0 },
        { "offset inside Pt100 margin", 1, 1, 0, true, 902.5, false, true, 9025 },
        { "offset beyond Pt100 margin", 1, 1, 0, true, 902.6, false, false, 0 },
        { "offset Fahrenheit is a difference", 1, 1, 0, true, 18, true, true, 100 },
        { "offset not below -273", 1, 0, 13, true, -273.1, false, false, 0 },
        { "offset unchecked", 0, 1, 0, true, -1000, false, true, -10000 },
        { "offset half-way tenth rounds up", 1, 1, 0, true, 1.15, false, true, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKonfigParamData k;
        k.SetInputClass(c.inputClass);
        k.SetCheckFlag(1);
        // Checking is switched on first because an unchecked SetSensorIndex leaves the sensor byte
        // alone; the case's own check flag then governs the range or offset setter.
        ASSERT_TRUE(k.SetSensorIndex(c.sensor));
        k.SetCheckFlag(c.check);
        bool ok = c.offset ? k.SetOffset(c.value, c.inF) : k.SetRangeStart(c.value, c.inF);
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(
            WordAt(k, c.offset ? CKonfigParamData::kOffOffset : CKonfigParamData::kOffRangeStart), c.word);
        if (!c.offset) {
            EXPECT_EQ(k.SetRangeEnd(c.value, c.inF), c.accepted);
            // A refused range end leaves the default end word, 1000 for 100.0 degC.
            EXPECT_EQ(WordAt(k, CKonfigParamData::kOffRangeEnd), c.accepted ? c.word : 1000);
        }
    }
}

TEST(KonfigParamData, OffsetLimitsAndMessages)
{
    ModelTestEnv env;
    CKonfigParamData k;
    k.SetCheckFlag(1);
    std::string message;
    EXPECT_FALSE(k.DdxSetOffset(env.services, 1000, false, message));
    EXPECT_FLOAT_EQ(k.GetOffsetLowerLimit(), -252.511f);
    EXPECT_FLOAT_EQ(k.GetOffsetUpperLimit(), 902.511f);
    // The offset range for Pt100 DIN is kept to three decimals and shown with two, joined to text
    // 21784.
    EXPECT_EQ(message, "<21784>-252.51 ... 902.51 °C");
    EXPECT_FALSE(k.DdxSetRangeEnd(env.services, 900, false, message));
    EXPECT_EQ(message, "<21783>\"Pt100 DIN\": -200...850 °C");
    EXPECT_FALSE(k.DdxSetRangeStart(env.services, -400, true, message));
    EXPECT_EQ(message, "<21782>\"Pt100\": -328...1562 °F");
    // The Ddx setters only fill message and show nothing through the interaction.
    EXPECT_TRUE(env.ui.Messages().empty());
}

TEST(KonfigParamData, FilterTimeReproducesEveryTableByte)
{
    CKonfigParamData k;
    for (int i = 0; i < CKonfigParamData::kFilterCount; ++i) {
        ASSERT_TRUE(k.SetFilterIndex(i));
        uint8_t byte = k.GetBlock()[CKonfigParamData::kOffFilter];
        // Writing back the time read for each index must select the same table entry, byte for
        // byte.
        ASSERT_TRUE(k.SetFilterTime(k.GetFilterTime())) << i;
        EXPECT_EQ(k.GetBlock()[CKonfigParamData::kOffFilter], byte) << i;
        EXPECT_EQ(k.GetFilterIndex(), i);
        EXPECT_EQ(k.GetFilterText(), CKonfigParamData::FilterText(i));
    }
    EXPECT_FALSE(k.SetFilterIndex(28));
    // Index 28, 125.3 and a negative time are refused; a time of 0 is accepted and stores 255.
    EXPECT_FALSE(k.SetFilterTime(125.3));
    EXPECT_FALSE(k.SetFilterTime(-0.001));
    EXPECT_TRUE(k.SetFilterTime(0));
    EXPECT_EQ(k.GetBlock()[CKonfigParamData::kOffFilter], 255);
}

TEST(KonfigParamData, LeadResistance)
{
    CKonfigParamData k;
    EXPECT_TRUE(k.SetLeadResistance(12.34));
    EXPECT_EQ(k.GetBlock()[CKonfigParamData::kOffLead], 123);
    EXPECT_TRUE(k.SetLeadResistance(22));
    EXPECT_EQ(k.GetBlock()[CKonfigParamData::kOffLead], 220);
    EXPECT_FALSE(k.SetLeadResistance(22.1));
    // Accepted values are stored in tenths, 12.34 as 123 and 22 as 220; each refusal, 22.1 or
    // -0.1, clears the byte to 0 instead of keeping the previous value.
    EXPECT_EQ(k.GetBlock()[CKonfigParamData::kOffLead], 0);
    EXPECT_TRUE(k.SetLeadResistance(5));
    EXPECT_FALSE(k.SetLeadResistance(-0.1));
    EXPECT_EQ(k.GetBlock()[CKonfigParamData::kOffLead], 0);
}

TEST(KonfigParamData, ColdJunctionWord)
{
    LinearK lin;
    // Builds a thermocouple block with the given sensor and cold junction mode; checking is on so
    // the sensor index is written.
    auto thermocouple = [](int sensor, bool external) {
        CKonfigParamData k;
        k.SetInputClass(0);
        k.SetCheckFlag(1);
        k.SetSensorIndex(sensor);
        k.SetExternalColdJunction(external);
        return k.GetBlock();
    };
    {
        CKonfigParamData k;
        k.GetBlock() = thermocouple(4, false);
        EXPECT_TRUE(k.SetColdJunctionVoltage(0));
        // Sensor 4 with the internal junction stores 1059 for 0 mV, which still reads back as 0 mV
        // and 32 degF.
        EXPECT_EQ(WordAt(k, 14), 1059);
        EXPECT_DOUBLE_EQ(k.GetColdJunctionVoltage(), 0.0);
        EXPECT_DOUBLE_EQ(k.GetColdJunctionTemperature(true, &lin), 32.0);
    }
    {
        CKonfigParamData k;
        k.GetBlock() = thermocouple(4, true);
        EXPECT_TRUE(k.SetColdJunctionVoltage(40.0));
        // 40 mV stores 32767, the largest int16 word, while a negative voltage is refused.
        EXPECT_EQ(WordAt(k, 14), 32767);
        EXPECT_FALSE(k.SetColdJunctionVoltage(-40.0));
        EXPECT_TRUE(k.SetColdJunctionTemperature(25, false, &lin));
        // 25 degC becomes 1 mV through LinearK and is stored as 1000; 77 degF is the same 25 degC
        // and stores the same word.
        EXPECT_EQ(WordAt(k, 14), 1000);
        EXPECT_NEAR(k.GetColdJunctionTemperature(false, &lin), 25.0, 1e-9);
        EXPECT_FALSE(k.SetColdJunctionTemperature(80.01, false, &lin));
        EXPECT_FALSE(k.SetColdJunctionTemperature(-0.5, false, &lin));
        // 80.01 and -0.5 degC are refused and, unlike a refused lead resistance, leave the stored
        // word as it was.
        EXPECT_EQ(WordAt(k, 14), 1000);
        EXPECT_TRUE(k.SetColdJunctionTemperature(77, true, &lin)); // 25 degC
        EXPECT_EQ(WordAt(k, 14), 1000);
    }
    {
        // Customer table (code 0xF) with the internal cold junction.
        CKonfigParamData k;
        k.GetBlock() = thermocouple(13, false);
        ASSERT_TRUE(k.IsCustomerLinearization());
        // The customer table works without a converter: 10 degC stores 4690, and reading back
        // gives 4690 * 0.0001 * 21.321.
        EXPECT_TRUE(k.SetColdJunctionTemperature(10, false, nullptr));
        EXPECT_EQ(WordAt(k, 14), 4690);
        EXPECT_NEAR(k.GetColdJunctionTemperature(false, nullptr), 4690 * 0.0001 * 21.321, 1e-9);
    }
    {
        // Type codes without a constant store 0 and fail.
        CKonfigParamData k;
        k.GetBlock() = thermocouple(0, false);
        // Writes type code 13 straight into byte 1, past SetSensorIndex.
        k.GetBlock()[1] = 13;
        EXPECT_FALSE(k.SetColdJunctionVoltage(0));
        EXPECT_EQ(WordAt(k, 14), 0);
    }
    {
        CKonfigParamData k;
        k.GetBlock()[14] = 7;
        EXPECT_TRUE(k.SetColdJunctionTemperature(20, false, &lin));
        // A new block is a resistance input; there the setter succeeds and clears the 7 that byte
        // 14 held.
        EXPECT_EQ(WordAt(k, 14), 0);
    }
}

TEST(KonfigParamData, SensorIndexFollowsCheckFlagAndInputClass)
{
    CKonfigParamData k;
    EXPECT_TRUE(k.SetSensorIndex(3));
    EXPECT_EQ(k.GetSensorIndex(), 0); // unchecked: byte left as it is
    k.SetCheckFlag(1);
    k.GetBlock()[1] = 0xC0;
    // With checking on, the low four bits take the index while the upper bits 0xC0 stay.
    EXPECT_TRUE(k.SetSensorIndex(7));
    EXPECT_EQ(k.GetBlock()[1], 0xCF);
    EXPECT_EQ(k.GetSensorIndex(), 7);
    EXPECT_FALSE(k.SetSensorIndex(8));
    EXPECT_EQ(k.GetBlock()[1], 0xCF);
    k.SetInputClass(0);
    // For thermocouples the code 0xF left in the low bits reads as index 13, the customer table;
    // index 14 is refused.
    EXPECT_EQ(k.GetSensorIndex(), 13);
    EXPECT_TRUE(k.SetSensorIndex(12));
    EXPECT_FALSE(k.SetSensorIndex(14));
    EXPECT_EQ(k.GetBlock()[1] & 0x0F, 12);
    EXPECT_EQ(k.GetConnection(), 0);
    EXPECT_TRUE(k.SetConnection(5)); // thermocouple: accepted, no change
    k.SetInputClass(1);
    EXPECT_TRUE(k.SetConnection(2));
    // Connection 2 sets both low bits of byte 0, and 3 is refused for resistance inputs.
    EXPECT_EQ(k.GetBlock()[0] & 3, 3);
    EXPECT_FALSE(k.SetConnection(3));
    k.UpdateFrontEnd();
    // After UpdateFrontEnd, byte 3 must read 0x44 for this setup.
    EXPECT_EQ(k.GetBlock()[3], 0x44);
}

TEST(KonfigParamData, TagNumberCountsWindows1252Characters)
{
    struct Case {
        std::string text;
        bool accepted;
        std::string stored;
    };
    const Case cases[] = {
        { "AB", true, "AB        " },
        { "0123456789", true, "0123456789" },
        { "01234567890", false, "??        " },
        { "ÄÖÜäöüß€µ°", true, "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x80\xB5\xB0" },
        { "ÄÖÜäöüß€µ°x", false, "??        " },
        { "", false, "??        " },
        { "   ", false, "??        " },
        { "TT日本", false, "??        " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CKonfigParamData k;
        EXPECT_EQ(k.SetTagNumber(c.text), c.accepted);
        std::string raw(reinterpret_cast<const char*>(&k.GetBlock()[118]), 10);
        EXPECT_EQ(raw, c.stored);
        if (c.accepted) {
            EXPECT_EQ(k.GetTagNumber(), c.text);
        }
    }
}

TEST(KonfigParamData, FlagSettersAcceptOnlyZeroAndOne)
{
    CKonfigParamData k;
    EXPECT_FALSE(k.SetFahrenheit(2));
    EXPECT_TRUE(k.SetFahrenheit(1));
    EXPECT_TRUE(k.SetFallingOutput(1));
    EXPECT_TRUE(k.SetOutputOption(1));
    // Each flag setter takes only 0 or 1; the three accepted settings give byte 0 the value 0x65,
    // and the two locks give byte 1 the value 0xD0.
    EXPECT_EQ(k.GetBlock()[0], 0x65);
    EXPECT_FALSE(k.SetInputClass(2));
    EXPECT_FALSE(k.SetDeviceFlag7(3));
    EXPECT_TRUE(k.SetSetupLocked(1));
    EXPECT_TRUE(k.SetCalibrationLocked(1));
    EXPECT_EQ(k.GetBlock()[1], 0xD0);
}
