#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

// Runs build/bin/k11sim as a child process with a link to its pseudo-terminal
// in a fresh temporary directory; stops it with SIGTERM.
class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess() { Remove(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator and waits until it has printed its terminal.
    bool Start(const std::string& binDir, std::vector<std::string> args = {})
    {
        Remove();
        char tmpl[] = "/tmp/k11sim-test-XXXXXX";
        if (!::mkdtemp(tmpl))
            return false;
        m_dir = tmpl;
        m_link = m_dir + "/tty";
        args.insert(args.begin(),
            { binDir + "/k11sim", "--link", m_link, "--memory-out", MemoryFile(), "--log", LogFile() });
        int out[2];
        if (::pipe(out) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        pollfd p { out[0], POLLIN, 0 };
        char c;
        while (::poll(&p, 1, 5000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n')
            m_pty += c;
        ::close(out[0]);
        return m_pid > 0 && !m_pty.empty();
    }

    // Stops the simulator; it writes its memory image on the way out.
    bool Stop()
    {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Kills the simulator at once, as a pulled cable ends the line: its end
    // of the terminal closes without a word.
    bool Kill()
    {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return true;
    }

    // SIGUSR1 switches the simulator's silence on or off; the pause lets it
    // take effect before the next request.
    bool ToggleSilent()
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGUSR1) != 0)
            return false;
        ::poll(nullptr, 0, 300);
        return true;
    }

    // Word values of the memory image the simulator wrote when it stopped.
    std::vector<unsigned> Memory() const
    {
        std::ifstream in(MemoryFile());
        std::vector<unsigned> words(256);
        unsigned a, v;
        while (in >> std::dec >> a >> std::hex >> v)
            words.at(a) = v;
        return words;
    }

    const std::string& Link() const { return m_link; }
    const std::string& Pty() const { return m_pty; }
    std::string MemoryFile() const { return m_dir + "/memory.txt"; }
    std::string LogFile() const { return m_dir + "/frames.log"; }

    // Frames the simulator received, as "FF AA LL HH CC".
    std::vector<std::string> ReceivedFrames() const
    {
        std::ifstream in(LogFile());
        std::vector<std::string> frames;
        std::string line;
        while (std::getline(in, line)) {
            auto pos = line.find(" rx ");
            if (pos != std::string::npos)
                frames.push_back(line.substr(pos + 4, 14));
        }
        return frames;
    }

private:
    // Stops a running simulator and removes its directory.
    void Remove()
    {
        Stop();
        if (!m_dir.empty()) {
            ::unlink(MemoryFile().c_str());
            ::unlink(LogFile().c_str());
            ::unlink(m_link.c_str());
            ::rmdir(m_dir.c_str());
        }
        m_dir.clear();
        m_pty.clear();
    }

    pid_t m_pid = -1;
    std::string m_dir;
    std::string m_link;
    std::string m_pty;
};
