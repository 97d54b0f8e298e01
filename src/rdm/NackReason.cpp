// One table of NACK reasons.
#include "rdm/NackReason.h"

#include <iterator>

#include "rdm/RdmMessage.h"

namespace lumivex {
namespace {

struct NackTexts {
    std::uint16_t code;
    const char* logLine;
    const char* label;
};

constexpr NackTexts kNackReasons[] = {
    {kNackUnknownPid, "   NACK: unknown PID", "Unknown Command"},
    {kNackFormatError, "   NACK: format error", "Format Error"},
    {kNackHardwareFault, "   NACK: hardware fault", "Hardware Error"},
    {kNackProxyReject, "   NACK", "Proxy Reject"},
    {kNackWriteProtect, "   NACK: write protect", "Write Protect"},
    {kNackUnsupportedCommandClass, "   NACK: unsupported action", "Unsupported CC"},
    {kNackDataOutOfRange, "   NACK: data out of range", "Data out of Range"},
    {kNackBufferFull, "   NACK: buffer full", "Buffer full"},
    {kNackPacketSizeUnsupported, "   NACK: packet size", "Packet size not supported"},
    {kNackSubDeviceOutOfRange, "   NACK", "SubDevice out of Range"},
    {kNackProxyBufferFull, "   NACK", "Proxy Buffer full"},
};

const NackTexts* find(std::uint16_t code) {
    for (const NackTexts& t : kNackReasons)
        if (t.code == code) return &t;
    return nullptr;
}

} // namespace

const char* nackLogLine(std::uint16_t reason) {
    const NackTexts* t = find(std::uint8_t(reason));
    return t ? t->logLine : "   NACK";
}

const char* nackLabelText(std::uint16_t reason) {
    const NackTexts* t = find(reason);
    return t ? t->label : "Error occurred";
}

} // namespace lumivex
