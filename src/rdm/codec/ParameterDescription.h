// Codecs of PARAMETER_DESCRIPTION (E1.20 0x0051) and of the values of a described parameter, laid
// out by the description's data type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// E1.20 data types (DATA_TYPE); 0x80-0xDF are the makers' own.
enum DataType : std::uint8_t {
    kDataNotDefined = 0x00,
    kDataBitField = 0x01,
    kDataAscii = 0x02,
    kDataUnsignedByte = 0x03,
    kDataSignedByte = 0x04,
    kDataUnsignedWord = 0x05,
    kDataSignedWord = 0x06,
    kDataUnsignedDword = 0x07,
    kDataSignedDword = 0x08,
};
// E1.20 command classes of a description (CMD_CLASS).
enum DescribedCommandClass : std::uint8_t { kCcGet = 0x01, kCcSet = 0x02, kCcGetSet = 0x03 };

// True for the data types E1.20 defines (0x00-0x08) and the makers' range (0x80-0xDF).
bool knownDataType(std::uint8_t type);
// True for the units E1.20 defines (0x00 none to 0x1C byte) and the makers' range (0x80-0xFF).
bool knownUnit(std::uint8_t unit);
// True for the prefixes E1.20 defines (0x00, 0x01-0x0A, 0x11-0x1A).
bool knownPrefix(std::uint8_t prefix);

// PARAMETER_DESCRIPTION GET request: the PID asked about, 2 bytes. Extra bytes are TooLong.
struct DescriptionRequest {
    static constexpr std::size_t kMinSize = 2;
    std::uint16_t pid = 0;

    static ParseResult<DescriptionRequest> parse(ByteSpan bytes);
    bool operator==(const DescriptionRequest&) const = default;
};
Bytes encode(const DescriptionRequest& v);

// PARAMETER_DESCRIPTION GET reply: PID (2), PDL size (1), data type (1), command class (1),
// type (1), unit (1), prefix (1), minimum, maximum and default valid value (4 each, signed
// big-endian), description (0-32 characters). Shorter than 20 bytes is TooShort. A data type,
// command class, unit or prefix outside E1.20's tables, or a PDL size above 231 (the largest
// PDL), is BadValue. A description beyond 32 characters is TooLong and kept whole.
struct ParameterDescription {
    static constexpr std::size_t kMinSize = 20;
    static constexpr std::size_t kMaxPdlSize = 231;
    std::uint16_t pid = 0;
    std::uint8_t pdlSize = 0;
    std::uint8_t dataType = 0;
    std::uint8_t commandClass = 0;
    std::uint8_t type = 0;
    std::uint8_t unit = 0;
    std::uint8_t prefix = 0;
    std::int32_t minValue = 0;
    std::int32_t maxValue = 0;
    std::int32_t defaultValue = 0;
    std::string description;

    static ParseResult<ParameterDescription> parse(ByteSpan bytes);
    bool operator==(const ParameterDescription&) const = default;
};
Bytes encode(const ParameterDescription& v);

// How the program lays out the values of a described parameter, by data type: ASCII is one
// text; the other types below 5 are single bytes, 5 and 6 are 16-bit words, 7 and above are
// 32-bit values. The signed byte (4) and signed word (6) are read with their sign, the other
// bytes and words without; 32-bit values are signed.
enum class ValueLayout : std::uint8_t { Text, Bytes8, SignedBytes8, Words16, SignedWords16, Values32 };
ValueLayout valueLayout(std::uint8_t dataType);
// Bytes per value of a layout (a text: 1 per character).
std::size_t valueWidth(ValueLayout layout);

// The values of a described parameter's GET reply or SET request. Never TooShort (a parameter
// may carry no value); a partial value at the end is TooLong and left out.
struct DescribedValues {
    ValueLayout layout = ValueLayout::Bytes8;
    std::vector<std::int64_t> numbers; // not for Text
    std::string text;                  // Text only, one character per byte up to a NUL

    static ParseResult<DescribedValues> parse(ValueLayout layout, ByteSpan bytes);
    bool operator==(const DescribedValues&) const = default;
};
// Each number in its width: the low 8 or 16 bits, or 32 bits; a text byte for byte.
Bytes encode(const DescribedValues& v);

} // namespace lumivex::codec
