// The lines of "forced.pid".
#include "params/ForcedPids.h"

#include "base/Hex.h"
#include "base/KeyValueList.h"

namespace lumivex {

std::optional<std::uint16_t> ParseForcedPid(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    long long value = 0;
    std::string_view hex;
    if (line.size() > 2 && line[0] == '0' && (line[1] == 'x' || line[1] == 'X'))
        hex = line.substr(2);
    else if (line.size() > 1 && line[0] == '$')
        hex = line.substr(1);
    if (!hex.empty()) {
        auto parsed = parseHexDigits(hex, 4);
        if (!parsed) return std::nullopt;
        value = *parsed;
    } else {
        auto parsed = parseInteger(line);
        if (!parsed) return std::nullopt;
        value = *parsed;
    }
    if (value < 0 || value > 0xFFFF) return std::nullopt;
    return std::uint16_t(value);
}

ForcedPids ParseForcedPids(std::string_view text, std::size_t most) {
    ForcedPids out;
    std::size_t pos = 0;
    while (pos < text.size() && out.pids.size() < most) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (line.empty()) break;
        auto pid = ParseForcedPid(line);
        if (!pid) {
            out.badLine = out.pids.size() + 1;
            out.badText = std::string(line);
            return out;
        }
        out.pids.push_back(*pid);
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return out;
}

} // namespace lumivex
