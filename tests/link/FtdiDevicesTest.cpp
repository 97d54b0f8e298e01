// The FTDI devices as the kernel lists them: only FTDI's, in bus and address order, each with its
// texts, and nothing opened to find them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "link/FtdiDevices.h"

namespace lumivex {
namespace {

using Attributes = std::map<std::string, std::string>;

// A folder of its own under the system's temporary folder, removed at the end.
class UsbTreeDir {
  public:
    UsbTreeDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumivex-usb-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~UsbTreeDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void addUsbFolder(const std::filesystem::path& root, const std::string& name, const Attributes& attributes) {
    std::filesystem::create_directories(root / name);
    for (const auto& [file, value] : attributes)
        std::ofstream(root / name / file) << value;
}

TEST(FtdiDevices, OnlyFtdiDevicesInBusAndAddressOrder) {
    UsbTreeDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::filesystem::path& root = dir.path();
    addUsbFolder(root, "1-4",
                 {{"idVendor", "0403\n"},
                  {"busnum", "1\n"},
                  {"devnum", "9\n"},
                  {"product", "FT232R USB UART\n"},
                  {"manufacturer", "FTDI\n"},
                  {"serial", "A10K3B\n"}});
    addUsbFolder(root, "1-2",
                 {{"idVendor", "0403\n"},
                  {"busnum", "1\n"},
                  {"devnum", "3\n"},
                  {"product", "USB <-> Serial Cable\n"},
                  {"serial", "FT9XY\n"}});
    // Without a serial number, on another bus.
    addUsbFolder(root, "2-1", {{"idVendor", "0403\n"}, {"busnum", "2\n"}, {"devnum", "2\n"}});
    // Another maker's device, an interface folder, and a folder whose numbers are not numbers.
    addUsbFolder(root, "1-3", {{"idVendor", "046d\n"}, {"busnum", "1\n"}, {"devnum", "4\n"}});
    addUsbFolder(root, "1-4:1.0", {{"bInterfaceNumber", "00\n"}});
    addUsbFolder(root, "1-5", {{"idVendor", "0403\n"}, {"busnum", "x\n"}, {"devnum", "7\n"}});

    const auto found = ListFtdiUsbDevices(root);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].serial, "FT9XY");
    EXPECT_EQ(found[0].address, 3);
    EXPECT_EQ(found[1].product, "FT232R USB UART");
    EXPECT_EQ(found[1].manufacturer, "FTDI");
    EXPECT_EQ(found[1].serial, "A10K3B");
    EXPECT_EQ(found[1].bus, 1);
    EXPECT_EQ(found[1].address, 9);
    EXPECT_EQ(found[2].bus, 2);
    EXPECT_EQ(FtdiDeviceText(found[1]), "FT232R USB UART, serial A10K3B");
    EXPECT_EQ(FtdiDeviceText(found[2]), "FTDI device, no serial");

    // No such folder (no USB at all): an empty list.
    EXPECT_TRUE(ListFtdiUsbDevices(root / "missing").empty());
}

} // namespace
} // namespace lumivex
