#pragma once

#include <string>
#include <vector>

#include "model/COrvaObj.h"

class CGeraeteKonfig;

// Identity of the setup generation this program writes and accepts, and of
// the transmitter last matched against it. Texts are Windows-1252 bytes.
class CProgrammVersion : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr int kFormat = 5;
    static constexpr const char* kVersionText = "1.09";
    static constexpr const char* kTypeNumber = "736.01.xx ";
    static constexpr const char* kDeviceName = "qSN K11 pt";
    static constexpr const char* kDeviceName2 = "RA-X K11pt";

    CProgrammVersion();
    // Reading checks compatibility and refuses the file with a silent failure.
    void Serialize(CArchive& ar) override;

    bool IsEqual(const CProgrammVersion& other) const;
    bool IsSameFormat(const CProgrammVersion& other) const { return m_nFormat == other.m_nFormat; }
    bool IsNotNewerThan(const CProgrammVersion& other) const { return other.m_nFormat >= m_nFormat; }
    bool IsNotOlderThan(const CProgrammVersion& other) const { return m_nFormat >= other.m_nFormat; }
    bool IsRelease() const { return m_nRelease != 0; }
    bool IsSameDeviceName(const std::string& text) const { return text == m_strDeviceName; }
    bool IsSameTypeNumber(const std::string& text) const;
    bool IsSameENumber(const std::string& text) const;
    std::string GetTypeNumber() const { return m_strTypeNumber; }
    std::string GetVersionText() const;
    void SetProgramDefaults(bool secondBrand = false);
    bool MatchDevice(const CGeraeteKonfig& konfig, bool secondBrand = false);
    void ShowVersionError(const CServices& services) const;
    // Compare a loaded version (this) with the program's own values.
    bool CheckRelease(const CProgrammVersion& program, const CServices* services) const;
    bool CheckFormat(const CProgrammVersion& program, const CServices* services) const;
    bool IsCompatible(const CProgrammVersion& program, const CServices* services) const;

    // Replaces the two characters after the last "." by "x".
    static std::string MaskTypeNumber(std::string text);

    int32_t m_nFormat = kFormat;
    int32_t m_nRelease = 1;
    std::string m_strVersion;
    std::string m_strDeviceName;
    std::string m_strTypeNumber;
    std::string m_strENumber;
    int32_t m_nDevFormat = 0;
    std::string m_strDevTypeNumber;
    std::string m_strDevENumber;
    std::vector<std::string> m_texts;
};
