// Codecs of the manufacturer's device-specific parameters of the Special tab. The switches
// (full PID list 0x8008, sub-device mode 0xFF0F, 16-bit modes 0x80E2 and 0x80E3, DALI decades
// 0xA001 and repeat 0xA002) are one byte each (ByteValue); the diagnostic data (0xFF7F) is read
// block by block.
#pragma once

#include <cstdint>
#include <vector>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

inline constexpr std::uint16_t kPidFullPidList = 0x8008;
inline constexpr std::uint16_t kPidSubdeviceMode = 0xFF0F;
inline constexpr std::uint16_t kPid16BitMode = 0x80E2;
inline constexpr std::uint16_t kPid16BitReceiveMode = 0x80E3;
inline constexpr std::uint16_t kPidDaliDecades = 0xA001;
inline constexpr std::uint16_t kPidDaliRepeat = 0xA002;
inline constexpr std::uint16_t kPidDiagnosticData = 0xFF7F;

// GET request of the diagnostic data: the block number, 1 to 10. Another number is BadValue;
// extra bytes are TooLong.
struct DiagnosticRequest {
    static constexpr std::size_t kMinSize = 1;
    static constexpr std::uint8_t kFirstBlock = 1;
    static constexpr std::uint8_t kLastBlock = 10;
    std::uint8_t block = 0;

    static ParseResult<DiagnosticRequest> parse(ByteSpan bytes);
    bool operator==(const DiagnosticRequest&) const = default;
};
Bytes encode(const DiagnosticRequest& v);

// GET reply of the diagnostic data: 1 to 32 data bytes. Empty is TooShort; beyond 32 bytes is
// TooLong and keeps the first 32.
struct DiagnosticBlock {
    static constexpr std::size_t kMinSize = 1;
    static constexpr std::size_t kMaxSize = 32;
    std::vector<std::uint8_t> data;

    static ParseResult<DiagnosticBlock> parse(ByteSpan bytes);
    bool operator==(const DiagnosticBlock&) const = default;
};
Bytes encode(const DiagnosticBlock& v);

} // namespace lumivex::codec
