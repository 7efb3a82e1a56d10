/*
 * Owns a pseudo-terminal pair for the simulator: Open creates the master, opens the slave itself,
 * puts the line into raw 9600 mode and makes the master non-blocking for the poll loop. MakeLink
 * optionally publishes a symbolic link to the slave path, which the destructor removes.
 * ReleaseAbandonedExclusive is called on each pass of the server loop.
 */
#include "SimPty.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

SimPty::~SimPty()
{
    if (!m_link.empty())
        ::unlink(m_link.c_str());
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimPty::Open(std::string& error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // grantpt and unlockpt must succeed before the slave can be named and opened; a master opened
    // here is closed by the destructor even when a later step fails.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        error = std::string("ptsname: ") + std::strerror(errno);
        return false;
    }
    m_path = name;
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal.
    m_slave = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        error = "cannot open " + m_path + ": " + std::strerror(errno);
        return false;
    }
    // Raw from the start, so nothing is echoed or held back before a client
    // configures the line.
    termios t {};
    if (::tcgetattr(m_slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(m_slave, TCSANOW, &t);
    }
    // Non-blocking so a read after poll never stalls the loop.
    int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    return true;
}

bool SimPty::MakeLink(const std::string& link, std::string& error)
{
    struct stat st { };
    // lstat examines the link itself, so a dangling link is still replaced.
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = link + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(m_path.c_str(), link.c_str()) != 0) {
        error = "cannot create " + link + ": " + std::strerror(errno);
        return false;
    }
    m_link = link;
    return true;
}

void SimPty::ReleaseAbandonedExclusive()
{
    int exclusive = 0;
    // If a client still holds the flock, the non-blocking lock attempt below fails and exclusive
    // mode stays on.
    if (m_slave < 0 || ::ioctl(m_slave, TIOCGEXCL, &exclusive) != 0 || !exclusive)
        return;
    // The lock is taken only for this test and given back at once.
    if (::flock(m_slave, LOCK_EX | LOCK_NB) != 0)
        return;
    ::ioctl(m_slave, TIOCNXCL);
    ::flock(m_slave, LOCK_UN);
}
