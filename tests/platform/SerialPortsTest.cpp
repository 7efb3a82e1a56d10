/*
 * Builds a fake sysfs and /dev tree inside a temporary directory and checks what LinuxSerialPorts,
 * given that directory as its root, reports for it. The fixture lays out two USB adapters, two
 * on-board 8250 slots and a virtual terminal, and the first test expects exactly three ports in a
 * fixed order with their descriptor strings, by-id links and openability. The second test checks
 * the name filter on its own, without any tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/LinuxSerialPorts.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text)
{
    // Parent folders are created first, so a single call can place a file deep inside a tree that
    // does not exist yet.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// A sysfs and /dev as a machine with two USB adapters shows them: an FTDI
// cable with a by-id link and a CDC-ACM device, beside on-board slots with
// and without a UART and a virtual terminal.
class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path().toStdString();
        AddUsb("usb1/1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
        AddUsb("usb1/1-3", "ttyACM0", "Acme Instruments", "Loop Interface", "0042");
        AddUart("ttyS0", "4");
        AddUart("ttyS1", "0");
        fs::create_directories(root / "sys/class/tty/tty1");
        fs::create_directories(root / "dev/serial/by-id");
        // The relative target resolves from dev/serial/by-id to dev/ttyUSB0 inside the test root;
        // that device file is never created, yet the test still expects this link as the adapter's
        // stable path.
        fs::create_symlink(
            "../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
        // Only ttyACM0 gets a device file, which is why only that port is expected to report
        // mayOpen.
        Write(root / "dev/ttyACM0", "");
    }

    void AddUsb(const std::string& usb, const std::string& name, const std::string& maker,
        const std::string& product, const std::string& serial)
    {
        const fs::path dev = root / "sys/devices/pci0000:00" / usb;
        Write(dev / "idVendor", "0403");
        Write(dev / "manufacturer", maker);
        Write(dev / "product", product);
        Write(dev / "serial", serial);
        // substr(5) drops the "usb1/" prefix: for "usb1/1-2" the tty directory becomes
        // "1-2:1.0/ttyUSB0" beneath the device that holds the descriptor files.
        fs::create_directories(dev / (usb.substr(5) + ":1.0") / name);
        fs::create_directories(root / "sys/class/tty" / name);
        fs::create_directory_symlink(
            dev / (usb.substr(5) + ":1.0") / name, root / "sys/class/tty" / name / "device");
    }

    // The type file holds the given number; ttyS0 gets "4" and is listed, while ttyS1 gets "0" and
    // is the slot the test expects to be left out.
    void AddUart(const std::string& name, const std::string& type)
    {
        fs::create_directories(root / "sys/devices/platform/serial8250" / name);
        Write(root / "sys/class/tty" / name / "type", type);
        fs::create_directory_symlink(
            root / "sys/devices/platform/serial8250" / name, root / "sys/class/tty" / name / "device");
    }

    QTemporaryDir m_dir;
    fs::path root;
};

TEST_F(SerialPortsTest, AdaptersWithNamesAndStablePathsFromSysfs)
{
    const auto list = LinuxSerialPorts(root.string()).Adapters();
    // Three entries: the two USB adapters and ttyS0; ttyS1 and tty1 are absent.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].device, "/dev/ttyACM0");
    EXPECT_EQ(list[0].vendor, "Acme Instruments");
    EXPECT_EQ(list[0].model, "Loop Interface");
    EXPECT_EQ(list[0].serial, "0042");
    // ttyACM0 has no by-id link, so its stable path is empty.
    EXPECT_EQ(list[0].stablePath, "");
    EXPECT_EQ(list[1].device, "/dev/ttyUSB0");
    EXPECT_EQ(list[1].vendor, "FTDI");
    EXPECT_EQ(list[1].model, "FT232R USB UART");
    EXPECT_EQ(list[1].serial, "A10K1234");
    EXPECT_EQ(list[1].stablePath, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    // The slot without a UART and the virtual terminal are no ports.
    EXPECT_EQ(list[2].device, "/dev/ttyS0");
    // ttyS0 has no USB descriptor files above it, so it has no vendor.
    EXPECT_EQ(list[2].vendor, "");
    // Access is the device file's: only ttyACM0 exists in the test root.
    EXPECT_TRUE(list[0].mayOpen);
    EXPECT_FALSE(list[1].mayOpen);
}

TEST(SerialPortNames, OnlySerialDevicesCount)
{
    for (const char* name : { "ttyUSB0", "ttyACM12", "ttyS3" })
        EXPECT_TRUE(LinuxSerialPorts::IsSerialName(name)) << name;
    // Rejected: a terminal number, a prefix with no digits, digits followed by a letter, and names
    // with no serial prefix at all.
    for (const char* name : { "tty1", "ttyUSB", "ttyS0a", "ptmx", "ttyprintk" })
        EXPECT_FALSE(LinuxSerialPorts::IsSerialName(name)) << name;
}

} // namespace
