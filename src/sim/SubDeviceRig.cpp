// The dimmer rack with sub-devices.
#include "sim/SubDeviceRig.h"

#include <string>

#include "rdm/RdmMessage.h"

namespace lumivex::sim {

SubDeviceRack::SubDeviceRack(Uid uid, FixtureDesign root, std::vector<FixtureDesign> channels)
    : Fixture(uid, [&] {
          root.subDeviceCount = std::uint16_t(channels.size());
          return std::move(root);
      }()) {
    for (FixtureDesign& channel : channels)
        channels_.push_back(std::make_unique<Fixture>(uid, std::move(channel)));
}

SimReply SubDeviceRack::answerSubDevice(std::uint16_t subDevice, std::uint8_t commandClass, std::uint16_t pid,
                                        const Bytes& data) {
    if (subDevice == 0) return answer(commandClass, pid, data);
    if (subDevice == 0xFFFF) {
        if (commandClass != kSetCommand) return SimReply::nack(kNackSubDeviceOutOfRange);
        for (auto& channel : channels_)
            channel->answer(commandClass, pid, data);
        ++setCount;
        return SimReply::none();
    }
    if (subDevice > channels_.size()) return SimReply::nack(kNackSubDeviceOutOfRange);
    return channels_[subDevice - 1]->answer(commandClass, pid, data);
}

FixtureDesign rackChannelDesign(std::uint16_t number) {
    FixtureDesign s;
    s.modelId = 0x0111;
    s.category = 0x0501; // dimmer
    s.softwareVersionId = 0x01020000;
    s.softwareVersionLabel = "1.2.0";
    s.manufacturerLabel = "LUMIVEX Prototypes";
    s.modelDescription = "DR-12 channel module";
    s.deviceLabel = "Channel " + std::to_string(number);
    s.personalities = {{1, "1 channel"}};
    s.startAddress = number;
    s.statusMessages = false;
    s.commsStatus = false;
    s.identifyMode = false;
    s.factoryDefaults = false;
    s.reset = FixtureDesign::Reset::None;
    DimmerDesign dimmer;
    dimmer.resolutionBits = 8;
    dimmer.minLevelUpper = 0x7F00;
    dimmer.maxLevelLower = 0x1000;
    dimmer.curves = {"Linear", "Square law", "S-curve"};
    dimmer.responseTimes = {"Fast", "Slow"};
    dimmer.minMaxMode = false;
    s.dimmer = dimmer;
    return s;
}

std::unique_ptr<SubDeviceRack> makeDimmerRack(Uid uid, std::uint16_t channels) {
    FixtureDesign root;
    root.modelId = 0x0110;
    root.category = 0x0501; // dimmer rack
    root.softwareVersionId = 0x01020000;
    root.softwareVersionLabel = "1.2.0";
    root.manufacturerLabel = "LUMIVEX Prototypes";
    root.modelDescription = "DR-12 Dimmer Rack 12 x 5 A";
    root.deviceLabel = "Rack FOH";
    root.personalities = {{channels, "one slot per channel"}};
    root.startAddress = 1;
    root.deviceHours = 512;
    root.powerCycles = 9;
    std::vector<FixtureDesign> designs;
    for (std::uint16_t n = 1; n <= channels; ++n)
        designs.push_back(rackChannelDesign(n));
    return std::make_unique<SubDeviceRack>(uid, std::move(root), std::move(designs));
}

} // namespace lumivex::sim
