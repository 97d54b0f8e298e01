// The program's texts of the status message ids it knows, with the message's data filled in: one
// table for the window's "State:" field and the command line's reports.
#pragma once

#include <cstdint>
#include <string>

namespace lumivex {

// The text of status message `id` (UTF-8) with data value 1 and 2 in place; empty for an id the
// table lacks.
std::string StatusMessageTextOf(std::uint16_t id, std::uint16_t data1, std::uint16_t data2);

} // namespace lumivex
