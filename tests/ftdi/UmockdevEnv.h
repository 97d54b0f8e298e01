// Whether the emulated USB bus can run in this process, and why not.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace lumivex::test::ft232r {

inline bool preloadLibraryPresent() {
    std::error_code ec;
    return std::filesystem::exists(LUMIVEX_UMOCKDEV_PRELOAD, ec);
}

// Empty when the emulated chip can be reached; otherwise the reason, for a visible skip.
inline std::string umockdevUnavailable() {
    if (!preloadLibraryPresent())
        return std::string("umockdev's preload library is missing: ") + LUMIVEX_UMOCKDEV_PRELOAD;
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "umockdev-preload"))
        return "the process could not re-run itself under umockdev's preload library";
    return {};
}

} // namespace lumivex::test::ft232r
