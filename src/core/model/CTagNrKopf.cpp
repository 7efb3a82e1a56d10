/*
 * Holds the ten-byte tag that heads a setup file, ten '?' by default. Storing first copies the tag
 * from the configuration block and then writes it; loading reads the base object data and then the
 * same ten bytes. ReadFromFile parses only the first twelve bytes of a file through Serialize, and
 * GetTag/SetTag convert between the stored Windows-1252 bytes and UTF-8.
 */
#include "model/CTagNrKopf.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "base/Cp1252.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CKonfigParamData.h"

K11_IMPLEMENT_CLASS(CTagNrKopf)

std::string CTagNrKopf::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(22064);
}

CTagNrKopf::CTagNrKopf()
{
    SetDefaults();
}

void CTagNrKopf::SetDefaults()
{
    m_tag.fill('?');
}

void CTagNrKopf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (auto konfig = Find<CKonfigParamData>())
            std::memcpy(m_tag.data(), &konfig->GetBlock()[CKonfigParamData::kOffTag], kLength);
        ar.WriteObject(nullptr);
    } else {
        COrvaObj::Serialize(ar);
        SetVersion(nullptr);
    }
    // One call after both branches, so the ten tag bytes follow whatever the branch wrote or read.
    ar.SerializeBytes(m_tag.data(), kLength);
}

bool CTagNrKopf::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CTagNrKopf*>(&other);
    if (!o)
        return false;
    m_tag = o->m_tag;
    return true;
}

void CTagNrKopf::SerializeBlock(CArchive& ar)
{
    // Only loading with read enable set takes the bytes; storing writes nothing from here.
    if (ar.IsLoading() && m_bReadEnable)
        ar.ReadBytes(m_tag.data(), kLength);
}

bool CTagNrKopf::ReadFromFile(const std::string& path)
{
    int err = 0;
    int fd = SafeFile::OpenForReading(path, err);
    if (fd < 0)
        return false;
    // Reads at most twelve bytes; EINTR repeats the read, while end of file or any other error
    // ends the loop with the bytes got so far.
    std::vector<uint8_t> head(12);
    std::size_t got = 0;
    while (got < head.size()) {
        ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The archive sees only the bytes actually read; fewer than GetMinimumFileSize() returns false
    // before any parsing.
    head.resize(got);
    if (head.size() < GetMinimumFileSize())
        return false;
    try {
        CArchive ar(std::move(head));
        Serialize(ar);
    } catch (const CArchiveException&) {
        // A malformed header sets the tag back to ten '?' before returning false.
        SetDefaults();
        return false;
    }
    return true;
}

std::string CTagNrKopf::GetTag() const
{
    // All ten bytes are converted, '?' padding included.
    return cp1252::ToUtf8(std::string_view(reinterpret_cast<const char*>(m_tag.data()), kLength));
}

bool CTagNrKopf::SetTag(const std::string& text)
{
    auto enc = cp1252::FromUtf8(text);
    // A character without a Windows-1252 form, or an encoding longer than ten bytes, returns false
    // and leaves the tag unchanged.
    if (!enc || enc->size() > kLength)
        return false;
    m_tag.fill('?');
    std::memcpy(m_tag.data(), enc->data(), enc->size());
    return true;
}
