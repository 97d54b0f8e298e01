// Windows-1252 and UTF-8.
#include "cli/TextCodec.h"

#include <cstdint>

namespace lumivex::cli {
namespace {

// Bytes 0x80-0x9F in Windows-1252; 0xFFFD where it defines none.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

char32_t cp1252Char(std::uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t(byte);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string Utf8FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        appendUtf8(out, cp1252Char(std::uint8_t(b)));
    return out;
}

std::optional<std::string> Cp1252FromUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = std::uint8_t(text[i]);
        char32_t c = 0;
        std::size_t n = 0;
        if (lead < 0x80) {
            c = lead;
            n = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            n = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            n = 3;
        } else {
            return std::nullopt; // beyond the Basic Multilingual Plane, or no lead byte
        }
        if (i + n > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < n; ++k) {
            const auto follow = std::uint8_t(text[i + k]);
            if ((follow & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (follow & 0x3F);
        }
        i += n;
        if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800)) return std::nullopt; // overlong
        int byte = -1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) byte = int(c);
        for (int k = 0; k < 32 && byte < 0; ++k)
            if (kCp1252High[k] == c && c != 0xFFFD) byte = 0x80 + k;
        if (byte < 0) return std::nullopt;
        out += char(byte);
    }
    return out;
}

} // namespace lumivex::cli
