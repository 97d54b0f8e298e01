// RDM unique identifiers: 16-bit manufacturer id and 32-bit device id in one 64-bit number.
#pragma once

#include <cstdint>
#include <string>

namespace lumivex {

// Bits 47-32 manufacturer id, bits 31-0 device id, upper 16 bits zero.
using Uid = std::uint64_t;

inline constexpr Uid kUidMask = 0xFFFF'FFFF'FFFFull;
inline constexpr Uid kBroadcastUid = 0xFFFF'FFFF'FFFFull;

constexpr Uid makeUid(std::uint16_t manufacturer, std::uint32_t device) {
    return (Uid(manufacturer) << 32) | device;
}
constexpr std::uint16_t uidManufacturer(Uid uid) {
    return std::uint16_t(uid >> 32);
}
constexpr std::uint32_t uidDevice(Uid uid) {
    return std::uint32_t(uid);
}
// mmmm:FFFFFFFF addresses every responder of manufacturer mmmm.
constexpr Uid manufacturerBroadcast(std::uint16_t manufacturer) {
    return makeUid(manufacturer, 0xFFFFFFFFu);
}
// True for the UIDs that address many responders (all of them, or all of one manufacturer): no
// responder has one as its own.
constexpr bool isBroadcastUid(Uid uid) {
    return uidDevice(uid) == 0xFFFFFFFFu;
}

// 12 upper-case hexadecimal digits, manufacturer first, no separator.
std::string uidText(Uid uid);

// Reads 6 bytes, most significant first.
Uid uidFromBytes(const std::uint8_t* bytes);
// Writes 6 bytes, most significant first.
void uidToBytes(Uid uid, std::uint8_t* bytes);

} // namespace lumivex
