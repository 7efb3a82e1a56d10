#pragma once

#include <map>
#include <string>
#include <vector>

#include "calc/CKundLinTabelle.h"
#include "calc/CallendarVanDusen.h"

class CtlApp;
class OrSetup_482_Doc;

// "set FILE key=value ... [-o OUT]": every key goes through the dialog that
// owns it (file information, tag number, output, input, customer table), with
// the dialog's checks and the recomputation that follows its OK. The file is
// written only when every dialog accepted.
class SetCommand {
public:
    explicit SetCommand(CtlApp& app);
    int Run();

    // A value of a field row's kind, as set parses it.
    struct Value {
        int choice = 0;
        double number = 0;
        long long index = -1;
    };

private:
    struct Point {
        int row;
        std::string value;
        std::string temperature;
    };

    bool Parse(std::string& error);
    bool ParseCoefficients(const std::string& value, std::string& error);
    bool FileInfo(OrSetup_482_Doc& doc);
    bool TagNumber(OrSetup_482_Doc& doc);
    bool Output(OrSetup_482_Doc& doc);
    bool Input(OrSetup_482_Doc& doc);
    bool CustomerTable(OrSetup_482_Doc& doc);
    bool Has(const char* key) const { return m_values.count(key) != 0; }
    // The value given for a field row's key.
    bool Given(const char* key, Value& value) const;
    // Shows a refusal as the dialog would.
    void Refuse(const std::string& message);

    CtlApp& m_app;
    std::map<std::string, std::string> m_values;
    std::vector<Point> m_points;
    CallendarVanDusen m_cvd;
    int m_cvdPoints = CKundLinTabelle::kRows;
    bool m_bComputeFailed = false;
    bool m_bSensorTableFailed = false;
    bool m_bFileFailed = false;
};
