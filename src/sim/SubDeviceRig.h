// A dimmer rack whose channels are sub-devices: the root device is the rack, and each channel
// answers for itself with its own start address, label, curve and levels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/Fixtures.h"

namespace lumivex::sim {

class SubDeviceRack : public Fixture {
  public:
    SubDeviceRack(Uid uid, FixtureDesign root, std::vector<FixtureDesign> channels);

    // Sub-device 1 .. n answers for itself; 0xFFFF: a SET is carried out by every sub-device and
    // not answered, a GET is refused (NACK sub-device out of range); any other number is refused.
    SimReply answerSubDevice(std::uint16_t subDevice, std::uint8_t commandClass, std::uint16_t pid,
                             const Bytes& data) override;

    std::size_t subDeviceCount() const { return channels_.size(); }
    // Sub-device `number` (1 .. n).
    Fixture& subDevice(std::size_t number) { return *channels_.at(number - 1); }

  private:
    std::vector<std::unique_ptr<Fixture>> channels_;
};

// The rack's channel designs: one slot each, addresses 1 .. n in turn, "Channel N" labels, the
// dimmer curves and levels of the dimmer pack.
FixtureDesign rackChannelDesign(std::uint16_t number);
// A 12-channel dimmer rack; `channels` sub-devices (12 unless a test wants another count).
std::unique_ptr<SubDeviceRack> makeDimmerRack(Uid uid = makeUid(0x7FF0, 0x60000006),
                                              std::uint16_t channels = 12);

} // namespace lumivex::sim
