#include "base/SystemError.h"

#include <cerrno>

#include "base/SafeFile.h"
#include "base/Services.h"

namespace {

unsigned TextOf(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return 23010;
    case ENOENT:
    case ENOTDIR:
        return 23011;
    case ENOSPC:
    case EDQUOT:
        return 23012;
    case EROFS:
        return 23013;
    case EIO:
        return 23014;
    case ENODEV:
    case ENXIO:
        return 23015;
    case EBUSY:
    case ETXTBSY:
        return 23016;
    default:
        return 0;
    }
}

} // namespace

std::string SystemErrorText(const CServices& services, int err)
{
    const std::string system = SafeFile::Reason(err);
    const unsigned id = TextOf(err);
    // A module without the text still gives the system's reason, without a
    // message about the missing number.
    const std::string* own = id ? services.strings.Find(id) : nullptr;
    if (!own || own->empty())
        return system;
    return *own + " (" + system + ")";
}
