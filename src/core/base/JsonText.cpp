/*
 * Writes JSON text: escaped strings, numbers, booleans, and lists that JsonList assembles member
 * by member before Text closes them inline or one member per line.
 */
#include "base/JsonText.h"

#include <cmath>
#include <cstdio>

std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    // Reading the text as unsigned char keeps bytes of 0x80 and above out of the control test, so
    // UTF-8 passes through unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string JsonNumber(double v)
{
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    // Ten significant digits, so 1.0/3 prints as 0.3333333333.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string JsonBool(bool b)
{
    return b ? "true" : "false";
}

JsonList::JsonList(char open, int indent)
    : m_open(open)
    , m_indent(indent)
{
}

JsonList& JsonList::Add(const std::string& json)
{
    if (m_indent == kInline)
        m_out += (m_first ? "" : ", ") + json;
    else
        m_out += (m_first ? "\n" : ",\n") + std::string(m_indent + 2, ' ') + json;
    m_first = false;
    return *this;
}

std::string JsonList::Text(bool closeEmptyOnNewLine) const
{
    const char close = m_open == '{' ? '}' : ']';
    // An empty indented list still closes as "{}" unless closeEmptyOnNewLine is set; at indent 2
    // with one member x, the result is "{\n    x\n  }".
    if (m_indent == kInline || (m_first && !closeEmptyOnNewLine))
        return m_open + m_out + close;
    return m_open + m_out + "\n" + std::string(m_indent, ' ') + close;
}
