#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CServices;
class CWertZugriff;

// Asks the application whether the connected transmitter still answers and
// may be written (its device check); false stops a device procedure's writes.
using DeviceCheck = std::function<bool()>;

// Transmitter words as a procedure found them, so that whatever ends the
// procedure can put them back. A restore writes every word it can and
// remembers the ones the line refused.
class CWortSicherung {
public:
    struct Entry {
        uint8_t address;
        uint16_t value;
    };

    void Clear() { m_entries.clear(); }
    void Add(uint8_t address, uint16_t value);
    bool IsEmpty() const { return m_entries.empty(); }
    // The saved value of a word; false when it was not saved.
    bool Get(uint8_t address, uint16_t& value) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

    // Reads the words in the given order, stopping at the first failure
    // (the backup is then empty).
    bool Read(CWertZugriff& access, const std::vector<uint8_t>& addresses);
    // Writes every saved word back, also after a failed one; the addresses
    // not written are appended to `failed`.
    bool Restore(CWertZugriff& access, std::vector<uint8_t>& failed) const;

    // "11, 12" for the words given, in ascending order without repeats.
    static std::string WordList(std::vector<uint8_t> words);
    // The message naming the words a restore could not write (text 22400).
    static std::string NotRestoredText(const CServices& services, const std::vector<uint8_t>& words);

private:
    std::vector<Entry> m_entries;
};
