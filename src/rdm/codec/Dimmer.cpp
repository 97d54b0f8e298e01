// Codecs of the dimmer parameters.
#include "rdm/codec/Dimmer.h"

namespace lumivex::codec {

ParseResult<DimmerInfo> DimmerInfo::parse(ByteSpan bytes) {
    ParseResult<DimmerInfo> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    DimmerInfo& v = r.value;
    v.minLevelLower = in.u16();
    v.minLevelUpper = in.u16();
    v.maxLevelLower = in.u16();
    v.maxLevelUpper = in.u16();
    v.curveCount = in.u8();
    v.resolutionBits = in.u8();
    v.splitLevels = in.u8();
    if (v.resolutionBits < 1 || v.resolutionBits > 16 || v.minLevelLower > v.minLevelUpper ||
        v.maxLevelLower > v.maxLevelUpper)
        r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const DimmerInfo& v) {
    return Writer()
        .u16(v.minLevelLower)
        .u16(v.minLevelUpper)
        .u16(v.maxLevelLower)
        .u16(v.maxLevelUpper)
        .u8(v.curveCount)
        .u8(v.resolutionBits)
        .u8(v.splitLevels)
        .bytes();
}

ParseResult<MinimumLevel> MinimumLevel::parse(ByteSpan bytes) {
    ParseResult<MinimumLevel> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    r.value.increasing = in.u16();
    r.value.decreasing = in.u16();
    r.value.onBelowMinimum = in.u8();
    if (r.value.onBelowMinimum > 1) r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const MinimumLevel& v) {
    return Writer().u16(v.increasing).u16(v.decreasing).u8(v.onBelowMinimum).bytes();
}

ParseResult<SettingDescription> SettingDescription::parse(ByteSpan bytes) {
    ParseResult<SettingDescription> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    r.value.setting = in.u8();
    r.outcome = textOutcome(in.left());
    r.value.description = in.text();
    return r;
}

Bytes encode(const SettingDescription& v) {
    return Writer().u8(v.setting).text(v.description).bytes();
}

ParseResult<FrequencyDescription> FrequencyDescription::parse(ByteSpan bytes) {
    ParseResult<FrequencyDescription> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    r.value.setting = in.u8();
    r.value.frequency = in.u32();
    r.outcome = textOutcome(in.left());
    r.value.description = in.text();
    return r;
}

Bytes encode(const FrequencyDescription& v) {
    return Writer().u8(v.setting).u32(v.frequency).text(v.description).bytes();
}

ParseResult<UserCurve> UserCurve::parse(ByteSpan bytes) {
    ParseResult<UserCurve> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    UserCurve& v = r.value;
    v.curve = in.u8();
    v.highestCurve = in.u8();
    for (std::uint8_t& b : v.kept)
        b = in.u8();
    for (std::uint8_t& p : v.points)
        p = in.u8();
    return r;
}

Bytes encode(const UserCurve& v) {
    Writer out;
    out.u8(v.curve).u8(v.highestCurve);
    for (std::uint8_t b : v.kept)
        out.u8(b);
    for (std::uint8_t p : v.points)
        out.u8(p);
    return out.bytes();
}

} // namespace lumivex::codec
