/*
 * Keeps (address, value) pairs of transmitter words read through CWertZugriff in reading order,
 * writes them back, and formats the list of words a restore could not write into a loaded message
 * text.
 */
#include "online/CWortSicherung.h"

#include <algorithm>

#include "base/Services.h"
#include "comm/CWertZugriff.h"
#include "model/MessageFormat.h"

namespace {
enum : unsigned { IDS_NOT_RESTORED = 22400 };
}

// A repeated address only replaces the value and keeps its first place, so each address is held
// once.
void CWortSicherung::Add(uint8_t address, uint16_t value)
{
    for (Entry& e : m_entries) {
        if (e.address == address) {
            e.value = value;
            return;
        }
    }
    m_entries.push_back({ address, value });
}

bool CWortSicherung::Get(uint8_t address, uint16_t& value) const
{
    for (const Entry& e : m_entries) {
        if (e.address == address) {
            value = e.value;
            return true;
        }
    }
    return false;
}

bool CWortSicherung::Read(CWertZugriff& access, const std::vector<uint8_t>& addresses)
{
    // Starting empty means no words from an earlier backup can be restored with this one.
    Clear();
    for (uint8_t a : addresses) {
        uint16_t v = 0;
        if (!access.ReadWord(a, v)) {
            // A partial backup is dropped so that a later restore never writes back only some of
            // the words.
            Clear();
            return false;
        }
        Add(a, v);
    }
    return true;
}

bool CWortSicherung::Restore(CWertZugriff& access, std::vector<uint8_t>& failed) const
{
    bool ok = true;
    // A failed write does not stop the loop. `failed` is only appended to, so the caller empties
    // it first if needed.
    for (const Entry& e : m_entries) {
        if (!access.WriteWord(e.address, e.value)) {
            failed.push_back(e.address);
            ok = false;
        }
    }
    return ok;
}

std::string CWortSicherung::WordList(std::vector<uint8_t> words)
{
    // Sorting and removing repeats turns {12, 11, 12} into "11, 12"; an empty list gives an empty
    // string.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::string text;
    for (uint8_t w : words) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(w);
    }
    return text;
}

std::string CWortSicherung::NotRestoredText(const CServices& services, const std::vector<uint8_t>& words)
{
    return FormatMessageText(services.LoadResString(IDS_NOT_RESTORED), WordList(words));
}
