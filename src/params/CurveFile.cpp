// The points of a curve file.
#include "params/CurveFile.h"

namespace lumivex {

CurveFilePoint CurveFilePointOf(const KeyValueList& file, std::size_t k) {
    const std::string key = "Y" + std::to_string(k);
    const auto text = file.value(key);
    const auto level = text ? parseInteger(*text) : std::nullopt;
    if (level && *level >= 0 && *level <= 255) return {std::uint8_t(*level), {}};
    return {kStraightLine[k],
            text ? " is not a level from 0 to 255 (\"" + excerpt(*text) + "\")" : std::string(" is missing")};
}

} // namespace lumivex
