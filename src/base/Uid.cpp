// Formatting and wire conversion of UIDs.
#include "base/Uid.h"

#include <cstdio>

namespace lumivex {

std::string uidText(Uid uid) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X%08X", unsigned(uidManufacturer(uid)), unsigned(uidDevice(uid)));
    return text;
}

Uid uidFromBytes(const std::uint8_t* bytes) {
    Uid uid = 0;
    for (int i = 0; i < 6; ++i)
        uid = (uid << 8) | bytes[i];
    return uid;
}

void uidToBytes(Uid uid, std::uint8_t* bytes) {
    for (int i = 5; i >= 0; --i) {
        bytes[i] = std::uint8_t(uid);
        uid >>= 8;
    }
}

} // namespace lumivex
