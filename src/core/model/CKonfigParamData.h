#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/COrvaObj.h"
#include "model/TransmitterWords.h"

class CReferenz;
class CTempConverter;

// The transmitter's 128-byte configuration block, device words 0 to 63. Every
// user setting of a setup lives here; the input, output, device data and tag
// number objects are views on it.
//
// Setters return false when they refuse a value. The Ddx... forms are what a
// dialog calls when it takes over its controls: on refusal they also fill
// message with the text to show (exclamation icon) before the control keeps
// the focus.
class CKonfigParamData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr uint16_t kSize = 128;
    static constexpr int kTableWords = 40;
    static constexpr int kFilterCount = 28;
    using Block = std::array<uint8_t, kSize>;
    using Table = std::array<uint16_t, kTableWords>;

    // Block offsets, through the transmitter's word map.
    enum : std::size_t {
        kOffFlags = tw::ByteOf(tw::kWordStatus), // low byte of word 0
        kOffType = kOffFlags + 1, // high byte of word 0
        kOffFrontEnd = tw::ByteOf(tw::kWordFrontEnd),
        kOffInputStart = tw::ByteOf(tw::kLongInputStart),
        kOffInputEnd = tw::ByteOf(tw::kLongInputEnd),
        kOffColdJunction = tw::ByteOf(tw::kWordColdJunction),
        kOffLead = tw::ByteOf(tw::kWordLeadFilter),
        kOffFilter = kOffLead + 1,
        kOffRef1 = tw::ByteOf(tw::kWordResistanceRef),
        kOffRef1High = tw::ByteOf(tw::kWordTrim),
        kOffRef2 = tw::ByteOf(tw::kLongVoltageRef),
        kOffRef3 = tw::ByteOf(tw::kWordOutputLow),
        kOffRef4 = tw::ByteOf(tw::kWordOutputHigh),
        kOffOffset = tw::ByteOf(tw::kWordOffset),
        kOffDevConfig = tw::ByteOf(tw::kWordDeviceCode),
        kOffRangeStart = tw::ByteOf(tw::kWordRangeStart),
        kOffRangeEnd = tw::ByteOf(tw::kWordRangeEnd),
        kOffTable = tw::ByteOf(tw::kWordTable),
        kOffTag = tw::ByteOf(tw::kWordTag),
        kTagLength = 10,
    };

    static const Block& DefaultBlock();

    CKonfigParamData();
    // Stores the block after the version reference; with "HEXDUMP_AKTIV" set
    // the block is also dumped to a ".BIN" file beside the archive's file.
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return kSize; }
    void SetDefaults() override;

    const Block& GetBlock() const { return m_block; }
    Block& GetBlock() { return m_block; }

    // The bits the input view and the output view own as undo units: what
    // their dialog sets plus what the setup computation derives from it, so
    // that undoing a step brings back every byte the step changed.
    static const Block& InputFieldMask();
    static const Block& OutputFieldMask();
    // Copies the bits set in mask from src, leaving every other bit.
    void CopyFields(const CKonfigParamData& src, const Block& mask);

    // A one-bit field by its key in the field table (0 or 1); the accessors
    // of the flags below are these.
    int GetFlag(const char* key) const;
    bool SetFlag(const char* key, int value);
    bool DdxSetFlag(const CServices& s, const char* key, int value, std::string& message);

    // Flags byte.
    bool IsResistanceInput() const;
    bool SetInputClass(int kind);
    bool IsExternalColdJunction() const;
    bool SetExternalColdJunction(int ext);
    int GetConnection() const;
    bool SetConnection(int index);
    bool IsLowRange() const;
    bool SetLowRange(int low);
    int GetOutputOption() const;
    bool SetOutputOption(int option);
    bool IsFallingOutput() const;
    bool SetFallingOutput(int falling);
    int GetDeviceFlag4() const;
    bool SetDeviceFlag4(int flag);
    int GetDeviceFlag7() const;
    bool SetDeviceFlag7(int flag);

    // Type byte.
    int GetSensorIndex() const;
    bool SetSensorIndex(int index);
    bool IsCustomerLinearization() const;
    bool IsFahrenheit() const;
    bool SetFahrenheit(int f);
    int GetDeviceFlag5() const;
    bool SetDeviceFlag5(int flag);
    bool IsSetupLocked() const;
    bool SetSetupLocked(int locked);
    bool IsCalibrationLocked() const;
    bool SetCalibrationLocked(int locked);

    // Measuring range and offset in degrees (Fahrenheit when inF).
    double GetRangeStart(bool inF = false) const;
    bool SetRangeStart(double value, bool inF = false);
    double GetRangeEnd(bool inF = false) const;
    bool SetRangeEnd(double value, bool inF = false);
    double GetOffset(bool inF = false) const;
    bool SetOffset(double value, bool inF = false);
    float GetOffsetLowerLimit() const { return m_fOffsetLower; }
    float GetOffsetUpperLimit() const { return m_fOffsetUpper; }

    double GetLeadResistance() const;
    bool SetLeadResistance(double ohm);

    int GetFilterIndex() const;
    bool SetFilterIndex(int index);
    std::string GetFilterText() const;
    double GetFilterTime() const;
    bool SetFilterTime(double t);

    double GetColdJunctionVoltage() const;
    bool SetColdJunctionVoltage(double mv);
    double GetColdJunctionTemperature(bool inF, const CTempConverter* lin) const;
    bool SetColdJunctionTemperature(double t, bool inF, const CTempConverter* lin);

    bool SetInputRange(double start, double end);
    int32_t GetInputRangeStart() const;
    int32_t GetInputRangeEnd() const;
    void UpdateFrontEnd();
    Table GetTable() const;
    void SetTable(const Table& table);
    void CopyReference(const CReferenz& ref);

    // Tag number as UTF-8 text without trailing blanks.
    std::string GetTagNumber() const;
    bool SetTagNumber(const std::string& text);

    // Limit text of a sensor of the given class, e.g. "\"Pt100 DIN\": -200...850 °C".
    static std::string GetLimitText(
        const CServices& services, int index, bool inResistance, bool inF = false);
    // Limit text of the current sensor.
    std::string GetLimitText(const CServices& services, bool inF = false) const;
    // Limits of a sensor in degrees Celsius; false (and 0, 0) outside the table.
    static bool GetSensorLimits(int index, bool inResistance, float& lower, float& upper);
    // The sensors offered for selection: text id and sensor index, in index order.
    struct Choice {
        unsigned text;
        int index;
    };
    static std::vector<Choice> GetSelectionList(bool inResistance);
    static uint8_t FilterByte(int index);
    static const char* FilterText(int index);

    bool DdxSetInputClass(const CServices& s, int kind, std::string& message);
    bool DdxSetExternalColdJunction(const CServices& s, int ext, std::string& message);
    bool DdxSetSensorIndex(const CServices& s, int index, std::string& message);
    bool DdxSetConnection(const CServices& s, int index, std::string& message);
    bool DdxSetLowRange(const CServices& s, int low, std::string& message);
    bool DdxSetFahrenheit(const CServices& s, int f, std::string& message);
    bool DdxSetOutputOption(const CServices& s, int option, std::string& message);
    bool DdxSetFallingOutput(const CServices& s, int falling, std::string& message);
    bool DdxSetSetupLocked(const CServices& s, int locked, std::string& message);
    bool DdxSetCalibrationLocked(const CServices& s, int locked, std::string& message);
    bool DdxSetRangeStart(const CServices& s, double value, bool inF, std::string& message);
    bool DdxSetRangeEnd(const CServices& s, double value, bool inF, std::string& message);
    bool DdxSetOffset(const CServices& s, double value, bool inF, std::string& message);
    bool DdxSetLeadResistance(const CServices& s, double ohm, std::string& message);
    bool DdxSetFilterIndex(const CServices& s, int index, std::string& message);
    bool DdxSetFilterTime(const CServices& s, double t, std::string& message);
    bool DdxSetColdJunctionTemperature(
        const CServices& s, double t, bool inF, const CTempConverter* lin, std::string& message);
    bool DdxSetTagNumber(const CServices& s, const std::string& text, std::string& message);

private:
    // The one refusal path: ok, or message is the refusal text of the row
    // key followed by what limits adds (only looked up on refusal).
    bool Refused(const CServices& s, const char* key, bool ok, std::string& message,
        const std::function<std::string()>& limits = {});
    uint16_t Word(std::size_t off) const;
    void SetWordAt(std::size_t off, uint16_t v);
    int32_t Long(std::size_t off) const;
    void SetLongAt(std::size_t off, int32_t v);
    bool SetFlagBit(std::size_t off, int bit, int value);
    bool StoreTenths(std::size_t off, double value);
    double GetTenths(std::size_t off, bool inF) const;
    bool SetRangeAt(std::size_t off, double value, bool inF);

    std::string m_strText;
    float m_fOffsetLower = 0;
    float m_fOffsetUpper = 0;
    Block m_block {};
};
