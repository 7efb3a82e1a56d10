/*
 * Lists the setup files of one folder that match the library name pattern, reads each file's tag
 * header into m_entries and sorts them by tag or by date. ListNames is the shared folder walk:
 * Scan uses it without folders, and ProposePath uses it with folders to find a free four-character
 * number. Scan resets the sort mode, so the first Sort after a Scan always sorts.
 */
#include "model/CDeviceLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

#include "model/CTagNrKopf.h"

namespace {

char Lower(char c)
{
    // ASCII letters only; bytes above 127 compare by their raw value.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
    });
}

} // namespace

CDeviceLibrary::CDeviceLibrary(std::string dir, std::string baseName)
    : m_dir(std::move(dir))
    , m_base(std::move(baseName))
{
    // Trailing slashes are cut but a lone "/" is kept, so Join("a") on the root folder gives "/a".
    while (m_dir.size() > 1 && m_dir.back() == '/')
        m_dir.pop_back();
}

bool CDeviceLibrary::IsLibraryName(const std::string& name) const
{
    const std::string ext = kExtension;
    // Length, prefix and extension are checked case-sensitively, but not the four middle
    // characters: with base "K11_", both "K11_0007.736" and "K11_abcd.736" match.
    return name.size() == m_base.size() + 4 + ext.size() && name.compare(0, m_base.size(), m_base) == 0
        && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

std::string CDeviceLibrary::Join(const std::string& name) const
{
    // An empty folder yields the bare name; ListNames refuses an empty folder before this is
    // reached.
    if (m_dir.empty() || m_dir.back() == '/')
        return m_dir + name;
    return m_dir + "/" + name;
}

bool CDeviceLibrary::ListNames(std::vector<std::string>& names, bool withFolders, int& err) const
{
    names.clear();
    err = 0;
    if (m_dir.empty()) {
        err = ENOENT;
        return false;
    }
    DIR* d = ::opendir(m_dir.c_str());
    if (!d) {
        err = errno;
        return false;
    }
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (!IsLibraryName(name))
            continue;
        if (withFolders) {
            names.push_back(std::move(name));
            continue;
        }
        // When d_type does not tell, stat decides, so a link to a folder is skipped too; a failed
        // stat keeps the name.
        if (e->d_type == DT_DIR)
            continue;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st { };
            if (::stat(Join(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
        }
        names.push_back(std::move(name));
    }
    ::closedir(d);
    // Byte order, which gives Scan its file name order.
    std::sort(names.begin(), names.end());
    return true;
}

bool CDeviceLibrary::Scan(int& err)
{
    m_entries.clear();
    // Reset so the next Sort call re-sorts the fresh list.
    m_nSortMode = kNoSort;
    std::vector<std::string> names;
    if (!ListNames(names, false, err))
        return false;
    m_entries.reserve(names.size());
    CTagNrKopf head;
    for (const auto& name : names) {
        LibraryEntry entry;
        entry.path = Join(name);
        // Files whose tag header cannot be read are left out; the same header object is reused for
        // each file.
        if (!head.ReadFromFile(entry.path))
            continue;
        struct stat st { };
        // Only regular files are kept, and the same stat supplies the modification time.
        if (::stat(entry.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // For example, 1 s and 5 ns give 1000000005.
        entry.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        entry.tag = head.GetTag();
        m_entries.push_back(std::move(entry));
    }
    return true;
}

bool CDeviceLibrary::Sort(int mode)
{
    // Any mode other than kByDate becomes kByTag, for example 7.
    if (mode != kByDate)
        mode = kByTag;
    // The entries are still in that order, so there is nothing to do.
    if (mode == m_nSortMode)
        return false;
    if (mode == kByTag)
        std::stable_sort(m_entries.begin(), m_entries.end(),
            [](const LibraryEntry& a, const LibraryEntry& b) { return LessNoCase(a.tag, b.tag); });
    else
        std::stable_sort(m_entries.begin(), m_entries.end(),
            [](const LibraryEntry& a, const LibraryEntry& b) { return a.modified > b.modified; });
    m_nSortMode = mode;
    return true;
}

std::string CDeviceLibrary::ProposePath(int& err) const
{
    std::vector<std::string> names;
    // Folders are included so that a folder named like a library file also blocks its number.
    if (!ListNames(names, true, err))
        return {};
    std::set<std::string> used;
    for (const auto& name : names)
        used.insert(name.substr(m_base.size(), 4));
    for (int n = 0; n <= 9999; ++n) {
        char number[8];
        // 42 gives "0042"; the lowest free number wins, so gaps left by deleted files are reused.
        std::snprintf(number, sizeof number, "%04d", n);
        if (!used.count(number))
            return Join(m_base + number + kExtension);
    }
    // All 10000 numbers are taken: empty result with err still 0.
    return {};
}
