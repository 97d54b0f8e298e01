// Codecs of the E1.37-1 lock parameters.
#include "rdm/codec/Lock.h"

namespace lumivex::codec {

ParseResult<LockState> LockState::parse(ByteSpan bytes) {
    ParseResult<LockState> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value.state = in.u8();
    r.value.count = in.u8();
    return r;
}

Bytes encode(const LockState& v) {
    return Writer().u8(v.state).u8(v.count).bytes();
}

ParseResult<LockStateSet> LockStateSet::parse(ByteSpan bytes) {
    ParseResult<LockStateSet> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value.pin = in.u16();
    r.value.state = in.u8();
    return r;
}

Bytes encode(const LockStateSet& v) {
    return Writer().u16(v.pin).u8(v.state).bytes();
}

ParseResult<LockStateDescription> LockStateDescription::parse(ByteSpan bytes) {
    ParseResult<LockStateDescription> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    r.value.state = in.u8();
    r.outcome = textOutcome(in.left());
    r.value.description = in.text();
    return r;
}

Bytes encode(const LockStateDescription& v) {
    return Writer().u8(v.state).text(v.description).bytes();
}

ParseResult<LockPinSet> LockPinSet::parse(ByteSpan bytes) {
    ParseResult<LockPinSet> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value.newPin = in.u16();
    r.value.currentPin = in.u16();
    if (r.value.newPin > kMaxPin || r.value.currentPin > kMaxPin) r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const LockPinSet& v) {
    return Writer().u16(v.newPin).u16(v.currentPin).bytes();
}

} // namespace lumivex::codec
