// Codecs of the relay-pack parameters.
#include "rdm/codec/Relays.h"

namespace lumivex::codec {
namespace {

constexpr std::uint8_t kTimeMask = 0x1F;
constexpr std::uint8_t kSlowBit = 0x40;
constexpr std::uint8_t kCutoffBit = 0x80;

} // namespace

ParseResult<RelayTable> RelayTable::parse(ByteSpan bytes) {
    ParseResult<RelayTable> r;
    if (bytes.size() < kMinSize) return r;
    r.value.values.assign(bytes.begin(), bytes.end());
    r.outcome = bytes.size() > kRelayTableMax ? ParseOutcome::TooLong : ParseOutcome::Ok;
    return r;
}

Bytes encode(const RelayTable& v) {
    return v.values;
}

ParseResult<RelaySet> RelaySet::parse(ByteSpan bytes) {
    ParseResult<RelaySet> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    const std::uint8_t lead = in.u8();
    r.value.relay = in.u8();
    r.value.value = in.u8();
    if (lead != 0 || r.value.relay < 1 || r.value.relay > kRelayTableMax) r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const RelaySet& v) {
    return Writer().u8(0).u8(v.relay).u8(v.value).bytes();
}

MonostableCode decodeMonostable(std::uint8_t code) {
    MonostableCode m;
    if (code == MonostableCode::kBistable) {
        m.bistable = true;
        return m;
    }
    m.time = code & kTimeMask;
    m.slow = (code & kSlowBit) != 0;
    m.cutoff = (code & kCutoffBit) != 0;
    return m;
}

std::uint8_t encodeMonostable(const MonostableCode& v) {
    if (v.bistable) return MonostableCode::kBistable;
    return std::uint8_t((v.time & kTimeMask) | (v.slow ? kSlowBit : 0) | (v.cutoff ? kCutoffBit : 0));
}

} // namespace lumivex::codec
