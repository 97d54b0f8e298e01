// Whether the program works through olad (the Open Lighting Architecture's daemon) instead of the
// FTDI device, and where: from the command line, else from the settings file.
//
// Settings-file keys (read only; the program never writes them):
//   OLAD          HOST or HOST:PORT of olad (port 9010 unless given); present and not empty: the
//                 program connects to olad instead of opening the FTDI device
//   OLAUNIVERSE   the universe of olad to work on (default 1)
// The command line's --olad HOST[:PORT] and --universe N win over them; either option alone
// chooses olad (--universe alone at the local olad, 127.0.0.1:9010).
#pragma once

#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "base/KeyValueList.h"
#include "link/EngineLink.h"

namespace lumivex {

inline constexpr std::string_view kKeyOlad = "OLAD";
inline constexpr std::string_view kKeyOlaUniverse = "OLAUNIVERSE";
inline constexpr std::uint32_t kDefaultOlaUniverse = 1;

struct EngineChoice {
    bool use = false;
    EngineTarget target;
    // Settings the choice could not use (one line each, for the message log); the defaults were
    // taken in their place.
    std::vector<std::string> problems;
};

EngineChoice ChooseEngine(const CommandLine& line, const KeyValueList& settings);

} // namespace lumivex
