#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one way the program writes and reads files.
//
// Write: symbolic links are followed to the file they name; a target that
// exists and is not a regular file, or that the user may not write, and a
// folder the user may not write are refused before anything is touched (no
// write bit at all refuses root too). The data goes to a temporary file in the
// target's real folder (".k11-" + hash of the target's name + "-" + six
// random characters), is synced and renamed over the target, then the folder
// is synced. Temporary files of the same target left by a killed save are
// removed after a successful one. A failed write leaves the target as it was.
//
// Reading opens regular files only: the open does not block (O_NONBLOCK) and
// fstat refuses FIFOs, devices, sockets and folders.
//
// Failures give an errno value, or kNotRegular.
class SafeFile {
public:
    static constexpr int kNotRegular = -1;
    static constexpr std::string_view kTempPrefix = ".k11-";

    static bool Write(const std::string& path, std::string_view data, int& err);
    static bool Write(const std::string& path, const std::vector<uint8_t>& data, int& err);
    // As Write, but never replaces anything: EEXIST when a file, link or
    // folder is under path, also one that appeared while writing.
    static bool WriteNew(const std::string& path, const std::vector<uint8_t>& data, int& err);

    // Descriptor of a regular file opened for reading, or -1 with err set.
    static int OpenForReading(const std::string& path, int& err);
    // The whole file; more than maxSize bytes fail with EFBIG.
    static bool Read(const std::string& path, std::size_t maxSize, std::vector<uint8_t>& data, int& err);

    // The file a write to path replaces: symbolic links followed, also a
    // dangling last one (the write then creates the file it names).
    static bool ResolveTarget(const std::string& path, std::string& target, int& err);
    // The checks Write makes before it writes: the target is a regular file
    // (or does not exist yet) and the user may write it and its folder. Every
    // "may this be saved here" question of the program is this one.
    static bool CheckTarget(const std::string& path, int& err);
    // An existing regular file that may be saved over.
    static bool IsWritable(const std::string& path);

    // Start of the temporary names of a target with this file name.
    static std::string TempPrefix(std::string_view name);
    // The system's text for an errno value.
    static std::string Reason(int err);

private:
    static bool WriteTarget(const std::string& path, std::string_view data, bool replace, int& err);
};
