/*
 * Runs the simulator. Start loads an optional memory image, opens the log, routes termination
 * signals and SIGUSR1 to a signalfd and creates the terminal, in that order. Run then polls the
 * master side and the signalfd, cuts incoming bytes into five-byte frames, lets SimDevice answer
 * them and writes the replies back, refreshing the device's measured words on every pass. Any
 * signal other than SIGUSR1, or a poll failure, ends the loop, after which the memory image is
 * saved if requested.
 */
#include "SimServer.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

namespace {

// A partial frame older than this is line noise or the rest of an aborted request.
constexpr auto kFrameGap = std::chrono::milliseconds(100);

} // namespace

SimServer::SimServer(const SimOptions& options)
    : m_options(options)
    , m_device(options)
    , m_start(std::chrono::steady_clock::now())
{
}

SimServer::~SimServer()
{
    if (m_log)
        std::fclose(m_log);
    if (m_signalFd >= 0)
        ::close(m_signalFd);
}

bool SimServer::Start(std::string& error)
{
    if (!m_options.memoryIn.empty() && !m_device.LoadImage(m_options.memoryIn, error))
        return false;
    if (!m_options.logFile.empty()) {
        m_log = std::fopen(m_options.logFile.c_str(), "w");
        if (!m_log) {
            error = "cannot write " + m_options.logFile + ": " + std::strerror(errno);
            return false;
        }
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGUSR1);
    // The signals must be blocked for signalfd to receive them; otherwise SIGINT or SIGTERM would
    // end the process before the image is saved.
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0
        || (m_signalFd = ::signalfd(-1, &set, SFD_CLOEXEC)) < 0) {
        error = std::string("signalfd: ") + std::strerror(errno);
        return false;
    }
    if (!m_pty.Open(error))
        return false;
    if (!m_options.link.empty() && !m_pty.MakeLink(m_options.link, error))
        return false;
    // Computes the measured words once, so the first read finds them.
    m_device.Update(0);
    return true;
}

double SimServer::Seconds() const
{
    // Seconds since construction, on the monotonic clock, so wall-clock changes cannot disturb the
    // model.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void SimServer::Log(const char* what, const uint8_t* bytes, int count, const std::string& note)
{
    if (!m_log)
        return;
    std::fprintf(m_log, "%10.3f %s", Seconds(), what);
    for (int i = 0; i < count; ++i)
        std::fprintf(m_log, " %02X", bytes[i]);
    if (!note.empty())
        std::fprintf(m_log, " (%s)", note.c_str());
    std::fputc('\n', m_log);
    // Flushed per line so the log can be followed while the simulator runs.
    std::fflush(m_log);
}

void SimServer::OnBytes(const uint8_t* data, int count)
{
    auto now = std::chrono::steady_clock::now();
    // A gap of more than 100 ms discards a partial frame. Example: 3 bytes, then 150 ms of quiet,
    // then a new read frame: the 3 bytes are logged as dropped and the new frame starts clean.
    if (!m_pending.empty() && now - m_lastByte > kFrameGap) {
        Log("drop", m_pending.data(), static_cast<int>(m_pending.size()), "incomplete frame");
        m_pending.clear();
    }
    m_lastByte = now;
    for (int i = 0; i < count; ++i) {
        // A frame starts with a function code; anything else cannot begin one.
        if (m_pending.empty() && data[i] != SetupFrame::kRead && data[i] != SetupFrame::kWrite) {
            Log("skip", data + i, 1);
            continue;
        }
        m_pending.push_back(data[i]);
        // Five bytes make a frame; any bytes after it in the same read start the next one.
        if (m_pending.size() < 5)
            continue;
        SetupFrame request;
        std::copy(m_pending.begin(), m_pending.end(), request.bytes.begin());
        m_pending.clear();
        Log("rx", request.bytes.data(), 5);
        // Refreshed first, so a read returns values for this moment.
        m_device.Update(Seconds());
        std::string note;
        auto reply = m_device.Handle(request, note);
        if (!reply) {
            Log("--", nullptr, 0, note);
            continue;
        }
        // The delay blocks the whole loop, so later bytes wait as well.
        if (m_options.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.delayMs));
        // Written straight to the master; a short or failed write replaces the note in the log.
        ssize_t n = ::write(m_pty.MasterFd(), reply->bytes.data(), 5);
        Log("tx", reply->bytes.data(), 5, n == 5 ? note : "write failed");
    }
}

bool SimServer::Run()
{
    uint8_t buf[256];
    for (;;) {
        pollfd fds[2] = { { m_pty.MasterFd(), POLLIN, 0 }, { m_signalFd, POLLIN, 0 } };
        // The 200 ms timeout keeps Update and the exclusive-mode check running without traffic; an
        // EINTR error just goes round again.
        int r = ::poll(fds, 2, 200);
        if (r < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info {};
            // SIGUSR1 toggles silence and loops again; any other signal, or a short read, ends the
            // loop.
            if (::read(m_signalFd, &info, sizeof info) == sizeof info && info.ssi_signo == SIGUSR1) {
                m_device.ToggleSilent();
                std::string note = m_device.IsSilent() ? "silent on" : "silent off";
                Log("--", nullptr, 0, note);
                continue;
            }
            break;
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(m_pty.MasterFd(), buf, sizeof buf);
            if (n > 0)
                OnBytes(buf, static_cast<int>(n));
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while we hold the slave; do not spin if it does.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_device.Update(Seconds());
        // Checked on every pass, so an abandoned exclusive mode clears within about one poll
        // interval.
        m_pty.ReleaseAbandonedExclusive();
    }
    // The image is saved whichever way the loop ended, including on termination signals.
    if (!m_options.memoryOut.empty() && !m_device.SaveImage(m_options.memoryOut)) {
        std::fprintf(stderr, "k11sim: cannot write %s\n", m_options.memoryOut.c_str());
        return false;
    }
    return true;
}
