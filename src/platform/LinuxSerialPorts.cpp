/*
 * Lists serial adapters and explains why a port cannot be opened. Adapters asks udev only when
 * m_root is empty, and falls back to a sysfs scan when udev returns nothing. Both paths fill in
 * the device node, vendor, model, serial, a stable by-id link and whether this user may read and
 * write it, then the list is sorted. m_root is prefixed to the sysfs, by-id and sysfs-scan device
 * paths, while lock and holder lookups always read the live /proc. Diagnose maps an errno to a
 * kind and gathers the details for it: present adapters, ownership and group membership, or the
 * processes holding the port.
 */
#include "platform/LinuxSerialPorts.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef K11_HAVE_LIBUDEV
#include <libudev.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kById = "/dev/serial/by-id";

std::string ReadLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Sysfs values end in a newline. Trailing spaces and carriage returns are stripped as well.
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    // Searching back from position 0 can only match at the start.
    return s.rfind(prefix, 0) == 0;
}

bool MayOpen(const std::string& file)
{
    // access checks the real user and group ids, and only at the moment of the call.
    return ::access(file.c_str(), R_OK | W_OK) == 0;
}

std::string UserName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    // Falls back to the numeric id when the user database has no entry.
    return pw ? pw->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    const group* gr = ::getgrgid(gid);
    return gr ? gr->gr_name : std::to_string(gid);
}

// The group database lists the user in gid (also as the primary group).
bool ListedInGroup(uid_t uid, gid_t gid)
{
    const passwd* pw = ::getpwuid(uid);
    if (!pw)
        return false;
    if (pw->pw_gid == gid)
        return true;
    // If 64 slots are too few, getgrouplist fails and sets n to the needed count, so the second
    // call gets a buffer of that size.
    std::vector<gid_t> groups(64);
    int n = static_cast<int>(groups.size());
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) {
        groups.resize(static_cast<std::size_t>(n));
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0)
            return false;
    }
    // Only the first n entries are valid.
    return std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

std::string ProcessName(int pid)
{
    return ReadLine("/proc/" + std::to_string(pid) + "/comm");
}

void AddHolder(std::vector<PortHolder>& holders, int pid)
{
    // Each process is listed at most once.
    for (const PortHolder& h : holders)
        if (h.pid == pid)
            return;
    holders.push_back({ pid, ProcessName(pid) });
}

} // namespace

LinuxSerialPorts::LinuxSerialPorts(std::string root)
    : m_root(std::move(root))
{
}

std::string LinuxSerialPorts::RootOfThisRun()
{
    const char* root = std::getenv("K11_SERIAL_ROOT");
    return root ? root : "";
}

bool LinuxSerialPorts::IsSerialName(const std::string& name)
{
    // The name needs at least one character after the prefix, and all of them must be digits.
    // "ttyUSB0" passes, but "ttyUSB" and "ttySAC0" do not.
    for (const char* prefix : { "ttyUSB", "ttyACM", "ttyS" })
        if (StartsWith(name, prefix) && name.size() > std::string(prefix).size()
            && std::all_of(name.begin() + static_cast<long>(std::string(prefix).size()), name.end(),
                [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    return false;
}

std::vector<SerialAdapter> LinuxSerialPorts::Adapters() const
{
    std::vector<SerialAdapter> list = m_root.empty() ? FromUdev() : std::vector<SerialAdapter> {};
    if (list.empty())
        list = FromSysfs();
    // USB and ACM names come first, then shorter names, then alphabetical order. "/dev/ttyUSB10",
    // "/dev/ttyS0", "/dev/ttyUSB2" and "/dev/ttyACM0" sort to ACM0, USB2, USB10, S0.
    std::sort(list.begin(), list.end(), [](const SerialAdapter& a, const SerialAdapter& b) {
        // ttyS last: a service laptop's adapters are USB.
        const bool as = StartsWith(a.device, "/dev/ttyS"), bs = StartsWith(b.device, "/dev/ttyS");
        if (as != bs)
            return bs;
        if (a.device.size() != b.device.size())
            return a.device.size() < b.device.size();
        return a.device < b.device;
    });
    return list;
}

std::vector<std::pair<std::string, std::string>> LinuxSerialPorts::ByIdLinks() const
{
    std::vector<std::pair<std::string, std::string>> links;
    std::error_code ec;
    // A missing directory sets ec and yields an empty loop.
    for (const auto& entry : fs::directory_iterator(m_root + kById, ec)) {
        std::error_code lec;
        const fs::path target = fs::read_symlink(entry.path(), lec);
        // The key is the link target's file name, for example "ttyUSB0". The value is the by-id
        // path without m_root, and sorting makes the alphabetically first link per device win
        // later.
        if (!lec)
            links.emplace_back(
                target.filename().string(), std::string(kById) + "/" + entry.path().filename().string());
    }
    std::sort(links.begin(), links.end());
    return links;
}

std::vector<SerialAdapter> LinuxSerialPorts::FromSysfs() const
{
    std::vector<SerialAdapter> list;
    const auto links = ByIdLinks();
    const fs::path sys = fs::path(m_root + "/sys");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_root + "/sys/class/tty", ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code dec;
        // Virtual terminals have no device behind them.
        if (!IsSerialName(name) || !fs::exists(entry.path() / "device", dec))
            continue;
        // An 8250 slot without a UART reports type 0.
        if (StartsWith(name, "ttyS") && ReadLine(entry.path() / "type") == "0")
            continue;
        SerialAdapter a;
        a.device = "/dev/" + name;
        for (const auto& [dev, link] : links)
            if (dev == name && a.stablePath.empty())
                a.stablePath = link;
        // The USB device is the first parent with a vendor id.
        fs::path dir = fs::canonical(entry.path() / "device", dec);
        const fs::path top = fs::canonical(sys, dec);
        for (; !dec && !dir.empty() && dir != top && dir != dir.parent_path(); dir = dir.parent_path()) {
            if (fs::exists(dir / "idVendor", dec)) {
                a.vendor = ReadLine(dir / "manufacturer");
                a.model = ReadLine(dir / "product");
                a.serial = ReadLine(dir / "serial");
                if (a.vendor.empty())
                    a.vendor = ReadLine(dir / "idVendor");
                if (a.model.empty())
                    a.model = ReadLine(dir / "idProduct");
                break;
            }
        }
        // The root prefix is applied here but not on the udev path, which checks the real node.
        a.mayOpen = MayOpen(m_root + a.device);
        list.push_back(a);
    }
    return list;
}

std::vector<SerialAdapter> LinuxSerialPorts::FromUdev() const
{
    std::vector<SerialAdapter> list;
#ifdef K11_HAVE_LIBUDEV
    // An empty result here makes Adapters fall back to the sysfs scan.
    udev* u = udev_new();
    if (!u)
        return list;
    udev_enumerate* e = udev_enumerate_new(u);
    udev_enumerate_add_match_subsystem(e, "tty");
    udev_enumerate_scan_devices(e);
    const auto links = ByIdLinks();
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
    {
        udev_device* d = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
        if (!d)
            continue;
        const char* sysname = udev_device_get_sysname(d);
        const char* node = udev_device_get_devnode(d);
        const std::string name = sysname ? sysname : "";
        const char* type = udev_device_get_sysattr_value(d, "type");
        const bool noUart = StartsWith(name, "ttyS") && type && std::string(type) == "0";
        // Requiring a parent device drops virtual terminals, matching the "device" check in the
        // sysfs scan.
        if (!IsSerialName(name) || !node || !udev_device_get_parent(d) || noUart) {
            udev_device_unref(d);
            continue;
        }
        auto prop = [d](const char* key) {
            const char* v = udev_device_get_property_value(d, key);
            return std::string(v ? v : "");
        };
        SerialAdapter a;
        a.device = node;
        // Names from the hardware database are preferred over the raw ones the device reports.
        a.vendor = prop("ID_VENDOR_FROM_DATABASE");
        if (a.vendor.empty())
            a.vendor = prop("ID_VENDOR");
        a.model = prop("ID_MODEL_FROM_DATABASE");
        if (a.model.empty())
            a.model = prop("ID_MODEL");
        a.serial = prop("ID_SERIAL_SHORT");
        // Without the udev database the USB device's own attributes still tell.
        if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device")) {
            auto attr = [usb](const char* key) {
                const char* v = udev_device_get_sysattr_value(usb, key);
                return std::string(v ? v : "");
            };
            if (a.vendor.empty())
                a.vendor = attr("manufacturer");
            if (a.model.empty())
                a.model = attr("product");
            if (a.serial.empty())
                a.serial = attr("serial");
        }
        // DEVLINKS is space-separated. The first by-id link wins, and the directory scan is used
        // only when none is found.
        std::istringstream devlinks(prop("DEVLINKS"));
        for (std::string link; devlinks >> link;)
            if (StartsWith(link, kById) && a.stablePath.empty())
                a.stablePath = link;
        for (const auto& [dev, link] : links)
            if (dev == name && a.stablePath.empty())
                a.stablePath = link;
        a.mayOpen = MayOpen(a.device);
        list.push_back(a);
        // The USB parent is not unreferenced; libudev ties it to the child device released here.
        udev_device_unref(d);
    }
    udev_enumerate_unref(e);
    udev_unref(u);
#endif
    return list;
}

std::vector<PortHolder> LinuxSerialPorts::LockHolders(const std::string& path) const
{
    std::vector<PortHolder> holders;
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return holders;
    // Builds the identifier /proc/locks uses for the lock file itself: hex major and minor of its
    // filesystem, then the decimal inode.
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
        static_cast<unsigned long long>(st.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string n, kind, mode, rw, pid, file;
        if (!(fields >> n >> kind))
            continue;
        // A waiting lock is listed with a "->" marker before its kind, and the marker is skipped
        // here.
        if (kind == "->" && !(fields >> kind))
            continue;
        // The remaining fields are the advisory or mandatory mode, read or write, the pid and the
        // file identifier.
        if (fields >> mode >> rw >> pid >> file && file == id)
            AddHolder(holders, std::atoi(pid.c_str()));
    }
    return holders;
}

std::vector<PortHolder> LinuxSerialPorts::Holders(const std::string& path) const
{
    std::vector<PortHolder> holders;
    struct stat target { };
    // Only character devices are searched for.
    if (::stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode))
        return holders;
    // This process is skipped, so it is never named here.
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& proc : fs::directory_iterator("/proc", ec)) {
        const std::string pid = proc.path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })
            || pid == self)
            continue;
        std::error_code fec;
        // Other users' fd directories usually cannot be read; those processes are silently
        // skipped, so the list can be incomplete.
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fec)) {
            struct stat st { };
            // stat follows each fd link and compares device numbers, so any path to the same
            // device counts. One match per process is enough.
            if (::stat(fd.path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == target.st_rdev) {
                AddHolder(holders, std::atoi(pid.c_str()));
                break;
            }
        }
    }
    return holders;
}

PortFault LinuxSerialPorts::Diagnose(const std::string& path, int error) const
{
    PortFault f;
    f.error = error;
    switch (error) {
    case 0:
        f.kind = PortFault::Kind::kNone;
        break;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        f.kind = PortFault::Kind::kMissing;
        // Lists what is present so the user can pick another port.
        f.present = Adapters();
        break;
    case EACCES:
    case EPERM: {
        f.kind = PortFault::Kind::kNoPermission;
        struct stat st { };
        if (::stat(path.c_str(), &st) == 0) {
            f.owner = UserName(st.st_uid);
            f.group = GroupName(st.st_gid);
            // True only when the group has both read and write permission.
            f.groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
            // Reads the group database, not this process's groups, which are fixed at login; a
            // user added to the group shows as a member before a new login.
            f.memberAfterLogin = ListedInGroup(::geteuid(), st.st_gid);
        }
        // The user is always filled in, even when stat fails.
        f.user = UserName(::geteuid());
        break;
    }
    case EBUSY:
    case EWOULDBLOCK:
        f.kind = PortFault::Kind::kBusy;
        // The holder of the lock is the one to name (this program too, when
        // its own connection holds the port); without a lock (a program that
        // only set the exclusive flag) every other opener is a suspect.
        f.holders = LockHolders(path);
        // Falls back to scanning every process when no lock names the port.
        if (f.holders.empty())
            f.holders = Holders(path);
        break;
    default:
        // The raw errno stays in f.error for the caller to report.
        f.kind = PortFault::Kind::kOther;
        break;
    }
    return f;
}
