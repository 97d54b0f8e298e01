// The levels of a curve file (Datafile_1.cur .. Datafile_A.cur): a KEY=VALUE list with the
// description DESC and the nine points' levels Y0 .. Y8. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/KeyValueList.h"
#include "rdm/codec/Dimmer.h"

namespace lumivex {

// The straight line through (0, 0) and (256, 255): the level of a point a file does not give.
inline constexpr std::uint8_t kStraightLine[codec::UserCurve::kPointCount] = {0,   31,  63,  95, 127,
                                                                              159, 191, 223, 255};

struct CurveFilePoint {
    std::uint8_t level = 0;
    // Empty when the file gives the level; else what is wrong, after the key: " is missing" or
    // " is not a level from 0 to 255 (\"...\")" (the file's text cut short, as Windows-1252 bytes).
    std::string fault;
};

// Point `k` (0 to 8) of a curve file: its decimal level, or the straight line's level with the
// fault of a level that is missing, not a number or outside 0..255.
CurveFilePoint CurveFilePointOf(const KeyValueList& file, std::size_t k);

} // namespace lumivex
