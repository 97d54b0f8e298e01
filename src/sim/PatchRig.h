// Responders for the address patch: each reports a chosen start address and footprint in
// DEVICE_INFO (footprints 0 to 512, any start, "no address" included) and takes a new start
// address with DMX_START_ADDRESS, or refuses it with a NACK.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/SimLine.h"
#include "sim/SimResponder.h"

namespace lumivex::sim {

struct PatchResponderDesign {
    Uid uid = 0;
    // As DEVICE_INFO reports it: 1..512, or 0xFFFF for none (any other number for a faulty one).
    std::uint16_t startAddress = 1;
    std::uint16_t footprint = 1;
    // A SET DMX_START_ADDRESS is answered with NACK and this reason instead of being taken.
    std::optional<std::uint16_t> refuseReason;
};

class PatchResponder : public SimResponder {
  public:
    explicit PatchResponder(const PatchResponderDesign& design);

    // Live state; a SET of DMX_START_ADDRESS changes the start address.
    std::uint16_t startAddress;
    std::uint16_t footprint;
    std::optional<std::uint16_t> refuseReason;
    // The addresses of every SET DMX_START_ADDRESS received, taken or not.
    std::vector<std::uint16_t> addressesAsked;
};

std::unique_ptr<PatchResponder> makePatchResponder(const PatchResponderDesign& design);

// A mixed patch, manufacturer 0x7FF5, devices 0x50000001 to 0x50000008:
//   1: 1 + 4      alone
//   2: 33 + 8     shares 36..40 with 3, and 40 with 7 too
//   3: 37 + 8
//   4: no address, footprint 0
//   5: 100, footprint 0 (draws nothing)
//   6: 509 + 4    up to the last slot
//   7: 40 + 2     refuses a new address (write protect)
//   8: 200 + 24
std::vector<PatchResponderDesign> patchRigDesigns();
// Adds the mixed patch to `line`.
void addPatchRig(SimLine& line);

} // namespace lumivex::sim
