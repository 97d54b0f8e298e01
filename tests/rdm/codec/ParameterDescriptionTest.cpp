// PARAMETER_DESCRIPTION and described values byte by byte: a known-good reply written out field by
// field, every length below 20, over-long descriptions, values outside E1.20's tables, and the
// value layouts of every data type.
#include <gtest/gtest.h>

#include <memory>

#include "rdm/codec/ParameterDescription.h"

namespace lumivex::codec {
namespace {

// Parses from an allocation of exactly the input's size, so that a sanitizer run catches any
// read past it.
ParseResult<ParameterDescription> parseExact(const Bytes& bytes, std::size_t length) {
    auto copy = std::make_unique<std::uint8_t[]>(length);
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(length), copy.get());
    return ParameterDescription::parse(ByteSpan(copy.get(), length));
}

const Bytes kFanSpeed = {
    0x81, 0x23,             // PID 0x8123
    0x02,                   // PDL size 2
    0x05,                   // data type: unsigned word
    0x03,                   // command class: GET and SET
    0x00,                   // type
    0x08,                   // unit: hertz
    0x03,                   // prefix: milli
    0xFF, 0xFF, 0xFF, 0xF6, // minimum -10
    0x00, 0x00, 0x03, 0xE8, // maximum 1000
    0x00, 0x00, 0x00, 0x64, // default 100
    'F',  'a',  'n',  ' ',  'S', 'p', 'e', 'e', 'd',
};
const ParameterDescription kFanSpeedValue{.pid = 0x8123,
                                          .pdlSize = 2,
                                          .dataType = 5,
                                          .commandClass = 3,
                                          .type = 0,
                                          .unit = 8,
                                          .prefix = 3,
                                          .minValue = -10,
                                          .maxValue = 1000,
                                          .defaultValue = 100,
                                          .description = "Fan Speed"};

// kFanSpeed with byte `at` replaced.
Bytes with(std::size_t at, std::uint8_t byte) {
    Bytes b = kFanSpeed;
    b[at] = byte;
    return b;
}

TEST(CodecParameterDescription, Layout) {
    struct Row {
        const char* name;
        Bytes bytes;
        ParseOutcome outcome;
    };
    const Bytes noText(kFanSpeed.begin(), kFanSpeed.begin() + 20);
    Bytes longText = noText;
    longText.insert(longText.end(), 33, 'x');
    const Row rows[] = {
        {"the whole reply", kFanSpeed, ParseOutcome::Ok},
        {"no description", noText, ParseOutcome::Ok},
        {"33 characters", longText, ParseOutcome::TooLong},
        {"data type 9", with(3, 0x09), ParseOutcome::BadValue},
        {"data type 0xE0", with(3, 0xE0), ParseOutcome::BadValue},
        {"command class 0", with(4, 0x00), ParseOutcome::BadValue},
        {"command class 4", with(4, 0x04), ParseOutcome::BadValue},
        {"unit 0x1D", with(6, 0x1D), ParseOutcome::BadValue},
        {"prefix 0x0B", with(7, 0x0B), ParseOutcome::BadValue},
        {"PDL size 232", with(2, 232), ParseOutcome::BadValue},
        {"maker's data type 0x80", with(3, 0x80), ParseOutcome::Ok},
        {"maker's unit 0xFF", with(6, 0xFF), ParseOutcome::Ok},
        {"PDL size 231", with(2, 231), ParseOutcome::Ok},
    };
    for (const Row& row : rows) {
        const auto r = parseExact(row.bytes, row.bytes.size());
        EXPECT_EQ(r.outcome, row.outcome) << row.name;
    }
    const auto good = parseExact(kFanSpeed, kFanSpeed.size());
    EXPECT_EQ(good.value, kFanSpeedValue);
    EXPECT_EQ(encode(kFanSpeedValue), kFanSpeed);
    const auto bad = parseExact(with(3, 0x09), kFanSpeed.size());
    EXPECT_EQ(bad.value.dataType, 0x09) << "a bad value is decoded as it is";
    EXPECT_EQ(bad.value.description, "Fan Speed");
    EXPECT_EQ(parseExact(longText, longText.size()).value.description, std::string(33, 'x'));
    // The description ends at its first NUL; padding beyond 32 bytes is still too long.
    Bytes padded = noText;
    for (std::uint8_t b : Bytes{'F', 'a', 'n', 0x00, 'x'})
        padded.push_back(b);
    padded.resize(20 + 32, 0x00);
    EXPECT_EQ(parseExact(padded, padded.size()).value.description, "Fan");
    EXPECT_EQ(parseExact(padded, padded.size()).outcome, ParseOutcome::Ok);
    padded.push_back(0x00);
    EXPECT_EQ(parseExact(padded, padded.size()).outcome, ParseOutcome::TooLong);
    EXPECT_EQ(DescribedValues::parse(ValueLayout::Text, Bytes{'O', 'n', 0x00, 0x00}).value.text, "On");
    for (std::size_t n = 0; n < 20; ++n) {
        const auto r = parseExact(kFanSpeed, n);
        EXPECT_EQ(r.outcome, ParseOutcome::TooShort) << n << " bytes";
        EXPECT_EQ(r.value, ParameterDescription{}) << n << " bytes";
    }
}

TEST(CodecParameterDescription, Request) {
    const Bytes request = {0x80, 0xAB}; // PID 0x80AB
    EXPECT_EQ(encode(DescriptionRequest{0x80AB}), request);
    EXPECT_EQ(DescriptionRequest::parse(request).value.pid, 0x80AB);
    EXPECT_EQ(DescriptionRequest::parse(Bytes{0x80}).outcome, ParseOutcome::TooShort);
    EXPECT_EQ(DescriptionRequest::parse(Bytes{0x80, 0xAB, 0x00}).outcome, ParseOutcome::TooLong);
}

TEST(CodecDescribedValues, LayoutByDataType) {
    struct Row {
        std::uint8_t dataType;
        ValueLayout layout;
    };
    const Row rows[] = {
        {0x00, ValueLayout::Bytes8},        {0x01, ValueLayout::Bytes8},       {0x02, ValueLayout::Text},
        {0x03, ValueLayout::Bytes8},        {0x04, ValueLayout::SignedBytes8}, {0x05, ValueLayout::Words16},
        {0x06, ValueLayout::SignedWords16}, {0x07, ValueLayout::Values32},     {0x08, ValueLayout::Values32},
        {0x80, ValueLayout::Values32},
    };
    for (const Row& row : rows)
        EXPECT_EQ(valueLayout(row.dataType), row.layout) << int(row.dataType);
}

TEST(CodecDescribedValues, Values) {
    struct Row {
        const char* name;
        ValueLayout layout;
        Bytes bytes;
        ParseOutcome outcome;
        std::vector<std::int64_t> numbers;
        bool encodesBack;
    };
    const Row rows[] = {
        {"three bytes", ValueLayout::Bytes8, {0x00, 0x7F, 0xFF}, ParseOutcome::Ok, {0, 127, 255}, true},
        {"no value", ValueLayout::Bytes8, {}, ParseOutcome::Ok, {}, true},
        {"signed bytes",
         ValueLayout::SignedBytes8,
         {0xFE, 0x7F, 0x80},
         ParseOutcome::Ok,
         {-2, 127, -128},
         true},
        {"signed words",
         ValueLayout::SignedWords16,
         {0xFF, 0xF6, 0x7F, 0xFF},
         ParseOutcome::Ok,
         {-10, 32767},
         true},
        {"two words",
         ValueLayout::Words16,
         {0x12, 0x34,  // 0x1234
          0xFF, 0xFE}, // 65534, unsigned
         ParseOutcome::Ok,
         {0x1234, 65534},
         true},
        {"a word and a half", ValueLayout::Words16, {0x00, 0x01, 0x02}, ParseOutcome::TooLong, {1}, false},
        {"three 32-bit values",
         ValueLayout::Values32,
         {0x00, 0x00, 0x00, 0x07,  // 7
          0xFF, 0xFF, 0xFF, 0xFE,  // -2
          0x80, 0x00, 0x00, 0x00}, // lowest 32-bit number
         ParseOutcome::Ok,
         {7, -2, -2147483648LL},
         true},
        {"three bytes of a 32-bit value",
         ValueLayout::Values32,
         {0x00, 0x00, 0x01},
         ParseOutcome::TooLong,
         {},
         false},
    };
    for (const Row& row : rows) {
        const auto r = DescribedValues::parse(row.layout, row.bytes);
        EXPECT_EQ(r.outcome, row.outcome) << row.name;
        EXPECT_EQ(r.value.numbers, row.numbers) << row.name;
        if (row.encodesBack) {
            EXPECT_EQ(encode(r.value), row.bytes) << row.name;
        }
    }
    // Encoding keeps the low bits of each number in its width.
    EXPECT_EQ(encode(DescribedValues{ValueLayout::Bytes8, {300, -1}, {}}), (Bytes{0x2C, 0xFF}));
    EXPECT_EQ(encode(DescribedValues{ValueLayout::Words16, {70000}, {}}), (Bytes{0x11, 0x70}));
    const Bytes text = {'A', 0xE9}; // é is one byte
    const auto t = DescribedValues::parse(ValueLayout::Text, text);
    EXPECT_EQ(t.outcome, ParseOutcome::Ok);
    EXPECT_EQ(t.value.text, std::string("A\xE9"));
    EXPECT_EQ(encode(t.value), text);
    // A responder's text ends at its first NUL.
    EXPECT_EQ(DescribedValues::parse(ValueLayout::Text, Bytes{'A', 0x00, 0xE9}).value.text, "A");
}

} // namespace
} // namespace lumivex::codec
