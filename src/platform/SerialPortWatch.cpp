#include "platform/SerialPortWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

// udev adds the device node first and the by-id link, group and mode after it.
constexpr int kSettleMs = 250;

} // namespace

SerialPortWatch::SerialPortWatch(const std::string& root)
    : m_root(root)
    , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    AddWatches();
}

SerialPortWatch::~SerialPortWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SerialPortWatch::AddWatches()
{
    if (m_fd < 0)
        return;
    constexpr uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;
    // by-id comes and goes with the first and last adapter: watched again after each change
    // (adding a watch twice keeps the one watch).
    for (const char* dir : { "/dev", "/dev/serial", "/dev/serial/by-id" })
        ::inotify_add_watch(m_fd, (m_root + dir).c_str(), mask);
}

bool SerialPortWatch::Drain()
{
    alignas(inotify_event) char buf[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return any;
    }
}

bool SerialPortWatch::Wait(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p { m_fd, POLLIN, 0 };
    if (::poll(&p, 1, timeoutMs) <= 0 || !Drain())
        return false;
    while (::poll(&p, 1, kSettleMs) > 0)
        Drain();
    AddWatches();
    return true;
}

bool SerialPortWatch::Take()
{
    if (m_fd < 0 || !Drain())
        return false;
    AddWatches();
    return true;
}

int SerialPortWatch::SettleMs()
{
    return kSettleMs;
}
