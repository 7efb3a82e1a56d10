#pragma once

#include <string>
#include <vector>

#include "comm/SerialPortInfo.h"

// Serial ports as Linux describes them. Adapters come from libudev (maker,
// model, serial number, the /dev/serial/by-id link); where udev has nothing
// to say (no udev in a container, a test), from sysfs and the by-id folder.
// Holders and the reasons for a failed open come from stat, the group
// database, /proc/locks and /proc/*/fd.
class LinuxSerialPorts : public SerialPortSystem {
public:
    // root: empty for the running system; otherwise a folder holding
    // sys/class/tty, sys/devices and dev/serial/by-id as a test sees them
    // (paths reported stay those of the system, without the root).
    explicit LinuxSerialPorts(std::string root = {});
    // The running system, or the test root K11_SERIAL_ROOT names: how tests
    // without hardware show the program and k11ctl their adapters.
    static std::string RootOfThisRun();

    const std::string& Root() const { return m_root; }

    std::vector<SerialAdapter> Adapters() const override;
    PortFault Diagnose(const std::string& path, int error) const override;
    std::vector<PortHolder> Holders(const std::string& path) const override;

    // ttyUSB*, ttyACM* and ttyS* are the names of serial ports.
    static bool IsSerialName(const std::string& name);

private:
    std::vector<SerialAdapter> FromUdev() const;
    std::vector<SerialAdapter> FromSysfs() const;
    // Device name (ttyUSB0) to its link below /dev/serial/by-id.
    std::vector<std::pair<std::string, std::string>> ByIdLinks() const;
    std::vector<PortHolder> LockHolders(const std::string& path) const;

    std::string m_root;
};
