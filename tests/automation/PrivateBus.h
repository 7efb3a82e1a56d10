#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

// A private session bus for one test: `dbus-run-session` around a child that
// prints the bus address and waits for its input to close. Stop (or the
// destructor) closes it, and dbus-run-session ends the bus daemon.
class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus() { Stop(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // env: extra NAME=value entries for the daemon and what it activates.
    bool Start(const std::vector<std::string>& env = {})
    {
        int in[2];
        int out[2];
        // Close-on-exec: no other child (a simulator, the program) may keep the bus alive.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            for (const auto& e : env)
                ::putenv(const_cast<char*>(e.c_str()));
            ::execlp("dbus-run-session", "dbus-run-session", "--", "sh", "-c",
                "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        pollfd p { out[0], POLLIN, 0 };
        char c;
        while (::poll(&p, 1, 10000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        ::close(out[0]);
        return m_pid > 0 && !m_address.empty();
    }

    void Stop()
    {
        if (m_stdin >= 0)
            ::close(m_stdin);
        m_stdin = -1;
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    std::string m_address;
};
