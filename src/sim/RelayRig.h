// The manufacturer's relay-pack and device-specific parameters for any responder of the virtual
// rig: the relay tables (trigger polarity, internal patching, monostable time), fast and
// exclusive mode, the full PID list and sub-device switches, the 16-bit DMX modes, DALI decades
// and repeat, and the diagnostic data blocks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "sim/SimResponder.h"

namespace lumivex::sim {

// A relay pack's settings, one table entry per relay. A GET answers each table as it is, so a
// test may give a table any length.
struct RelayPack {
    Bytes polarity;     // 0 inverted, else normal
    Bytes triggerSlots; // the footprint slot that triggers the relay, 1 to the number of relays
    Bytes monostable;   // time codes: 255 bistable, bits 0-4 time, bit 6 slower base, bit 7 cutoff
    std::uint8_t fastMode = 0;
    std::uint8_t exclusiveMode = 0;
};

// Six relays with the monostable codes at both ends of both time bases, one bistable, and one
// in the middle with the cutoff option.
RelayPack demoRelayPack();

// Adds 0xC0E0, 0xC0C0, 0xC0F0 (GET the table; SET 0, relay 1 to table length, value; a slot
// outside 1 to the table length is NACKed data out of range) and 0xC0F2, 0xC0F1 (one byte).
std::shared_ptr<RelayPack> addRelayPack(SimResponder& r, RelayPack initial = demoRelayPack());

// The device-specific switches and values; each one byte.
struct SpecialParameters {
    std::uint8_t fullPidList = 0;
    std::uint8_t subdeviceMode = 0;
    std::uint8_t mode16Bit = 0;
    std::uint8_t receive16Bit = 0;
    std::uint8_t daliDecades = 2;
    std::uint8_t daliRepeat = 0;
    // Diagnostic data by block number (1 to 10); a block without an entry answers no data.
    std::map<std::uint8_t, Bytes> diagnosticBlocks;
};

// Diagnostic blocks of different lengths: block 1 four bytes, block 2 the full 32, block 10 one
// byte.
SpecialParameters demoSpecialParameters();

// Adds 0x8008, 0xFF0F, 0x80E2, 0x80E3, 0xA001, 0xA002 (GET one byte, SET exactly one byte) and
// 0xFF7F (GET with the block number 1 to 10; others NACK data out of range).
std::shared_ptr<SpecialParameters> addSpecialParameters(SimResponder& r,
                                                        SpecialParameters initial = demoSpecialParameters());

} // namespace lumivex::sim
