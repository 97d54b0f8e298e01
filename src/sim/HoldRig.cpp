// Hold, power and mounting parameters on the rig.
#include "sim/HoldRig.h"

#include <functional>

#include "rdm/RdmMessage.h"
#include "rdm/codec/Hold.h"
#include "sim/LockRig.h"

namespace lumivex::sim {
namespace {

// Adds one-byte parameters to a responder through a single helper, addByte, which puts the
// starting byte into the responder's value store and installs handlers that read and replace it
// there. The public functions differ in the parameter ids they pass and in the predicate that says
// which bytes a SET may store. addDemoHold applies them to chosen responders by UID, so it has an
// effect only on those already present on the line.
constexpr std::uint8_t kMaxHoldMode = 3;
constexpr std::uint8_t kMaxDisplayMode = 2;
constexpr std::uint8_t kMaxOption = 1;
constexpr std::uint8_t kPowerOff = 0, kPowerShutdown = 1, kPowerStandby = 2, kPowerOn = 255;

// A one-byte parameter kept in r.value(pid); SET stores a byte that `allowed` accepts.
void addByte(SimResponder& r, std::uint16_t pid, std::uint8_t initial,
             std::function<bool(std::uint8_t)> allowed) {
    // The starting byte is stored without asking `allowed`; the predicate guards SET requests
    // alone.
    r.value(pid) = {initial};
    r.addParameter(
        pid,
        [pid](SimResponder& self, const Bytes& data) {
            if (!data.empty()) return SimReply::nack(kNackFormatError);
            return SimReply::ack(self.value(pid));
        },
        [pid, allowed](SimResponder& self, const Bytes& data) {
            // The length test has to come first: with an empty request, data[0] would read past
            // the end.
            if (data.size() != 1) return SimReply::nack(kNackFormatError);
            if (!allowed(data[0])) return SimReply::nack(kNackDataOutOfRange);
            self.value(pid) = data;
            return SimReply::ack();
        });
}

bool upTo(std::uint8_t value, std::uint8_t max) {
    return value <= max;
}

} // namespace

void addHold(SimResponder& r, const HoldDesign& design) {
    const auto holdMode = [](std::uint8_t v) { return upTo(v, kMaxHoldMode); };
    const std::pair<std::uint16_t, std::optional<std::uint8_t>> modes[] = {
        {codec::kPidDmxHoldMode, design.dmxHoldMode},
        {codec::kPidDmxIn1HoldMode, design.dmxIn1HoldMode},
        {codec::kPidMasterHoldMode, design.masterHoldMode},
        {codec::kPidDmxIn2HoldMode, design.dmxIn2HoldMode},
    };
    // Presence, not value, decides: a mode of 0 is still registered, as with masterHoldMode in the
    // demo rig, while an empty optional leaves the parameter out entirely.
    for (const auto& [pid, initial] : modes)
        if (initial) addByte(r, pid, *initial, holdMode);
    if (design.holdLevel)
        addByte(r, codec::kPidHoldLevel, *design.holdLevel, [](std::uint8_t) { return true; });
}

void addPowerState(SimResponder& r, std::uint8_t initial) {
    // The accepted states are not contiguous, so a ceiling test like upTo would also let 3 .. 254
    // through.
    addByte(r, kPidPowerState, initial, [](std::uint8_t v) {
        return v == kPowerOff || v == kPowerShutdown || v == kPowerStandby || v == kPowerOn;
    });
}

void addMountOptions(SimResponder& r, const MountOptions& options) {
    // Display inversion has a third setting, so a SET of 2 is stored here but refused by the three
    // options below.
    addByte(r, kPidDisplayInvert, options.displayInvert,
            [](std::uint8_t v) { return upTo(v, kMaxDisplayMode); });
    const auto option = [](std::uint8_t v) { return upTo(v, kMaxOption); };
    addByte(r, kPidPanInvert, options.panInvert, option);
    addByte(r, kPidTiltInvert, options.tiltInvert, option);
    addByte(r, kPidPanTiltSwap, options.panTiltSwap, option);
}

void addDemoHold(SimLine& line, Clock& clock) {
    const Uid dimmerPack = makeUid(0x7FF0, 0x10000001);
    const Uid relayPack = makeUid(0x7FF0, 0x20000002);
    const Uid lockedDriver = makeUid(0x7FF2, 0x40000004);
    for (auto& r : line.responders()) {
        if (r->uid == dimmerPack) {
            HoldDesign hold;
            hold.dmxHoldMode = 2;
            hold.masterHoldMode = 0;
            hold.holdLevel = 200;
            addHold(*r, hold);
            addPowerState(*r, kPowerOn);
        } else if (r->uid == relayPack) {
            HoldDesign hold;
            hold.dmxIn1HoldMode = 1;
            hold.dmxIn2HoldMode = 3;
            addHold(*r, hold);
        } else if (r->uid == lockedDriver) {
            // The returned timer can be dropped because the handlers hold shared ownership of it.
            // The clock is held by reference and must outlive them.
            addConfigAccess(*r, clock);
        }
    }
}

} // namespace lumivex::sim
