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
    // File information or comment: not in the transmitter, so not part of
    // the equality.
    bool fileInfo = false;
};

// Compares two setups, or a setup and the transmitter's, by what a send of
// each would write: they are equal exactly when the words a send writes are
// equal. A file is taken as a send prepares it (the calibration words of the
// other side, the cleared state bits, the setup computation); the
// transmitter's setup as received. Differences are named by the rows of the
// configuration block's fields in the view's words; where both texts are
// equal but the bytes differ the raw bytes are shown ("Byte 126 (nicht in
// der Tabelle)"). The linearization table counts as the words the
// transmitter holds, named by node when either side uses the customer
// linearization. A file-to-file compare also lists file information and
// comment (fileInfo); a device compare leaves them out. A field one side
// lacks shows text 25102 ("(nicht vorhanden)") there.
class CSetupCompare {
public:
    explicit CSetupCompare(CServices& services);

    // right is the transmitter's setup when device is true.
    std::vector<SetupDifference> Compare(
        OrSetup_482_Doc& left, OrSetup_482_Doc& right, bool device = false) const;
    // True when no difference reaches the transmitter.
    static bool Equal(const std::vector<SetupDifference>& differences);

    // Plain text: one tab-separated line per difference (section, field,
    // left, right), or text 25100 ("keine Unterschiede") before the file
    // information's lines.
    std::string ToText(const std::vector<SetupDifference>& differences) const;
    // JSON: {"equal": bool, "differences": [{"section", "field", "left", "right"}],
    // "fileDifferences": [the same for file information and comment]}.
    static std::string ToJson(
        const std::vector<SetupDifference>& differences, const std::string& left, const std::string& right);

private:
    CServices& m_services;
};
