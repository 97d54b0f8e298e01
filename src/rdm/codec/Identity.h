// Codecs of the identity parameters: DEVICE_INFO, SUPPORTED_PARAMETERS, the text parameters,
// LANGUAGE_CAPABILITIES and LANGUAGE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// DEVICE_INFO (E1.20 0x0060), 19 bytes.
struct DeviceInfo {
    // 16 bytes reach the start address: the program has always shown a reply that ends there.
    // Shorter is TooShort. The two counts after it read 0 when a reply leaves them out (a count
    // cut in half is ignored); beyond 19 bytes is TooLong (the program shows it too).
    static constexpr std::size_t kMinSize = 16;
    static constexpr std::size_t kSize = 19;
    // The start address of a responder without a DMX footprint.
    static constexpr std::uint16_t kNoStartAddress = 0xFFFF;

    std::uint16_t protocolVersion = 0x0100; // major in the high byte
    std::uint16_t modelId = 0;
    std::uint16_t category = 0;
    std::uint32_t softwareVersionId = 0;
    std::uint16_t footprint = 0;
    std::uint8_t personality = 0; // current personality, 1-based (0: none)
    std::uint8_t personalityCount = 0;
    std::uint16_t startAddress = kNoStartAddress;
    std::uint16_t subDeviceCount = 0;
    std::uint8_t sensorCount = 0;

    static ParseResult<DeviceInfo> parse(ByteSpan bytes);
    bool operator==(const DeviceInfo&) const = default;
};
Bytes encode(const DeviceInfo& v);

// A list of 16-bit parameter ids: SUPPORTED_PARAMETERS (E1.20 0x0050). Never TooShort (an empty
// list is a list); an odd byte at the end is TooLong and ignored, as the program always did.
struct PidList {
    static constexpr std::size_t kMinSize = 0;
    std::vector<std::uint16_t> pids;

    static ParseResult<PidList> parse(ByteSpan bytes);
    bool operator==(const PidList&) const = default;
};
Bytes encode(const PidList& v);

// One text parameter: DEVICE_LABEL, MANUFACTURER_LABEL, DEVICE_MODEL_DESCRIPTION,
// SOFTWARE_VERSION_LABEL (E1.20) and the URLs and serial number (E1.37-5). One character per
// byte up to the first NUL (Reader::text). Never TooShort; more than `max` bytes is TooLong, and
// the text still keeps every byte before the NUL: the caller decides how much it shows.
struct Text {
    static constexpr std::size_t kMinSize = 0;
    std::string text;

    static ParseResult<Text> parse(ByteSpan bytes, std::size_t max = kLabelMax);
    bool operator==(const Text&) const = default;
};
Bytes encode(const Text& v);

// An ISO 639-1 code as E1.20 sends it: two letters, the first in the high byte ("de" 0x6465).
constexpr std::uint16_t languageCode(char a, char b) {
    return std::uint16_t((std::uint8_t(a) << 8) | std::uint8_t(b));
}

// LANGUAGE_CAPABILITIES (E1.20 0x00A0): a list of language codes. Never TooShort; an odd byte at
// the end is TooLong and ignored.
struct LanguageList {
    static constexpr std::size_t kMinSize = 0;
    std::vector<std::uint16_t> codes;

    static ParseResult<LanguageList> parse(ByteSpan bytes);
    bool operator==(const LanguageList&) const = default;
};
Bytes encode(const LanguageList& v);

// LANGUAGE (E1.20 0x00B0), GET reply and SET request: one code, 2 bytes. Extra bytes are TooLong
// (the program shows the code all the same).
struct Language {
    static constexpr std::size_t kMinSize = 2;
    std::uint16_t code = 0;

    static ParseResult<Language> parse(ByteSpan bytes);
    bool operator==(const Language&) const = default;
};
Bytes encode(const Language& v);

} // namespace lumivex::codec
