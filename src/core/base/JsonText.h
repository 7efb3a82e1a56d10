#pragma once

#include <string>

// JSON text as the programs write it: string literals, numbers, and objects
// and arrays either on one line ({"a": 1, "b": 2}) or one member a line at an
// indent.

// A JSON string literal of UTF-8 text: quotes, backslashes and control
// characters escaped.
std::string JsonString(const std::string& s);
// A number with up to ten significant digits; null when not finite.
std::string JsonNumber(double v);
std::string JsonBool(bool b);

// Members separated by ", " (inline) or each on its own line, indent + 2
// spaces deep, the closing bracket at indent.
class JsonList {
public:
    static constexpr int kInline = -1;
    explicit JsonList(char open, int indent = kInline);
    // Appends a value as JSON text.
    JsonList& Add(const std::string& json);
    bool Empty() const { return m_first; }
    // An empty list closes as "[]"/"{}", unless closeEmptyOnNewLine.
    std::string Text(bool closeEmptyOnNewLine = false) const;

private:
    char m_open;
    int m_indent;
    bool m_first = true;
    std::string m_out;
};

class JsonObject {
public:
    explicit JsonObject(int indent = JsonList::kInline)
        : m_list('{', indent)
    {
    }
    // "key": json
    JsonObject& Add(const std::string& key, const std::string& json)
    {
        m_list.Add(JsonString(key) + ": " + json);
        return *this;
    }
    JsonObject& Str(const std::string& key, const std::string& text) { return Add(key, JsonString(text)); }
    JsonObject& Int(const std::string& key, long long v) { return Add(key, std::to_string(v)); }
    std::string Text() const { return m_list.Text(); }

private:
    JsonList m_list;
};

// [1,2,3] of the values of a byte container.
template <typename Bytes> std::string JsonByteList(const Bytes& bytes)
{
    std::string out = "[";
    bool first = true;
    for (auto b : bytes) {
        out += (first ? "" : ",") + std::to_string(static_cast<unsigned>(b));
        first = false;
    }
    return out + "]";
}
