#pragma once

#include <string>

// Notices adapters appearing and going: inotify on the /dev folder and on
// /dev/serial/by-id below the root (empty for the running system, as
// LinuxSerialPorts takes it). Callers list the adapters again on a change.
class SerialPortWatch {
public:
    explicit SerialPortWatch(const std::string& root = {});
    ~SerialPortWatch();
    SerialPortWatch(const SerialPortWatch&) = delete;
    SerialPortWatch& operator=(const SerialPortWatch&) = delete;

    // The descriptor that becomes readable on a change (-1 when inotify failed).
    int Fd() const { return m_fd; }
    // Waits up to timeoutMs (-1: no limit) for a change and reads it with the
    // events that follow within a short settling time (udev creates the node,
    // then the by-id link); true when something changed.
    bool Wait(int timeoutMs);
    // Reads what was noticed so far without waiting, for callers with an
    // event loop that wait out the settling time (SettleMs) themselves.
    bool Take();
    static int SettleMs();

private:
    void AddWatches();
    bool Drain();

    std::string m_root;
    int m_fd = -1;
};
