// Windows-1252 conversion: Latin-1 plus the printable characters of 0x80-0x9F.
#include "window/Text.h"

namespace lumivex {
namespace {

// Unicode of bytes 0x80-0x9F; 0 marks the five unassigned bytes, kept as C1 controls.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString fromCp1252(std::string_view bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (unsigned char c : bytes) {
        char16_t u = (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80]) ? kHigh[c - 0x80] : char16_t(c);
        out.append(QChar(u));
    }
    return out;
}

std::string toCp1252(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u <= 0x9F && !kHigh[u - 0x80])) {
            out.push_back(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) mapped = char(0x80 + i);
        }
        out.push_back(mapped);
    }
    return out;
}

} // namespace lumivex
