// Codecs of DMX setup and control.
#include "rdm/codec/Setup.h"

namespace lumivex::codec {

ParseResult<ByteValue> ByteValue::parse(ByteSpan bytes) {
    ParseResult<ByteValue> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (r.decoded()) r.value.value = Reader(bytes).u8();
    return r;
}

Bytes encode(const ByteValue& v) {
    return Writer().u8(v.value).bytes();
}

ParseResult<Word> Word::parse(ByteSpan bytes) {
    ParseResult<Word> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (r.decoded()) r.value.value = Reader(bytes).u16();
    return r;
}

Bytes encode(const Word& v) {
    return Writer().u16(v.value).bytes();
}

ParseResult<CurrentOfCount> CurrentOfCount::parse(ByteSpan bytes) {
    ParseResult<CurrentOfCount> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value.current = in.u8();
    r.value.count = in.u8();
    return r;
}

Bytes encode(const CurrentOfCount& v) {
    return Writer().u8(v.current).u8(v.count).bytes();
}

ParseResult<PersonalityDescription> PersonalityDescription::parse(ByteSpan bytes) {
    ParseResult<PersonalityDescription> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    r.value.personality = in.u8();
    r.value.footprint = in.u16();
    r.outcome = textOutcome(in.left());
    r.value.description = in.text();
    return r;
}

Bytes encode(const PersonalityDescription& v) {
    return Writer().u8(v.personality).u16(v.footprint).text(v.description).bytes();
}

ParseResult<DmxStartAddress> DmxStartAddress::parse(ByteSpan bytes) {
    ParseResult<DmxStartAddress> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    r.value.address = Reader(bytes).u16();
    if (r.value.address < kFirst || r.value.address > kLast) r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const DmxStartAddress& v) {
    return Writer().u16(v.address).bytes();
}

} // namespace lumivex::codec
