// The file "forced.pid": parameter ids the supported-parameter list gets first, whatever the
// responder lists. One id a line, decimal or hexadecimal with 0x or $ in front, blanks around it
// allowed; the first empty line ends the list. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

struct ForcedPids {
    // The ids in file order, at most the number asked for.
    std::vector<std::uint16_t> pids;
    // The first line that is no parameter id (its number from 1, and its text); none when every
    // line read was one. The ids before it are in `pids`.
    std::optional<std::size_t> badLine;
    std::string badText;
};

// One line: a decimal number, or hexadecimal with 0x or $ in front; blanks around it are allowed.
// Numbers outside the 16-bit range are rejected like other non-ids.
std::optional<std::uint16_t> ParseForcedPid(std::string_view line);

// The ids of the file's text (CR LF, LF or CR line ends), at most `most`.
ForcedPids ParseForcedPids(std::string_view text, std::size_t most);

} // namespace lumivex
