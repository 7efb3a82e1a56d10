#pragma once

#include <string>

struct CServices;

// Texts for failed file operations: the framework's file messages with the
// file's title, followed by the system's reason.
class FileMessage {
public:
    // Opening or saving a document failed with err (errno or SafeFile::kNotRegular).
    static std::string Text(const CServices& s, const std::string& path, int err, bool saving);
    // Text 22192 and the reason for err (SystemErrorText).
    static std::string Reason(const CServices& s, int err);
    static std::string Title(const std::string& path);
};
