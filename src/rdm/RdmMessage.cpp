// Checksum of RDM messages.
#include "rdm/RdmMessage.h"

namespace lumivex {

std::uint16_t rdmChecksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum = std::uint16_t(sum + bytes[i]);
    return sum;
}

} // namespace lumivex
