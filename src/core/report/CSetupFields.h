#pragma once

#include <string>
#include <vector>

class COrvaObj;
class OrSetup_482_Doc;
struct CServices;

// One line of a section of the setup view: the label as the language module
// has it (with its tabs) and the value text. A heading line has no value.
struct SetupField {
    std::string label;
    std::string value;
    bool heading = false;
    unsigned labelId = 0; // text id of the label

    // The line as the view shows it: a label ending with a tab takes its
    // value directly, every other label is followed by a tab.
    std::string Line() const;
    // The label without tabs, blanks and trailing colon ("Messbereich").
    std::string Name() const;
};

// The labelled lines of the input, output, device data and tag number
// sections, shared by the setup view, the printout and the comparison.
class CSetupFields {
public:
    CSetupFields(CServices& services, OrSetup_482_Doc& document);

    // The lines of obj's section; empty for a class without labelled lines.
    std::vector<SetupField> Of(const COrvaObj& obj) const;
    // The cold-junction text of the input section ("???" when the sensor or
    // customer table cannot be read).
    std::string ColdJunctionText(const COrvaObj& input) const;

private:
    std::vector<SetupField> Input(const COrvaObj& obj) const;
    std::vector<SetupField> Output(const COrvaObj& obj) const;
    std::vector<SetupField> DeviceData(const COrvaObj& obj) const;
    std::vector<SetupField> TagNumber(const COrvaObj& obj) const;
    std::string Text(unsigned id) const;

    CServices& m_services;
    OrSetup_482_Doc& m_document;
};
