// The parameter definitions in a build without libola: nothing to load.
#include "piddefs/PidDefinitions.h"

namespace lumivex {

std::string PidDefinitions::DefaultDirectory() {
    return "";
}

bool PidDefinitions::Available() {
    return false;
}

std::shared_ptr<const PidDefinitions> PidDefinitions::Load(const std::string&, std::string& error,
                                                           std::vector<std::string>*) {
    error = kPidDefinitionsMissing;
    return nullptr;
}

} // namespace lumivex
