// Hexadecimal text: two-digit bytes for log lines, and the one parser for the hexadecimal numbers
// the program reads from its files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumivex {

// Two upper-case hexadecimal digits.
inline std::string hex2(std::uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

// The value of 1 to `maxDigits` hexadecimal digits (either case), nothing else around them;
// nothing for an empty text, another character or too many digits. maxDigits is at most 8.
inline std::optional<std::uint32_t> parseHexDigits(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits || maxDigits > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + std::uint32_t(digit);
    }
    return value;
}

} // namespace lumivex
