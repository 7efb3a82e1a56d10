#pragma once

#include <string>

#include "report/COrvaDrawObj.h"

class OrSetup_482_Doc;
struct CServices;

// The section of one parameter object of a setup: header, tag number, input,
// output, device data, customer table or comment, chosen by the owner's class.
class CSetupDrawObj : public COrvaDrawObj {
public:
    // Commands that open the editor of a section.
    static constexpr unsigned kCmdFileInfo = 32781;
    static constexpr unsigned kCmdFileText = 32783;
    static constexpr unsigned kCmdOutput = 32820;
    static constexpr unsigned kCmdInput = 32886;
    static constexpr unsigned kCmdTagNumber = 32887;
    static constexpr unsigned kCmdDeviceData = 32889;
    static constexpr unsigned kCmdCustomerTable = 32890;

    CSetupDrawObj(CServices& services, OrSetup_482_Doc& document);

    // True for the classes that have a section.
    static bool HasSection(const COrvaObj& obj);

    std::string GetTitleText() const override;
    unsigned GetEditCommand() const override;
    void UpdateDrawObj(COrvaObj* owner) override;

private:
    void AddHeader(const COrvaObj& obj);
    // Input, output, device data and tag number: their labelled lines.
    void AddFields(const COrvaObj& obj);
    void AddCustomerTable(const COrvaObj& obj);
    std::string Text(unsigned id) const;

    CServices& m_services;
    OrSetup_482_Doc& m_document;
};
