/*
 * Builds the message-box text for a failed open or save from resource strings, the file's name
 * without directories and the error code. Text chooses the message by error class and, except for
 * the not-regular and not-found-on-open cases, appends the reason line that Reason builds.
 */
#include "model/FileMessage.h"

#include <cerrno>

#include "base/SafeFile.h"
#include "base/Services.h"
#include "base/SystemError.h"
#include "model/MessageFormat.h"

namespace {

constexpr unsigned IDS_NOT_REGULAR_OPEN = 22190;
constexpr unsigned IDS_NOT_REGULAR_SAVE = 22191;
constexpr unsigned IDS_REASON = 22192;
constexpr unsigned IDS_NOT_REGULAR = 22194;
constexpr unsigned IDS_NOT_FOUND = 26770;
constexpr unsigned IDS_ACCESS_DENIED = 26771;
constexpr unsigned IDS_DISK_FULL = 26772;
constexpr unsigned IDS_SAVE_FAILED = 26773;
constexpr unsigned IDS_OPEN_FAILED = 26774;

} // namespace

std::string FileMessage::Title(const std::string& path)
{
    // Only '/' separates: a path without one is returned whole, and one ending in '/' gives an
    // empty title.
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileMessage::Reason(const CServices& s, int err)
{
    return s.LoadResString(IDS_REASON)
        + (err == SafeFile::kNotRegular ? s.LoadResString(IDS_NOT_REGULAR) : SystemErrorText(s, err));
}

std::string FileMessage::Text(const CServices& s, const std::string& path, int err, bool saving)
{
    const std::string title = Title(path);
    // A non-regular file, and a missing file while opening, get one formatted line with no reason;
    // ENOENT while saving falls through to the generic save text.
    if (err == SafeFile::kNotRegular)
        return FormatMessageText(
            s.LoadResString(saving ? IDS_NOT_REGULAR_SAVE : IDS_NOT_REGULAR_OPEN), title);
    if (err == ENOENT && !saving)
        return FormatMessageText(s.LoadResString(IDS_NOT_FOUND), title);
    std::string text;
    // Permission and read-only errors share one text, the space, quota and file-size errors
    // another; any other code gets the generic open or save text with the title on its own line.
    if (err == EACCES || err == EPERM || err == EROFS)
        text = FormatMessageText(s.LoadResString(IDS_ACCESS_DENIED), title);
    else if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        text = FormatMessageText(s.LoadResString(IDS_DISK_FULL), title);
    else
        text = s.LoadResString(saving ? IDS_SAVE_FAILED : IDS_OPEN_FAILED) + "\n" + title;
    return text + "\n" + Reason(s, err);
}
