// The entries of devnames.lst.
#include "params/DeviceNameFile.h"

#include <algorithm>

namespace lumivex {

std::optional<std::string> KeptDeviceName(const KeyValueList& names, Uid uid) {
    return names.value(uidText(uid));
}

void KeepDeviceName(KeyValueList& names, Uid uid, std::string name) {
    std::replace(name.begin(), name.end(), '\r', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    names.set(uidText(uid), name);
}

} // namespace lumivex
