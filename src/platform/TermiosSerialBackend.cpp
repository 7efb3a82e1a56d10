/*
 * Drives a serial port through a non-blocking descriptor: Open takes exclusive hold and saves the
 * terminal settings and modem lines, SetLine builds raw settings from that saved copy, Restore
 * puts it back, and Close releases the hold. Write and Drain wait against a steady-clock deadline,
 * while Read returns at once with whatever is there. Failures leave their errno in m_error for
 * LastError, and a failed open keeps its path and error so OpenFault can explain it on demand.
 */
#include "platform/TermiosSerialBackend.h"

#include "platform/LinuxSerialPorts.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Only the listed standard rates map; any other rate gives 0, which SetLine refuses with EINVAL.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

// A pseudo-terminal or a USB device without modem lines answers these.
bool NoSuchLine(int err)
{
    return err == ENOTTY || err == EINVAL;
}

// Milliseconds left until the deadline, clamped to 0 once it has passed, so 0 means the time is
// up.
int RemainingMs(SteadyClock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

TermiosSerialBackend::~TermiosSerialBackend()
{
    if (IsOpen())
        Close();
}

SerialBackendFactory TermiosSerialBackend::Factory()
{
    return [] { return std::make_unique<TermiosSerialBackend>(); };
}

bool TermiosSerialBackend::Fail()
{
    m_error = errno;
    return false;
}

bool TermiosSerialBackend::Open(const std::string& path)
{
    if (IsOpen())
        Close();
    m_error = 0;
    m_openError = 0;
    m_failedPath = path;
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK makes read and
    // write return at once, which Read and Write rely on.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_openError = errno;
        return Fail();
    }
    // The flock keeps out every other user of the port, root included;
    // TIOCEXCL refuses further opens of the device for ordinary users.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0 || ::tcgetattr(fd, &m_saved) != 0) {
        // A flock already held elsewhere fails with EWOULDBLOCK, reported as EBUSY; on any of
        // these failures the descriptor is closed and m_fd stays -1, so IsOpen remains false.
        m_error = errno == EWOULDBLOCK ? EBUSY : errno;
        m_openError = m_error;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // Modem lines are saved only where the device reports them, and Restore sets them back only
    // then.
    m_haveModem = ::ioctl(m_fd, TIOCMGET, &m_savedModem) == 0;
    m_haveCounts = false;
    // Records the current line error counters, so the first later call reports only errors that
    // arose after opening.
    TakeLineErrors();
    return true;
}

PortFault TermiosSerialBackend::OpenFault() const
{
    // Worked out only when asked: a port search opens many ports that fail.
    return LinuxSerialPorts().Diagnose(m_failedPath, m_openError);
}

bool TermiosSerialBackend::SetLine(const SerialLine& line)
{
    speed_t speed = SpeedOf(line.baud);
    if (!IsOpen() || speed == 0) {
        m_error = IsOpen() ? EINVAL : EBADF;
        return false;
    }
    // Starts from the settings saved at open, then cfmakeraw turns off line editing, echo and
    // character translation so bytes pass unchanged.
    termios t = m_saved;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag &= ~CMSPAR;
    switch (line.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    // Parity letters: 'e' even, 'o' odd, 'm' mark, 's' space; any other letter leaves parity off,
    // and input parity checking follows PARENB below.
    switch (line.parity) {
    case 'e':
        t.c_cflag |= PARENB;
        break;
    case 'o':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'm':
        t.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 's':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (t.c_cflag & PARENB)
        t.c_iflag |= INPCK;
    if (line.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 0 with VTIME 0 makes read return at once with whatever has arrived, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0 || ::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return Fail();
    return true;
}

bool TermiosSerialBackend::Restore()
{
    if (!IsOpen()) {
        m_error = EBADF;
        return false;
    }
    // Modem lines are set back even when restoring the settings failed; only the settings decide
    // the result.
    bool ok = ::tcsetattr(m_fd, TCSANOW, &m_saved) == 0;
    if (!ok)
        m_error = errno;
    if (m_haveModem)
        ::ioctl(m_fd, TIOCMSET, &m_savedModem);
    return ok;
}

void TermiosSerialBackend::Close()
{
    if (!IsOpen())
        return;
    // Without TIOCNXCL the device would refuse the next open.
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool TermiosSerialBackend::SetModemLine(int line, bool on)
{
    if (!IsOpen()) {
        m_error = EBADF;
        return false;
    }
    // A device without that line answers ENOTTY or EINVAL, and that counts as success; the line
    // bit is passed by address as TIOCMBIS and TIOCMBIC expect.
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0 || NoSuchLine(errno))
        return true;
    return Fail();
}

bool TermiosSerialBackend::SetDTR(bool on)
{
    return SetModemLine(TIOCM_DTR, on);
}

bool TermiosSerialBackend::SetRTS(bool on)
{
    return SetModemLine(TIOCM_RTS, on);
}

bool TermiosSerialBackend::SetBreak(bool on)
{
    if (!IsOpen())
        return false;
    if (::ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) == 0 || NoSuchLine(errno))
        return true;
    return Fail();
}

bool TermiosSerialBackend::Write(const uint8_t* data, int count, uint32_t timeoutMs)
{
    if (!IsOpen()) {
        m_error = EBADF;
        return false;
    }
    // The timeout covers the whole write, not each chunk: with 100 ms and a device that stops
    // taking bytes, the loop gives up with ETIMEDOUT 100 ms after the call.
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    int done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(count - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        // A write of zero bytes, EAGAIN or EINTR waits in poll for room until the deadline; any
        // other error ends the write.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return Fail();
        int left = RemainingMs(deadline);
        if (left == 0) {
            m_error = ETIMEDOUT;
            return false;
        }
        pollfd p { m_fd, POLLOUT, 0 };
        ::poll(&p, 1, left);
    }
    return true;
}

bool TermiosSerialBackend::Drain(uint32_t timeoutMs)
{
    if (!IsOpen())
        return false;
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int queued = 0;
        // A device that cannot tell has nothing we could wait for.
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
        // The output queue is checked every millisecond until it is empty or the deadline passes.
        if (RemainingMs(deadline) == 0) {
            m_error = ETIMEDOUT;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int TermiosSerialBackend::Read(uint8_t* dest, int max)
{
    if (!IsOpen()) {
        m_error = EBADF;
        return -1;
    }
    if (max <= 0)
        return 0;
    // Both max of 0 or less and EAGAIN or EINTR give 0, so 0 means no data now and -1 an error in
    // m_error.
    ssize_t n = ::read(m_fd, dest, static_cast<size_t>(max));
    if (n >= 0)
        return static_cast<int>(n);
    if (errno == EAGAIN || errno == EINTR)
        return 0;
    m_error = errno;
    return -1;
}

void TermiosSerialBackend::DiscardInput()
{
    if (IsOpen())
        ::tcflush(m_fd, TCIFLUSH);
}

uint32_t TermiosSerialBackend::TakeLineErrors()
{
    serial_icounter_struct ic {};
    if (!IsOpen() || ::ioctl(m_fd, TIOCGICOUNT, &ic) != 0)
        return 0;
    int now[5] = { ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun };
    uint32_t flags = 0;
    // The first successful look only records the counters; later looks set a flag for each counter
    // that moved, e.g. frame going from 3 to 5 gives CE_FRAME.
    if (m_haveCounts) {
        const uint32_t bits[5] = { CE_FRAME, CE_OVERRUN, CE_RXPARITY, CE_BREAK, CE_RXOVER };
        for (int i = 0; i < 5; ++i)
            if (now[i] != m_counts[i])
                flags |= bits[i];
    }
    for (int i = 0; i < 5; ++i)
        m_counts[i] = now[i];
    m_haveCounts = true;
    return flags;
}
