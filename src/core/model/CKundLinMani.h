#pragma once

#include <string>

#include "model/COrvaObj.h"

class CKonfigParamData;
class CKundLinData;

// The customer table as the editor and the printout see it: temperatures in
// the display unit (Fahrenheit when the configuration's unit bit is set) and
// range checks. Reaches the table and the configuration through its classes;
// copying it copies both.
class CKundLinMani : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CKundLinMani();
    std::string GetDisplayName(const CServices& services) const override;
    // The table only; the configuration (sensor, unit, output) stays the
    // target's own. Assign, for undo, copies both.
    bool CopySection(const COrvaObj& other) override;

    CKundLinData* GetKundLin() const;
    CKonfigParamData* GetKonfigParam() const;

    double GetValue(int i) const;
    bool SetValue(double v, int i);
    double GetTemperature(int i) const;
    bool SetTemperature(double t, int i);
    double GetTableStart() const;
    double GetTableEnd() const;
    bool SetTableStart(double t);
    bool SetTableEnd(double t);

    // Validating forms; row is 1-based in the messages.
    bool DdxSetValue(const CServices& s, double v, int i, std::string& message);
    bool DdxSetTemperature(const CServices& s, double t, int i, std::string& message);
    bool DdxSetTableStart(const CServices& s, double t, std::string& message);
    bool DdxSetTableEnd(const CServices& s, double t, std::string& message);

    // Temperatures are shown in degF.
    bool InFahrenheit() const;

    // The conversions between the stored degC and the display unit degF.
    static double ToFahrenheit(double c);
    static double ToCelsius(double f);
};
