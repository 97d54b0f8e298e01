// The relay pack's and the device-specific parameters on the rig.
#include "sim/RelayRig.h"

#include "rdm/codec/Relays.h"
#include "rdm/codec/Special.h"

namespace lumivex::sim {
namespace {

using Table = Bytes RelayPack::*;

void addTable(SimResponder& r, std::uint16_t pid, std::shared_ptr<RelayPack> pack, Table table, bool isSlot) {
    r.addParameter(
        pid,
        [pack, table](SimResponder&, const Bytes& data) {
            if (!data.empty()) return SimReply::nack(kNackFormatError);
            return SimReply::ack((*pack).*table);
        },
        [pack, table, isSlot](SimResponder&, const Bytes& data) {
            const auto request = codec::RelaySet::parse(data);
            if (request.outcome == codec::ParseOutcome::TooShort ||
                request.outcome == codec::ParseOutcome::TooLong)
                return SimReply::nack(kNackFormatError);
            Bytes& values = (*pack).*table;
            const std::size_t relays = values.size();
            if (!request.ok() || request.value.relay > relays) return SimReply::nack(kNackDataOutOfRange);
            if (isSlot && (request.value.value < 1 || request.value.value > relays))
                return SimReply::nack(kNackDataOutOfRange);
            values[request.value.relay - 1u] = request.value.value;
            return SimReply::ack();
        });
}

template <class State, class Member>
void addByte(SimResponder& r, std::uint16_t pid, std::shared_ptr<State> state, Member member) {
    r.addParameter(
        pid,
        [state, member](SimResponder&, const Bytes& data) {
            if (!data.empty()) return SimReply::nack(kNackFormatError);
            return SimReply::ack({(*state).*member});
        },
        [state, member](SimResponder&, const Bytes& data) {
            if (data.size() != 1) return SimReply::nack(kNackFormatError);
            (*state).*member = data[0];
            return SimReply::ack();
        });
}

} // namespace

RelayPack demoRelayPack() {
    RelayPack p;
    p.polarity = {255, 0, 255, 1, 255, 0};
    p.triggerSlots = {1, 2, 3, 4, 6, 5};
    p.monostable = {
        0x04, // 100 ms, the fast base's shortest
        0x1C, // 700 ms, the fast base's longest
        0x44, // 1 s, the slow base's shortest
        0x5C, // 7 s, the slow base's longest
        0xFF, // bistable
        0x88, // 200 ms with the cutoff option
    };
    p.fastMode = 0x80;
    p.exclusiveMode = 0x00;
    return p;
}

std::shared_ptr<RelayPack> addRelayPack(SimResponder& r, RelayPack initial) {
    auto pack = std::make_shared<RelayPack>(std::move(initial));
    addTable(r, codec::kPidTriggerPolarity, pack, &RelayPack::polarity, false);
    addTable(r, codec::kPidInternalPatching, pack, &RelayPack::triggerSlots, true);
    addTable(r, codec::kPidMonostableTime, pack, &RelayPack::monostable, false);
    addByte(r, codec::kPidFastMode, pack, &RelayPack::fastMode);
    addByte(r, codec::kPidExclusiveMode, pack, &RelayPack::exclusiveMode);
    return pack;
}

SpecialParameters demoSpecialParameters() {
    SpecialParameters s;
    s.fullPidList = 0x80;
    s.mode16Bit = 0xFF;
    s.receive16Bit = 0x00;
    s.daliDecades = 3;
    s.daliRepeat = 0xFF;
    s.diagnosticBlocks[1] = {0x01, 0xA0, 0xFF, 0x00};
    Bytes full;
    for (std::uint8_t i = 0; i < 32; ++i)
        full.push_back(std::uint8_t(0x10 + i));
    s.diagnosticBlocks[2] = full;
    s.diagnosticBlocks[10] = {0x5A};
    return s;
}

std::shared_ptr<SpecialParameters> addSpecialParameters(SimResponder& r, SpecialParameters initial) {
    auto state = std::make_shared<SpecialParameters>(std::move(initial));
    addByte(r, codec::kPidFullPidList, state, &SpecialParameters::fullPidList);
    addByte(r, codec::kPidSubdeviceMode, state, &SpecialParameters::subdeviceMode);
    addByte(r, codec::kPid16BitMode, state, &SpecialParameters::mode16Bit);
    addByte(r, codec::kPid16BitReceiveMode, state, &SpecialParameters::receive16Bit);
    addByte(r, codec::kPidDaliDecades, state, &SpecialParameters::daliDecades);
    addByte(r, codec::kPidDaliRepeat, state, &SpecialParameters::daliRepeat);
    r.addParameter(codec::kPidDiagnosticData, [state](SimResponder&, const Bytes& data) {
        const auto request = codec::DiagnosticRequest::parse(data);
        if (!request.decoded() || request.outcome == codec::ParseOutcome::TooLong)
            return SimReply::nack(kNackFormatError);
        if (!request.ok()) return SimReply::nack(kNackDataOutOfRange);
        const auto block = state->diagnosticBlocks.find(request.value.block);
        return SimReply::ack(block == state->diagnosticBlocks.end() ? Bytes{} : block->second);
    });
    return state;
}

} // namespace lumivex::sim
