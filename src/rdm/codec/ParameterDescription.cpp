// Codecs of PARAMETER_DESCRIPTION and of described values.
#include "rdm/codec/ParameterDescription.h"

namespace lumivex::codec {

bool knownDataType(std::uint8_t type) {
    return type <= kDataSignedDword || (type >= 0x80 && type <= 0xDF);
}

bool knownUnit(std::uint8_t unit) {
    return unit <= 0x1C || unit >= 0x80;
}

bool knownPrefix(std::uint8_t prefix) {
    return prefix <= 0x0A || (prefix >= 0x11 && prefix <= 0x1A);
}

ParseResult<DescriptionRequest> DescriptionRequest::parse(ByteSpan bytes) {
    ParseResult<DescriptionRequest> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (r.decoded()) r.value.pid = Reader(bytes).u16();
    return r;
}

Bytes encode(const DescriptionRequest& v) {
    return Writer().u16(v.pid).bytes();
}

ParseResult<ParameterDescription> ParameterDescription::parse(ByteSpan bytes) {
    ParseResult<ParameterDescription> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    ParameterDescription& v = r.value;
    v.pid = in.u16();
    v.pdlSize = in.u8();
    v.dataType = in.u8();
    v.commandClass = in.u8();
    v.type = in.u8();
    v.unit = in.u8();
    v.prefix = in.u8();
    v.minValue = std::int32_t(in.u32());
    v.maxValue = std::int32_t(in.u32());
    v.defaultValue = std::int32_t(in.u32());
    const std::size_t textBytes = in.left();
    v.description = in.text();
    const bool valid = knownDataType(v.dataType) && v.commandClass >= kCcGet && v.commandClass <= kCcGetSet &&
                       knownUnit(v.unit) && knownPrefix(v.prefix) && v.pdlSize <= kMaxPdlSize;
    if (!valid)
        r.outcome = ParseOutcome::BadValue;
    else
        r.outcome = textOutcome(textBytes);
    return r;
}

Bytes encode(const ParameterDescription& v) {
    return Writer()
        .u16(v.pid)
        .u8(v.pdlSize)
        .u8(v.dataType)
        .u8(v.commandClass)
        .u8(v.type)
        .u8(v.unit)
        .u8(v.prefix)
        .u32(std::uint32_t(v.minValue))
        .u32(std::uint32_t(v.maxValue))
        .u32(std::uint32_t(v.defaultValue))
        .text(v.description)
        .bytes();
}

ValueLayout valueLayout(std::uint8_t dataType) {
    if (dataType == kDataAscii) return ValueLayout::Text;
    if (dataType == kDataSignedByte) return ValueLayout::SignedBytes8;
    if (dataType < kDataUnsignedWord) return ValueLayout::Bytes8;
    if (dataType == kDataSignedWord) return ValueLayout::SignedWords16;
    if (dataType == kDataUnsignedWord) return ValueLayout::Words16;
    return ValueLayout::Values32;
}

std::size_t valueWidth(ValueLayout layout) {
    switch (layout) {
    case ValueLayout::Words16:
    case ValueLayout::SignedWords16:
        return 2;
    case ValueLayout::Values32:
        return 4;
    default:
        return 1;
    }
}

ParseResult<DescribedValues> DescribedValues::parse(ValueLayout layout, ByteSpan bytes) {
    ParseResult<DescribedValues> r;
    r.value.layout = layout;
    Reader in(bytes);
    if (layout == ValueLayout::Text) {
        r.value.text = in.text();
        r.outcome = ParseOutcome::Ok;
        return r;
    }
    const std::size_t width = valueWidth(layout);
    while (in.left() >= width) {
        switch (layout) {
        case ValueLayout::Words16:
            r.value.numbers.push_back(in.u16());
            break;
        case ValueLayout::SignedWords16:
            r.value.numbers.push_back(in.s16());
            break;
        case ValueLayout::Values32:
            r.value.numbers.push_back(std::int32_t(in.u32()));
            break;
        case ValueLayout::SignedBytes8:
            r.value.numbers.push_back(std::int8_t(in.u8()));
            break;
        default:
            r.value.numbers.push_back(in.u8());
            break;
        }
    }
    r.outcome = in.left() == 0 ? ParseOutcome::Ok : ParseOutcome::TooLong;
    return r;
}

Bytes encode(const DescribedValues& v) {
    Writer out;
    if (v.layout == ValueLayout::Text) return out.text(v.text).bytes();
    for (std::int64_t n : v.numbers) {
        switch (v.layout) {
        case ValueLayout::Words16:
        case ValueLayout::SignedWords16:
            out.u16(std::uint16_t(n));
            break;
        case ValueLayout::Values32:
            out.u32(std::uint32_t(n));
            break;
        default:
            out.u8(std::uint8_t(n));
            break;
        }
    }
    return out.bytes();
}

} // namespace lumivex::codec
