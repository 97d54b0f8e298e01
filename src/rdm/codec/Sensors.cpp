// Codecs of the sensor parameters.
#include "rdm/codec/Sensors.h"

namespace lumivex::codec {

ParseResult<SensorDefinition> SensorDefinition::parse(ByteSpan bytes) {
    ParseResult<SensorDefinition> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    SensorDefinition& v = r.value;
    v.sensor = in.u8();
    v.type = in.u8();
    v.unit = in.u8();
    v.prefix = in.u8();
    v.rangeMin = in.s16();
    v.rangeMax = in.s16();
    v.normalMin = in.s16();
    v.normalMax = in.s16();
    v.recordedSupport = in.u8();
    r.outcome = textOutcome(in.left());
    v.description = in.text();
    return r;
}

Bytes encode(const SensorDefinition& v) {
    return Writer()
        .u8(v.sensor)
        .u8(v.type)
        .u8(v.unit)
        .u8(v.prefix)
        .s16(v.rangeMin)
        .s16(v.rangeMax)
        .s16(v.normalMin)
        .s16(v.normalMax)
        .u8(v.recordedSupport)
        .text(v.description)
        .bytes();
}

ParseResult<SensorValue> SensorValue::parse(ByteSpan bytes) {
    ParseResult<SensorValue> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    Reader in(bytes);
    SensorValue& v = r.value;
    v.sensor = in.u8();
    v.present = in.s16();
    v.lowest = in.s16();
    v.highest = in.s16();
    v.recorded = in.s16();
    return r;
}

Bytes encode(const SensorValue& v) {
    return Writer().u8(v.sensor).s16(v.present).s16(v.lowest).s16(v.highest).s16(v.recorded).bytes();
}

} // namespace lumivex::codec
