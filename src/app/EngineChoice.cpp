// The choice of olad as the interface.
#include "app/EngineChoice.h"

namespace lumivex {

EngineChoice ChooseEngine(const CommandLine& line, const KeyValueList& settings) {
    EngineChoice choice;
    choice.target.universe = kDefaultOlaUniverse;
    const auto address = settings.value(kKeyOlad);
    if (address && !address->empty()) {
        choice.use = true;
        if (!ParseEngineAddress(*address, choice.target))
            choice.problems.push_back("config.lvx: " + std::string(kKeyOlad) + "=" + *address +
                                      " is not HOST or HOST:PORT, " + choice.target.host + ":" +
                                      std::to_string(choice.target.port) + " is used");
    }
    if (const auto universe = settings.value(kKeyOlaUniverse)) {
        const auto n = parseInteger(*universe);
        if (n && *n >= 0 && *n <= 0xFFFFFFFFll)
            choice.target.universe = std::uint32_t(*n);
        else
            choice.problems.push_back("config.lvx: " + std::string(kKeyOlaUniverse) + "=" + *universe +
                                      " is not a universe number, " + std::to_string(kDefaultOlaUniverse) +
                                      " is used");
    }
    // The command line was checked when it was read.
    if (!line.olad.empty()) {
        choice.use = true;
        choice.target.host = "127.0.0.1";
        choice.target.port = kOladDefaultPort;
        ParseEngineAddress(line.olad, choice.target);
    }
    if (line.universe >= 0) {
        choice.use = true;
        choice.target.universe = std::uint32_t(line.universe);
    }
    return choice;
}

} // namespace lumivex
