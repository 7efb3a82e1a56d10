#pragma once

#include <string>
#include <vector>

// A serial adapter (or on-board port) present on the machine.
struct SerialAdapter {
    std::string device; // /dev/ttyUSB0
    std::string stablePath; // /dev/serial/by-id/..., empty when the system gives none
    std::string vendor;
    std::string model;
    std::string serial;
    bool mayOpen = false; // this user has read and write access
};

// A process that has a port open.
struct PortHolder {
    int pid = 0;
    std::string name;
};

// Why a port cannot be used, as far as the system tells.
struct PortFault {
    enum class Kind { kNone, kMissing, kNoPermission, kBusy, kOther };
    Kind kind = Kind::kNone;
    int error = 0;
    // kNoPermission: the device's owner and group, whether the group may read
    // and write it, the user, and whether the user is in the group's member
    // list already (effective only after logging in again).
    std::string owner;
    std::string group;
    bool groupMayUse = false;
    std::string user;
    bool memberAfterLogin = false;
    // kBusy: the processes that hold the port, where they can be seen.
    std::vector<PortHolder> holders;
    // kMissing: the adapters present instead.
    std::vector<SerialAdapter> present;
};

// What the operating system tells about serial ports: the adapters present,
// why an open failed, and who else has a port open. The core asks through
// this seam; the Linux reading (udev, sysfs, /proc) lives in the platform.
class SerialPortSystem {
public:
    virtual ~SerialPortSystem() = default;
    virtual std::vector<SerialAdapter> Adapters() const = 0;
    // Classifies a failed open of path with the error number it gave.
    virtual PortFault Diagnose(const std::string& path, int error) const = 0;
    // Other processes that have path open (this process left out).
    virtual std::vector<PortHolder> Holders(const std::string& path) const = 0;
};
