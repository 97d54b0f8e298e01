// The manufacturer IDs a definition file names.
#include "piddefs/PidFileScan.h"

#include <sstream>
#include <string>

namespace lumivex {

std::set<std::uint16_t> ManufacturerIdsInText(std::string_view text) {
    std::set<std::uint16_t> ids;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        if (word != "manufacturer_id:") continue;
        unsigned long id = 0;
        if (in >> id && id <= 0xFFFF) ids.insert(std::uint16_t(id));
    }
    return ids;
}

} // namespace lumivex
