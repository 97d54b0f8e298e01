// The table of status message texts.
#include "rdm/StatusText.h"

namespace lumivex {
namespace {

// Texts by status message id: {1} is data value 1, {2} data value 2, {t} the low byte of data
// value 2 (a temperature).
struct StatusText {
    std::uint16_t id;
    const char* text; // UTF-8
};
constexpr StatusText kStatusTexts[] = {
    {0x0001, "Calibration {1} failed"},
    {0x0002, "Sensor {1} not found"},
    {0x0003, "Sensor {1} always on"},
    {0x0011, "Lamp doused"},
    {0x0012, "Lamp strike"},
    {0x0021, "Hot, {t}°C"},
    {0x0022, "Temperature {1} too low, {2}"},
    {0x0023, "Sensor {1} out of range"},
    {0x0031, "Voltage of Phase{1} to high, {2}V"},
    {0x0032, "Voltage of Phase{1} too low, {2}V"},
    {0x0033, "Current of Phase{1} to high, {2}A"},
    {0x0036, "Error of Phase {1}"},
    {0x0042, "Breaker {1} tripped"},
    {0x0044, "Dimming Failure"},
    {0x0050, "OK; Temp. {t}°C"},
    {0x0051, "Not Ready"},
    {0x0052, "Low Fluid"},
};

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::string StatusMessageTextOf(std::uint16_t id, std::uint16_t data1, std::uint16_t data2) {
    for (const StatusText& row : kStatusTexts) {
        if (row.id != id) continue;
        std::string text = row.text;
        replaceAll(text, "{1}", std::to_string(data1));
        replaceAll(text, "{2}", std::to_string(data2));
        replaceAll(text, "{t}", std::to_string(data2 & 0xFF));
        return text;
    }
    return {};
}

} // namespace lumivex
