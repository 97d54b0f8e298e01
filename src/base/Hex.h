// Small text helpers for log lines.
#pragma once

#include <cstdint>
#include <string>

namespace lumivex {

// Two upper-case hexadecimal digits.
inline std::string hex2(std::uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

} // namespace lumivex
