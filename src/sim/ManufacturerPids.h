// Manufacturer-specific parameters of the rig's responders, each described through
// PARAMETER_DESCRIPTION (E1.20 0x0051): one set per maker, covering every data type, PDL size,
// command class and unit the advanced function row shows. Two makers use PID 0x8123 for
// different things, as real makers do.
#pragma once

#include <cstdint>
#include <vector>

#include "rdm/codec/ParameterDescription.h"
#include "sim/SimLine.h"
#include "sim/SimResponder.h"

namespace lumivex::sim {

// One described parameter and the value it holds at power-up.
struct DescribedPid {
    codec::ParameterDescription description;
    Bytes value;
};

// Adds the parameters to the responder, listed in SUPPORTED_PARAMETERS, and answers
// PARAMETER_DESCRIPTION for them (NACK data out of range for other PIDs, format error for a
// request that is not 2 bytes). GET answers the value when the command class allows it; SET stores
// the data when the command class allows it, its length fits the PDL size (a text may be shorter)
// and each value is within the description's range (as signed or unsigned as the data type says),
// and NACKs it otherwise. Adding to a responder that already describes parameters extends its set.
void addDescribedPids(SimResponder& responder, const std::vector<DescribedPid>& pids);

// The moving-head maker's set (0x8101 upward, and one GET-only parameter per unit with a suffix
// at 0x8180 + unit): every data type, sizes 1 to 40, all three command classes.
std::vector<DescribedPid> movingHeadPids();
// The fog-machine maker's set: its 0x8123 is the fog output, a 16-bit value in 0..1000.
std::vector<DescribedPid> fogMachinePids();
// `count` GET/SET byte parameters 0x8400, 0x8401, ... for lists longer than the window keeps.
std::vector<DescribedPid> manyPids(std::size_t count);

// Gives the demo rig's moving head and fog machine their makers' sets (addDemoRig first).
void describeDemoRig(SimLine& line);

} // namespace lumivex::sim
