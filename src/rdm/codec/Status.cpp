// Codecs of status collection and use counters.
#include "rdm/codec/Status.h"

namespace lumivex::codec {
namespace {

// Compares the whole byte with the six message types. A value outside them, such as 0, makes the
// callers report BadValue, but they keep the message.
bool knownType(std::uint8_t type) {
    switch (type) {
    case kStatusAdvisory:
    case kStatusWarning:
    case kStatusError:
    case kStatusAdvisoryCleared:
    case kStatusWarningCleared:
    case kStatusErrorCleared:
        return true;
    default:
        return false;
    }
}

// Takes exactly 9 bytes in wire order, so callers must check first that as many are left. Each
// read is a statement of its own because the order of the reads decides which field gets which
// bytes.
StatusMessage readMessage(Reader& in) {
    StatusMessage m;
    m.subDevice = in.u16();
    m.type = in.u8();
    m.id = in.u16();
    m.data1 = in.u16();
    m.data2 = in.u16();
    return m;
}

} // namespace

ParseResult<StatusMessage> StatusMessage::parse(ByteSpan bytes) {
    ParseResult<StatusMessage> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value = readMessage(in);
    // Runs after the size check, so a bad type outranks TooLong: 10 bytes with an unknown type
    // give BadValue, with the fields still filled in.
    if (!knownType(r.value.type)) r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const StatusMessage& v) {
    return Writer().u16(v.subDevice).u8(v.type).u16(v.id).u16(v.data1).u16(v.data2).bytes();
}

ParseResult<StatusMessages> StatusMessages::parse(ByteSpan bytes) {
    ParseResult<StatusMessages> r;
    // Stops at 1 to 8 bytes with the outcome the result starts with. Empty input goes on, skips
    // the loop and ends as Ok.
    if (!bytes.empty() && bytes.size() < kMinSize) return r;
    Reader in(bytes);
    bool bad = false;
    // 20 bytes give two messages and leave 2 bytes, which end as TooLong unless one of the types
    // was bad.
    while (in.left() >= StatusMessage::kMinSize) {
        r.value.messages.push_back(readMessage(in));
        bad = bad || !knownType(r.value.messages.back().type);
    }
    r.outcome = bad ? ParseOutcome::BadValue : in.left() != 0 ? ParseOutcome::TooLong : ParseOutcome::Ok;
    return r;
}

Bytes encode(const StatusMessages& v) {
    Bytes out;
    for (const StatusMessage& m : v.messages) {
        const Bytes one = encode(m);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

ParseResult<CommsStatus> CommsStatus::parse(ByteSpan bytes) {
    ParseResult<CommsStatus> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value.shortMessages = in.u16();
    r.value.lengthMismatches = in.u16();
    r.value.checksumFailures = in.u16();
    return r;
}

Bytes encode(const CommsStatus& v) {
    return Writer().u16(v.shortMessages).u16(v.lengthMismatches).u16(v.checksumFailures).bytes();
}

ParseResult<Counter> Counter::parse(ByteSpan bytes) {
    ParseResult<Counter> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (r.decoded()) r.value.value = Reader(bytes).u32();
    return r;
}

Bytes encode(const Counter& v) {
    return Writer().u32(v.value).bytes();
}

} // namespace lumivex::codec
