#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One setup file of the device library as the library dialogs list it.
struct LibraryEntry {
    std::string path;
    int64_t modified = 0; // modification time, nanoseconds since the epoch
    std::string tag; // the ten characters of the file's tag header
};

// The device library: a folder of setup files named base name + four
// characters + ".736". Listing reads only the tag header of each file; files
// that cannot be read, and folders named like library files, are left out.
class CDeviceLibrary {
public:
    enum SortMode { kByTag = 0, kByDate = 1 };
    static constexpr int kNoSort = -1;
    static constexpr const char* kExtension = ".736";

    CDeviceLibrary(std::string dir, std::string baseName);

    // Lists the folder in file name order; false with err (errno) when the
    // folder cannot be read, leaving the list empty.
    bool Scan(int& err);
    // Sorts by tag number (ascending, case-insensitive) or by date (newest
    // first); equal keys keep their order. The mode of the last sort again
    // does nothing and returns false; an unknown mode counts as by tag.
    bool Sort(int mode);
    const std::vector<LibraryEntry>& GetEntries() const { return m_entries; }
    int GetSortMode() const { return m_nSortMode; }

    // The next free file name: the lowest of "0000".."9999" not used by any
    // name in the folder (folders too, so the path never names one). Empty with err 0 when all are used, with
    // err set when the folder cannot be listed or no folder is configured.
    std::string ProposePath(int& err) const;

    // A name of the library pattern (base name, four characters, ".736").
    bool IsLibraryName(const std::string& name) const;
    // The folder and a file name in it joined with "/".
    std::string Join(const std::string& name) const;

private:
    // The library-pattern names of the folder's entries, sorted; folders
    // only when withFolders.
    bool ListNames(std::vector<std::string>& names, bool withFolders, int& err) const;

    std::string m_dir;
    std::string m_base;
    std::vector<LibraryEntry> m_entries;
    int m_nSortMode = kNoSort;
};
