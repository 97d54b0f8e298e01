// Codecs of the identity parameters.
#include "rdm/codec/Identity.h"

namespace lumivex::codec {
namespace {

// A list of 16-bit entries: never TooShort, a trailing odd byte is TooLong.
ParseResult<std::vector<std::uint16_t>> parseWords(ByteSpan bytes) {
    ParseResult<std::vector<std::uint16_t>> r;
    Reader in(bytes);
    while (in.left() >= 2)
        r.value.push_back(in.u16());
    r.outcome = in.left() == 0 ? ParseOutcome::Ok : ParseOutcome::TooLong;
    return r;
}

Bytes encodeWords(const std::vector<std::uint16_t>& words) {
    Writer out;
    for (std::uint16_t w : words)
        out.u16(w);
    return out.bytes();
}

} // namespace

ParseResult<DeviceInfo> DeviceInfo::parse(ByteSpan bytes) {
    ParseResult<DeviceInfo> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    DeviceInfo& v = r.value;
    v.protocolVersion = in.u16();
    v.modelId = in.u16();
    v.category = in.u16();
    v.softwareVersionId = in.u32();
    v.footprint = in.u16();
    v.personality = in.u8();
    v.personalityCount = in.u8();
    v.startAddress = in.u16();
    // The counts only when they arrived whole.
    if (bytes.size() >= kMinSize + 2) v.subDeviceCount = in.u16();
    if (bytes.size() >= kSize) v.sensorCount = in.u8();
    r.outcome = bytes.size() > kSize ? ParseOutcome::TooLong : ParseOutcome::Ok;
    return r;
}

Bytes encode(const DeviceInfo& v) {
    return Writer()
        .u16(v.protocolVersion)
        .u16(v.modelId)
        .u16(v.category)
        .u32(v.softwareVersionId)
        .u16(v.footprint)
        .u8(v.personality)
        .u8(v.personalityCount)
        .u16(v.startAddress)
        .u16(v.subDeviceCount)
        .u8(v.sensorCount)
        .bytes();
}

ParseResult<PidList> PidList::parse(ByteSpan bytes) {
    auto words = parseWords(bytes);
    return {words.outcome, {std::move(words.value)}};
}

Bytes encode(const PidList& v) {
    return encodeWords(v.pids);
}

ParseResult<Text> Text::parse(ByteSpan bytes, std::size_t max) {
    return {bytes.size() > max ? ParseOutcome::TooLong : ParseOutcome::Ok, {Reader(bytes).text()}};
}

Bytes encode(const Text& v) {
    return Writer().text(v.text).bytes();
}

ParseResult<LanguageList> LanguageList::parse(ByteSpan bytes) {
    auto words = parseWords(bytes);
    return {words.outcome, {std::move(words.value)}};
}

Bytes encode(const LanguageList& v) {
    return encodeWords(v.codes);
}

ParseResult<Language> Language::parse(ByteSpan bytes) {
    ParseResult<Language> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (r.decoded()) r.value.code = Reader(bytes).u16();
    return r;
}

Bytes encode(const Language& v) {
    return Writer().u16(v.code).bytes();
}

} // namespace lumivex::codec
