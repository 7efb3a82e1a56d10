#pragma once

#include "model/CKonfigParamData.h"
#include "model/COrvaObj.h"

// Input view of a setup: sensor, connection, range, offset, unit, filter and
// cold junction, all kept in the configuration block. The undo unit of the
// input dialog: undo restores exactly the input fields and the device values
// the computation derives from them.
class CEingangData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CEingangData();
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;

    // The configuration block worked on (the document's, or the own child of a
    // free-standing copy); null when there is none.
    CKonfigParamData* GetKonfig() const;

    bool IsResistanceInput() const;
    bool SetInputClass(int kind);
    bool IsExternalColdJunction() const;
    bool SetExternalColdJunction(int ext);
    int GetSensorIndex() const;
    bool SetSensorIndex(int index);
    bool IsLowRange() const;
    bool SetLowRange(int low);
    CKonfigParamData::Table GetTable() const;
    bool SetTable(const CKonfigParamData::Table& table);
    int GetConnection() const;
    bool SetConnection(int index);
    std::string GetLimitText(const CServices& services, bool inF = false) const;
    std::string GetLimitText(const CServices& services, int index, bool inResistance, bool inF = false) const;
    double GetRangeStart(bool inF = false) const;
    bool SetRangeStart(double value, bool inF = false);
    double GetRangeEnd(bool inF = false) const;
    bool SetRangeEnd(double value, bool inF = false);
    double GetLeadResistance() const;
    bool SetLeadResistance(double ohm);
    bool IsFahrenheit() const;
    bool SetFahrenheit(int f);
    double GetFilterTime() const;
    bool SetFilterTime(double t);
    std::string GetFilterText() const;
    double GetOffset(bool inF = false) const;
    bool SetOffset(double value, bool inF = false);
    double GetColdJunctionVoltage() const;
    bool SetColdJunctionVoltage(double mv);
    double GetColdJunctionTemperature(bool inF, const CTempConverter* lin) const;
    bool IsCustomerLinearization() const;

private:
    mutable CKonfigParamData* m_pKonfig = nullptr;
};
