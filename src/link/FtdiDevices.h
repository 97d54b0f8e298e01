// The FTDI chips on the USB bus as the kernel lists them (sysfs), without opening any: a listing
// must never take over a device, such as a USB-serial cable the user has plugged in as well.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumivex {

// FTDI's own USB vendor id: FT232R (0403:6001) and its siblings.
inline constexpr unsigned kFtdiVendorId = 0x0403;

struct FtdiUsbDevice {
    std::string product;      // the chip's product text, e.g. "FT232R USB UART"
    std::string manufacturer; // e.g. "FTDI"
    std::string serial;       // empty when the chip has none
    int bus = 0;              // USB bus number and device address, as libusb numbers them
    int address = 0;
};

// Every FTDI device under `devices` (a folder of USB devices, each a folder of attribute files:
// idVendor, product, manufacturer, serial, busnum, devnum), ordered by bus and address. Folders
// that are not devices (interfaces, hubs of other makers) and unreadable ones are passed over.
std::vector<FtdiUsbDevice> ListFtdiUsbDevices(const std::filesystem::path& devices = "/sys/bus/usb/devices");

// How the device choice shows a device: "FT232R USB UART, serial A1B2C3" (or "..., no serial").
std::string FtdiDeviceText(const FtdiUsbDevice& device);

} // namespace lumivex
