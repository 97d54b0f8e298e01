// The manufacturer's hold parameters, one byte each (ByteValue): the hold mode of the DMX input
// (0x80F1, or 0x8081 on a responder with two inputs), the master hold mode (0x80F2, or 0x8082 for
// the second input) and the hold level (0x80FA).
#pragma once

#include <cstdint>

namespace lumivex::codec {

inline constexpr std::uint16_t kPidDmxHoldMode = 0x80F1;
inline constexpr std::uint16_t kPidDmxIn1HoldMode = 0x8081;
inline constexpr std::uint16_t kPidMasterHoldMode = 0x80F2;
inline constexpr std::uint16_t kPidDmxIn2HoldMode = 0x8082;
inline constexpr std::uint16_t kPidHoldLevel = 0x80FA;

} // namespace lumivex::codec
