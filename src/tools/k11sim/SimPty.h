#pragma once

#include <string>

// The simulator's pseudo-terminal. It keeps the slave side open itself, so a
// client may open and close the terminal any number of times without the
// master seeing a hang-up.
class SimPty {
public:
    SimPty() = default;
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    bool Open(std::string& error);
    // Makes `link` a symbolic link to the terminal; an existing symbolic link
    // is replaced, any other file is left alone.
    bool MakeLink(const std::string& link, std::string& error);

    // Clears the terminal's exclusive mode when no client holds the advisory
    // lock any more. Because the simulator keeps the slave open, the last
    // close that would clear the mode never comes: a client killed while it
    // had the port would otherwise lock out every later ordinary user.
    void ReleaseAbandonedExclusive();

    int MasterFd() const { return m_master; }
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::string m_link;
};
