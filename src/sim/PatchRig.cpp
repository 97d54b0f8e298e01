// Patch responders: DEVICE_INFO with the design's start and footprint, DMX_START_ADDRESS SET.
#include "sim/PatchRig.h"

#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"

namespace lumivex::sim {
namespace {

constexpr std::uint16_t kPatchMaker = 0x7FF5;

} // namespace

PatchResponder::PatchResponder(const PatchResponderDesign& design)
    : SimResponder(design.uid), startAddress(design.startAddress), footprint(design.footprint),
      refuseReason(design.refuseReason) {
    addParameter(
        kPidDeviceInfo,
        [this](SimResponder&, const Bytes& data) -> SimReply {
            if (!data.empty()) return SimReply::nack(kNackFormatError);
            codec::DeviceInfo info;
            info.category = 0x0100; // fixture
            info.footprint = footprint;
            info.personality = 1;
            info.personalityCount = 1;
            info.startAddress = startAddress;
            return SimReply::ack(codec::encode(info));
        },
        {}, false);
    addParameter(
        kPidDmxStartAddress,
        [this](SimResponder&, const Bytes& data) -> SimReply {
            if (!data.empty()) return SimReply::nack(kNackFormatError);
            return SimReply::ack(codec::encode(codec::DmxStartAddress{startAddress}));
        },
        [this](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() != codec::DmxStartAddress::kMinSize) return SimReply::nack(kNackFormatError);
            const auto request = codec::DmxStartAddress::parse(data);
            addressesAsked.push_back(request.value.address);
            if (refuseReason) return SimReply::nack(*refuseReason);
            if (!request.ok()) return SimReply::nack(kNackDataOutOfRange);
            startAddress = request.value.address;
            return SimReply::ack();
        },
        false);
}

std::unique_ptr<PatchResponder> makePatchResponder(const PatchResponderDesign& design) {
    return std::make_unique<PatchResponder>(design);
}

std::vector<PatchResponderDesign> patchRigDesigns() {
    auto uid = [](std::uint32_t n) { return makeUid(kPatchMaker, 0x50000000u + n); };
    return {
        {uid(1), 1, 4, {}},
        {uid(2), 33, 8, {}},
        {uid(3), 37, 8, {}},
        {uid(4), codec::DeviceInfo::kNoStartAddress, 0, {}},
        {uid(5), 100, 0, {}},
        {uid(6), 509, 4, {}},
        {uid(7), 40, 2, kNackWriteProtect},
        {uid(8), 200, 24, {}},
    };
}

void addPatchRig(SimLine& line) {
    for (const PatchResponderDesign& d : patchRigDesigns())
        line.add(makePatchResponder(d));
}

} // namespace lumivex::sim
