#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "TestServices.h"
#include "base/SystemError.h"

// The common causes read in German with the system's text after them; others
// and a module without the texts give the system's text alone, silently.
TEST(SystemErrorTest, CommonCausesInGermanWithTheSystemsText)
{
    TestServices t;
    t.FakeTexts(23010, 23016);
    const struct {
        int err;
        const char* own; // null: the system's text alone
    } cases[] = {
        { EACCES, "<23010>" },
        { EPERM, "<23010>" },
        { ENOENT, "<23011>" },
        { ENOSPC, "<23012>" },
        { EDQUOT, "<23012>" },
        { EROFS, "<23013>" },
        { EIO, "<23014>" },
        { ENODEV, "<23015>" },
        { ENXIO, "<23015>" },
        { EBUSY, "<23016>" },
        { EINVAL, nullptr },
        { EAGAIN, nullptr },
    };
    for (const auto& c : cases) {
        const std::string system = std::strerror(c.err);
        EXPECT_EQ(
            SystemErrorText(t.services, c.err), c.own ? std::string(c.own) + " (" + system + ")" : system)
            << c.err;
    }
    TestServices bare;
    EXPECT_EQ(SystemErrorText(bare.services, EIO), std::strerror(EIO));
    EXPECT_TRUE(bare.ui.Messages().empty());
}
