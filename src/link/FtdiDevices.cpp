// FTDI devices listed from sysfs.
#include "link/FtdiDevices.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

namespace lumivex {
namespace {

// An attribute file's first line, without its line end; none when it cannot be read. Attribute
// files are short: more than a line of 256 bytes is not one.
std::optional<std::string> attribute(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    line.reserve(64);
    char c = 0;
    while (line.size() < 256 && in.get(c) && c != '\n')
        line.push_back(c);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::optional<unsigned> number(const std::optional<std::string>& text, int base) {
    if (!text || text->empty()) return std::nullopt;
    unsigned value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value, base);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

std::vector<FtdiUsbDevice> ListFtdiUsbDevices(const std::filesystem::path& devices) {
    std::vector<FtdiUsbDevice> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path dir = it->path();
        if (number(attribute(dir / "idVendor"), 16) != kFtdiVendorId) continue;
        const auto bus = number(attribute(dir / "busnum"), 10);
        const auto address = number(attribute(dir / "devnum"), 10);
        if (!bus || !address) continue;
        FtdiUsbDevice d;
        d.product = attribute(dir / "product").value_or("");
        d.manufacturer = attribute(dir / "manufacturer").value_or("");
        d.serial = attribute(dir / "serial").value_or("");
        d.bus = int(*bus);
        d.address = int(*address);
        found.push_back(std::move(d));
    }
    std::sort(found.begin(), found.end(), [](const FtdiUsbDevice& a, const FtdiUsbDevice& b) {
        return a.bus != b.bus ? a.bus < b.bus : a.address < b.address;
    });
    return found;
}

std::string FtdiDeviceText(const FtdiUsbDevice& device) {
    std::string text = device.product.empty() ? "FTDI device" : device.product;
    text += device.serial.empty() ? ", no serial" : ", serial " + device.serial;
    return text;
}

} // namespace lumivex
