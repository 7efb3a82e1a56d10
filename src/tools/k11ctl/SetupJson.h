#pragma once

#include <string>

class OrSetup_482_Doc;
struct CServices;

// Every field of a setup as one JSON object: file information, comment, tag,
// the configuration block decoded (named as the keys of "set") and raw, the
// customer table, the device configuration and the version object.
class SetupJson {
public:
    static std::string Write(const CServices& services, OrSetup_482_Doc& doc, const std::string& path);
    // A JSON string literal of UTF-8 text.
    static std::string Quote(const std::string& text);
};
