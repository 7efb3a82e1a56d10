/*
 * Keeps the free comment as one zero-terminated block. SetText normalizes line breaks and converts
 * the text to Windows-1252 before it overwrites the block, and GetText reads up to the first zero
 * and trims trailing blanks. Serialize and Assign move the block unchanged.
 */
#include "model/CDateiInfoTextData.h"

#include <cstring>

#include "base/Cp1252.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/MessageFormat.h"

K11_IMPLEMENT_CLASS(CDateiInfoTextData)

std::string CDateiInfoTextData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21408);
}

void CDateiInfoTextData::Serialize(CArchive& ar)
{
    ar.SerializeBytes(m_block.data(), m_block.size());
}

bool CDateiInfoTextData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CDateiInfoTextData*>(&other);
    if (!o)
        return false;
    m_block = o->m_block;
    return true;
}

std::string CDateiInfoTextData::GetText() const
{
    const char* p = reinterpret_cast<const char*>(m_block.data());
    // Bounded by kSize, so a block without any zero is read as all 2510 bytes.
    return cp1252::ToUtf8(TrimRight(std::string_view(p, strnlen(p, kSize))));
}

bool CDateiInfoTextData::SetText(const std::string& text)
{
    // Line breaks are stored as CR LF, as files and the report have them,
    // whether typed as LF, CR LF or CR.
    std::string lines;
    lines.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines += "\r\n";
            // A CR directly followed by LF is one break: "a\r\nb" and "a\nb" both become "a\r\nb",
            // while "\n\r" gives two breaks.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    auto enc = cp1252::FromUtf8(lines);
    // The >= keeps room for the terminating zero: at most 2509 bytes fit, and on failure the old
    // block stays as it was.
    if (!enc || enc->size() >= kSize)
        return false;
    m_block.fill(0);
    std::memcpy(m_block.data(), enc->data(), enc->size());
    return true;
}

bool CDateiInfoTextData::DdxSetText(const CServices& s, const std::string& text, std::string& message)
{
    if (SetText(text))
        return true;
    message = UnstorableCharacterText(s, text);
    // Used when UnstorableCharacterText returns nothing for the text.
    if (message.empty())
        message = s.LoadResString(21376);
    return false;
}
