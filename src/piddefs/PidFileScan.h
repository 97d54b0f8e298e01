// What the program itself reads of OLA's parameter definition files (the .proto text files; their
// parameters are read by libola's PID store): the manufacturer IDs they name, since the store has
// no list of them. Plain C++, without libola.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>

namespace lumivex {

// The IDs after each word "manufacturer_id:" ("manufacturer_id: 161"), those up to 0xFFFF.
std::set<std::uint16_t> ManufacturerIdsInText(std::string_view text);

} // namespace lumivex
