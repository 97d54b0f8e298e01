// A curve file (.cur) against any contents: every point is the file's level or, with a fault
// named, the straight line's; and what the editor writes of the description and levels it read
// reads back as the same curve without a fault.
#include <cstdlib>
#include <string>

#include "params/CurveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumivex;
    constexpr std::size_t kPoints = codec::UserCurve::kPointCount;
    KeyValueList file;
    file.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string description = file.valueOr("DESC", "");
    std::uint8_t levels[kPoints];
    for (std::size_t k = 0; k < kPoints; ++k) {
        const CurveFilePoint p = CurveFilePointOf(file, k);
        if (!p.fault.empty() && p.level != kStraightLine[k]) std::abort();
        if (p.fault.size() > 200) std::abort();
        const auto given = file.value("Y" + std::to_string(k));
        if (p.fault.empty() && (!given || parseInteger(*given) != p.level)) std::abort();
        levels[k] = p.level;
    }
    // As the editor saves a curve: the description, then Y0 .. Y8.
    KeyValueList written;
    written.set("DESC", description);
    for (std::size_t k = 0; k < kPoints; ++k)
        written.set("Y" + std::to_string(k), std::to_string(levels[k]));
    KeyValueList again;
    again.parse(written.serialize());
    if (again.valueOr("DESC", "") != description) std::abort();
    for (std::size_t k = 0; k < kPoints; ++k) {
        const CurveFilePoint p = CurveFilePointOf(again, k);
        if (!p.fault.empty() || p.level != levels[k]) std::abort();
    }
    return 0;
}
