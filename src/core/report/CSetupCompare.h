#pragma once

#include <string>
#include <vector>

class OrSetup_482_Doc;
struct CServices;

// One field that differs between two setups, in the words of the setup view.
struct SetupDifference {
    std::string section; // title of the section ("Eingang")
    std::string field; // label without colon ("Messbereich")
    std::string left; // value in the first setup
    std::string right; // value in the second setup
};

// Compares two setups field by field as the setup view shows them: input,
// output, device data and tag number by their labelled lines, the customer
// table point by point. File information and comment are not compared (they
// describe the file, a transmitter does not hold them). A field one side
// lacks shows text 25102 ("(nicht vorhanden)") there.
class CSetupCompare {
public:
    explicit CSetupCompare(CServices& services);

    std::vector<SetupDifference> Compare(OrSetup_482_Doc& left, OrSetup_482_Doc& right) const;

    // Plain text: one tab-separated line per difference (section, field,
    // left, right), or text 25100 ("keine Unterschiede").
    std::string ToText(const std::vector<SetupDifference>& differences) const;
    // JSON: {"equal": bool, "differences": [{"section", "field", "left", "right"}]}.
    static std::string ToJson(
        const std::vector<SetupDifference>& differences, const std::string& left, const std::string& right);

    struct Field {
        std::string section;
        std::string name;
        std::string value;
    };
    // Every compared field of a setup, in the order of the setup view.
    std::vector<Field> Fields(OrSetup_482_Doc& doc) const;

private:
    CServices& m_services;
};
