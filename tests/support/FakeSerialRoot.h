#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A sysfs and /dev as a machine with USB serial adapters shows them, below a
// test folder that K11_SERIAL_ROOT names: adapters plug in and out without hardware.
class FakeSerialRoot {
public:
    explicit FakeSerialRoot(std::filesystem::path root)
        : m_root(std::move(root))
    {
        std::filesystem::create_directories(m_root / "sys/class/tty");
        std::filesystem::create_directories(m_root / "dev/serial/by-id");
    }

    // Plugs in adapter `name` (ttyUSB0) on USB port `usb` (1-2); returns its by-id path
    // as the system names it.
    std::string Plug(const std::string& usb, const std::string& name, const std::string& maker,
        const std::string& product, const std::string& serial)
    {
        namespace fs = std::filesystem;
        const fs::path dev = m_root / "sys/devices/pci0000:00/usb1" / usb;
        Write(dev / "idVendor", "0403");
        Write(dev / "manufacturer", maker);
        Write(dev / "product", product);
        Write(dev / "serial", serial);
        const fs::path tty = dev / (usb + ":1.0") / name;
        fs::create_directories(tty);
        fs::create_directories(m_root / "sys/class/tty" / name);
        fs::create_directory_symlink(tty, m_root / "sys/class/tty" / name / "device");
        Write(m_root / "dev" / name, "");
        const std::string id = "usb-" + Id(maker) + "_" + Id(product) + "_" + serial + "-if00-port0";
        fs::create_symlink("../../" + name, m_root / "dev/serial/by-id" / id);
        return "/dev/serial/by-id/" + id;
    }

    // Pulls adapter `name` out again: device node, by-id link and sysfs entries go.
    void Pull(const std::string& usb, const std::string& name)
    {
        namespace fs = std::filesystem;
        for (const auto& link : fs::directory_iterator(m_root / "dev/serial/by-id"))
            if (fs::read_symlink(link.path()).filename() == name)
                fs::remove(link.path());
        fs::remove(m_root / "dev" / name);
        fs::remove_all(m_root / "sys/class/tty" / name);
        fs::remove_all(m_root / "sys/devices/pci0000:00/usb1" / usb);
    }

    const std::filesystem::path& Root() const { return m_root; }

private:
    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }
    static std::string Id(std::string s)
    {
        for (char& c : s)
            if (c == ' ')
                c = '_';
        return s;
    }

    std::filesystem::path m_root;
};
