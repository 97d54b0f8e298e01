// The parameter codecs byte by byte: per codec a known-good reply written out field by field,
// every length below the layout's minimum, over-long input and values the protocol does not allow.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "rdm/codec/Dimmer.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Lock.h"
#include "rdm/codec/Sensors.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Status.h"

namespace lumivex::codec {

void PrintTo(ParseOutcome o, std::ostream* os) {
    static const char* const kNames[] = {"Ok", "TooShort", "TooLong", "BadValue"};
    *os << kNames[static_cast<int>(o)];
}

namespace {

// One input and what parse must make of it. `encodesBack`: encode(value) gives `bytes` again.
template <class T>
struct Row {
    const char* name;
    Bytes bytes;
    ParseOutcome outcome;
    T value;
    bool encodesBack = false;
};

// Parses from an allocation of exactly the input's size, so that a sanitizer run catches any
// read past it.
template <class T>
ParseResult<T> parseExact(const Bytes& bytes, std::size_t length) {
    auto copy = std::make_unique<std::uint8_t[]>(length);
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(length), copy.get());
    return T::parse(ByteSpan(copy.get(), length));
}

template <class T>
void checkRows(std::initializer_list<Row<T>> rows) {
    for (const Row<T>& row : rows) {
        const ParseResult<T> r = parseExact<T>(row.bytes, row.bytes.size());
        EXPECT_EQ(r.outcome, row.outcome) << row.name;
        EXPECT_EQ(r.value, row.value) << row.name;
        if (row.encodesBack) {
            EXPECT_EQ(encode(row.value), row.bytes) << row.name;
        }
    }
}

// Every length below the layout's minimum is TooShort and decodes no field.
template <class T>
void checkShortPrefixes(const Bytes& good) {
    for (std::size_t n = 0; n < T::kMinSize; ++n) {
        const ParseResult<T> r = parseExact<T>(good, n);
        EXPECT_EQ(r.outcome, ParseOutcome::TooShort) << n << " bytes";
        EXPECT_EQ(r.value, T{}) << n << " bytes";
    }
}

Bytes plus(Bytes bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

const Bytes kDeviceInfo = {
    0x01, 0x00,             // protocol version 1.0
    0x01, 0x23,             // model id
    0x05, 0x01,             // category: dimmer pack
    0x02, 0x04, 0x00, 0x07, // software version id
    0x00, 0x0C,             // footprint 12
    0x02,                   // current personality 2
    0x03,                   // 3 personalities
    0x01, 0xC8,             // start address 456
    0x01, 0x04,             // 260 sub-devices
    0x02,                   // 2 sensors
};
const DeviceInfo kDeviceInfoValue{.protocolVersion = 0x0100,
                                  .modelId = 0x0123,
                                  .category = 0x0501,
                                  .softwareVersionId = 0x02040007,
                                  .footprint = 12,
                                  .personality = 2,
                                  .personalityCount = 3,
                                  .startAddress = 456,
                                  .subDeviceCount = 260,
                                  .sensorCount = 2};

TEST(CodecDeviceInfo, Layout) {
    DeviceInfo upToAddress = kDeviceInfoValue;
    upToAddress.subDeviceCount = 0;
    upToAddress.sensorCount = 0;
    DeviceInfo halfCount = upToAddress;
    checkRows<DeviceInfo>({
        {"all 19 bytes", kDeviceInfo, ParseOutcome::Ok, kDeviceInfoValue, true},
        {"one byte more", plus(kDeviceInfo, {0xEE}), ParseOutcome::TooLong, kDeviceInfoValue},
        {"ends after the start address", Bytes(kDeviceInfo.begin(), kDeviceInfo.begin() + 16),
         ParseOutcome::Ok, upToAddress},
        {"half a sub-device count", Bytes(kDeviceInfo.begin(), kDeviceInfo.begin() + 17), ParseOutcome::Ok,
         halfCount},
    });
    checkShortPrefixes<DeviceInfo>(kDeviceInfo);
    EXPECT_EQ(DeviceInfo::kMinSize, 16u);
}

TEST(CodecPidList, Layout) {
    const Bytes good = {
        0x00, 0x82, // DEVICE_LABEL
        0x10, 0x40, // IDENTIFY_MODE
        0x80, 0x01, // a manufacturer-specific id
    };
    checkRows<PidList>({
        {"three ids", good, ParseOutcome::Ok, {{0x0082, 0x1040, 0x8001}}, true},
        {"empty list", {}, ParseOutcome::Ok, {}, true},
        {"odd byte at the end", plus(good, {0x02}), ParseOutcome::TooLong, {{0x0082, 0x1040, 0x8001}}},
        {"one byte only", {0x02}, ParseOutcome::TooLong, {}},
    });
}

TEST(CodecText, Layout) {
    const Bytes label = {'S', 't', 'a', 'g', 'e', ' ', 0xE9}; // é is one byte
    const Bytes thirtyTwo(32, 'x');
    checkRows<Text>({
        {"label", label, ParseOutcome::Ok, {std::string("Stage \xE9")}, true},
        // The text ends at the first NUL; the bytes after it are padding.
        {"NUL", {'S', 't', 'a', 'g', 'e', 0x00, 0xE9, 'x'}, ParseOutcome::Ok, {"Stage"}},
        {"NUL first", {0x00, 'x'}, ParseOutcome::Ok, {""}},
        {"empty", {}, ParseOutcome::Ok, {""}, true},
        {"32 characters", thirtyTwo, ParseOutcome::Ok, {std::string(32, 'x')}, true},
        {"33 characters keep all",
         plus(thirtyTwo, {'y'}),
         ParseOutcome::TooLong,
         {std::string(32, 'x') + "y"},
         true},
    });
    // A longer bound for the E1.37-5 texts.
    EXPECT_EQ(Text::parse(plus(thirtyTwo, {'y'}), 64).outcome, ParseOutcome::Ok);
}

TEST(CodecLanguages, Layout) {
    const Bytes list = {
        'd', 'e', // German
        'e', 'n', // English
    };
    checkRows<LanguageList>({
        {"two codes", list, ParseOutcome::Ok, {{0x6465, 0x656E}}, true},
        {"none", {}, ParseOutcome::Ok, {}, true},
        {"odd byte at the end", plus(list, {'d'}), ParseOutcome::TooLong, {{0x6465, 0x656E}}},
    });
    checkRows<Language>({
        {"English", {'e', 'n'}, ParseOutcome::Ok, {0x656E}, true},
        {"one byte more", {'e', 'n', 0x00}, ParseOutcome::TooLong, {0x656E}},
    });
    checkShortPrefixes<Language>(list);
    EXPECT_EQ(languageCode('d', 'a'), 0x6461);
}

TEST(CodecSingleValues, Layout) {
    checkRows<ByteValue>({
        {"loud", {0xFF}, ParseOutcome::Ok, {0xFF}, true},
        {"one byte more", {0x01, 0x00}, ParseOutcome::TooLong, {0x01}},
    });
    checkShortPrefixes<ByteValue>({0xFF});
    checkRows<Word>({
        {"ten", {0x00, 0x0A}, ParseOutcome::Ok, {10}, true},
        {"one byte more", {0x12, 0x34, 0x56}, ParseOutcome::TooLong, {0x1234}},
    });
    checkShortPrefixes<Word>({0x00, 0x0A});
    checkRows<Counter>({
        {"hours", {0x00, 0x01, 0xE2, 0x40}, ParseOutcome::Ok, {123456}, true},
        {"top bit", {0x80, 0x00, 0x00, 0x01}, ParseOutcome::Ok, {0x80000001u}, true},
        {"one byte more", {0x00, 0x00, 0x04, 0xD2, 0xEE}, ParseOutcome::TooLong, {1234}},
    });
    checkShortPrefixes<Counter>({0x00, 0x01, 0xE2, 0x40});
}

TEST(CodecDmxSetup, Layout) {
    checkRows<CurrentOfCount>({
        {"2 of 3", {0x02, 0x03}, ParseOutcome::Ok, {2, 3}, true},
        {"one byte more", {0x02, 0x03, 0x00}, ParseOutcome::TooLong, {2, 3}},
    });
    checkShortPrefixes<CurrentOfCount>({0x02, 0x03});

    const Bytes description = {
        0x02,                           // personality 2
        0x00, 0x0C,                     // footprint 12
        '1',  '6',  ' ', 'b', 'i', 't', // description
    };
    checkRows<PersonalityDescription>({
        {"16 bit", description, ParseOutcome::Ok, {2, 12, "16 bit"}, true},
        {"no text", {0x01, 0x00, 0x06}, ParseOutcome::Ok, {1, 6, ""}, true},
        {"33 characters",
         plus({0x01, 0x00, 0x06},
              {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
               'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'b'}),
         ParseOutcome::TooLong,
         {1, 6, std::string(32, 'a') + "b"},
         true},
    });
    checkShortPrefixes<PersonalityDescription>(description);

    checkRows<DmxStartAddress>({
        {"456", {0x01, 0xC8}, ParseOutcome::Ok, {456}, true},
        {"512", {0x02, 0x00}, ParseOutcome::Ok, {512}, true},
        {"0 is out of range", {0x00, 0x00}, ParseOutcome::BadValue, {0}, true},
        {"513 is out of range", {0x02, 0x01}, ParseOutcome::BadValue, {513}, true},
        {"no footprint", {0xFF, 0xFF}, ParseOutcome::BadValue, {0xFFFF}, true},
        {"one byte more", {0x00, 0x01, 0x00}, ParseOutcome::TooLong, {1}},
    });
    checkShortPrefixes<DmxStartAddress>({0x01, 0xC8});
}

const Bytes kHot = {
    0x00, 0x00, // sub-device 0
    0x03,       // warning
    0x00, 0x21, // over temperature
    0x00, 0x01, // data 1: sensor 1
    0x00, 0x5C, // data 2: 92 degrees
};
const StatusMessage kHotValue{.subDevice = 0, .type = 0x03, .id = 0x0021, .data1 = 1, .data2 = 92};
const Bytes kTripped = {
    0x00, 0x02, // sub-device 2
    0x14,       // error cleared
    0x00, 0x42, // breaker tripped
    0x00, 0x03, // data 1: breaker 3
    0xFF, 0xFF, // data 2
};
const StatusMessage kTrippedValue{.subDevice = 2, .type = 0x14, .id = 0x0042, .data1 = 3, .data2 = 0xFFFF};

TEST(CodecStatus, Layout) {
    checkRows<StatusMessage>({
        {"warning", kHot, ParseOutcome::Ok, kHotValue, true},
        {"one byte more", plus(kHot, {0xEE}), ParseOutcome::TooLong, kHotValue},
    });
    checkShortPrefixes<StatusMessage>(kHot);

    Bytes unknownType = kHot;
    unknownType[2] = 0x05; // no such status type
    StatusMessage unknownValue = kHotValue;
    unknownValue.type = 0x05;
    checkRows<StatusMessages>({
        {"nothing to report", {}, ParseOutcome::Ok, {}, true},
        {"two messages",
         plus(kHot, {0x00, 0x02, 0x14, 0x00, 0x42, 0x00, 0x03, 0xFF, 0xFF}),
         ParseOutcome::Ok,
         {{kHotValue, kTrippedValue}},
         true},
        {"half a second message", plus(kHot, {0x00, 0x02, 0x14}), ParseOutcome::TooLong, {{kHotValue}}},
        {"unknown type", unknownType, ParseOutcome::BadValue, {{unknownValue}}, true},
        {"unknown type wins over extra bytes",
         plus(unknownType, {0x00}),
         ParseOutcome::BadValue,
         {{unknownValue}}},
    });
    // The empty list is whole; 1 to 8 bytes are not.
    for (std::size_t n = 1; n < 9; ++n) {
        const ParseResult<StatusMessages> r = parseExact<StatusMessages>(kHot, n);
        EXPECT_EQ(r.outcome, ParseOutcome::TooShort) << n;
        EXPECT_TRUE(r.value.messages.empty()) << n;
    }
    EXPECT_EQ(encode(StatusMessage{kTrippedValue}), kTripped);

    const Bytes comms = {
        0x00, 0x02, // 2 short messages
        0x01, 0x00, // 256 length mismatches
        0x00, 0x01, // 1 checksum failure
    };
    checkRows<CommsStatus>({
        {"counters", comms, ParseOutcome::Ok, {2, 256, 1}, true},
        {"one byte more", plus(comms, {0xEE}), ParseOutcome::TooLong, {2, 256, 1}},
    });
    checkShortPrefixes<CommsStatus>(comms);
}

TEST(CodecSensors, Layout) {
    const Bytes definition = {
        0x00,                                          // sensor 0
        0x00,                                          // type: temperature
        0x01,                                          // unit: centigrade
        0x00,                                          // prefix: none
        0xFF, 0xEC,                                    // range minimum -20
        0x00, 0x78,                                    // range maximum 120
        0x00, 0x00,                                    // normal minimum 0
        0x00, 0x55,                                    // normal maximum 85
        0x03,                                          // recorded value, lowest/highest
        'H',  'e',  'a', 'd', ' ', 't', 'e', 'm', 'p', // description
    };
    const SensorDefinition head{.sensor = 0,
                                .type = 0x00,
                                .unit = 0x01,
                                .prefix = 0x00,
                                .rangeMin = -20,
                                .rangeMax = 120,
                                .normalMin = 0,
                                .normalMax = 85,
                                .recordedSupport = 0x03,
                                .description = "Head temp"};
    SensorDefinition longName = head;
    longName.description = std::string(33, 'n');
    Bytes longBytes(definition.begin(), definition.begin() + 13);
    longBytes.insert(longBytes.end(), 33, 'n');
    checkRows<SensorDefinition>({
        {"head temperature", definition, ParseOutcome::Ok, head, true},
        {"33 characters", longBytes, ParseOutcome::TooLong, longName, true},
    });
    checkShortPrefixes<SensorDefinition>(definition);

    const Bytes value = {
        0x01,       // sensor 1
        0x00, 0xE7, // present 231
        0xFF, 0xFE, // lowest -2
        0x00, 0xEC, // highest 236
        0x80, 0x00, // recorded -32768
    };
    const SensorValue volts{.sensor = 1, .present = 231, .lowest = -2, .highest = 236, .recorded = -32768};
    checkRows<SensorValue>({
        {"mains voltage", value, ParseOutcome::Ok, volts, true},
        {"one byte more", plus(value, {0xEE}), ParseOutcome::TooLong, volts},
    });
    checkShortPrefixes<SensorValue>(value);
}

TEST(CodecLock, Layout) {
    checkRows<LockState>({
        {"1 of 2", {0x01, 0x02}, ParseOutcome::Ok, {1, 2}, true},
        {"one byte more", {0x00, 0x01, 0xEE}, ParseOutcome::TooLong, {0, 1}},
    });
    checkShortPrefixes<LockState>({0x01, 0x02});

    const Bytes set = {
        0x04, 0xD2, // PIN 1234
        0x01,       // state 1
    };
    checkRows<LockStateSet>({
        {"lock", set, ParseOutcome::Ok, {1234, 1}, true},
        {"one byte more", plus(set, {0xEE}), ParseOutcome::TooLong, {1234, 1}},
    });
    checkShortPrefixes<LockStateSet>(set);

    checkRows<LockStateDescription>({
        {"locked", {0x01, 'A', 'l', 'l'}, ParseOutcome::Ok, {1, "All"}, true},
        {"no text", {0x02}, ParseOutcome::Ok, {2, ""}, true},
    });
    checkShortPrefixes<LockStateDescription>({0x01});

    const Bytes pin = {
        0x27, 0x0F, // new PIN 9999
        0x00, 0x00, // current PIN 0
    };
    checkRows<LockPinSet>({
        {"9999", pin, ParseOutcome::Ok, {9999, 0}, true},
        {"10000 is out of range", {0x27, 0x10, 0x00, 0x00}, ParseOutcome::BadValue, {10000, 0}, true},
        {"one byte more", plus(pin, {0xEE}), ParseOutcome::TooLong, {9999, 0}},
    });
    checkShortPrefixes<LockPinSet>(pin);
}

const Bytes kDimmerInfo = {
    0x00, 0x00, // minimum level lower limit 0
    0xFF, 0xF0, // minimum level upper limit 0xFFF0
    0x01, 0x00, // maximum level lower limit 0x0100
    0xFF, 0xFF, // maximum level upper limit 0xFFFF
    0x04,       // 4 curves
    0x08,       // 8-bit resolution
    0x01,       // split levels supported
};
const DimmerInfo kDimmerInfoValue{.minLevelLower = 0,
                                  .minLevelUpper = 0xFFF0,
                                  .maxLevelLower = 0x0100,
                                  .maxLevelUpper = 0xFFFF,
                                  .curveCount = 4,
                                  .resolutionBits = 8,
                                  .splitLevels = 1};

DimmerInfo withResolution(std::uint8_t bits) {
    DimmerInfo v = kDimmerInfoValue;
    v.resolutionBits = bits;
    return v;
}

TEST(CodecDimmer, Info) {
    DimmerInfo lowAboveHigh = kDimmerInfoValue;
    lowAboveHigh.maxLevelLower = 0x0200;
    lowAboveHigh.maxLevelUpper = 0x0100;
    checkRows<DimmerInfo>({
        {"8 bit", kDimmerInfo, ParseOutcome::Ok, kDimmerInfoValue, true},
        {"16 bit",
         {0x00, 0x00, 0xFF, 0xF0, 0x01, 0x00, 0xFF, 0xFF, 0x04, 0x10, 0x01},
         ParseOutcome::Ok,
         withResolution(16),
         true},
        {"1 bit",
         {0x00, 0x00, 0xFF, 0xF0, 0x01, 0x00, 0xFF, 0xFF, 0x04, 0x01, 0x01},
         ParseOutcome::Ok,
         withResolution(1),
         true},
        {"resolution 0",
         {0x00, 0x00, 0xFF, 0xF0, 0x01, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0x01},
         ParseOutcome::BadValue,
         withResolution(0),
         true},
        {"resolution 17",
         {0x00, 0x00, 0xFF, 0xF0, 0x01, 0x00, 0xFF, 0xFF, 0x04, 0x11, 0x01},
         ParseOutcome::BadValue,
         withResolution(17),
         true},
        {"maximum limits crossed",
         {0x00, 0x00, 0xFF, 0xF0, 0x02, 0x00, 0x01, 0x00, 0x04, 0x08, 0x01},
         ParseOutcome::BadValue,
         lowAboveHigh,
         true},
        {"one byte more", plus(kDimmerInfo, {0xEE}), ParseOutcome::TooLong, kDimmerInfoValue},
    });
    checkShortPrefixes<DimmerInfo>(kDimmerInfo);
}

TEST(CodecDimmer, Levels) {
    const Bytes minimum = {
        0x12, 0x34, // increasing 0x1234
        0x56, 0x78, // decreasing 0x5678
        0x01,       // on below minimum
    };
    checkRows<MinimumLevel>({
        {"on below minimum", minimum, ParseOutcome::Ok, {0x1234, 0x5678, 1}, true},
        {"off below minimum", {0x00, 0x10, 0x00, 0x10, 0x00}, ParseOutcome::Ok, {0x10, 0x10, 0}, true},
        {"on below minimum 2", {0x00, 0x10, 0x00, 0x10, 0x02}, ParseOutcome::BadValue, {0x10, 0x10, 2}, true},
        {"one byte more", plus(minimum, {0xEE}), ParseOutcome::TooLong, {0x1234, 0x5678, 1}},
    });
    checkShortPrefixes<MinimumLevel>(minimum);

    checkRows<CurrentOfCount>({
        {"3 of 5", {0x03, 0x05}, ParseOutcome::Ok, {3, 5}, true},
        {"one byte more", {0x03, 0x05, 0x00}, ParseOutcome::TooLong, {3, 5}},
    });
    checkShortPrefixes<CurrentOfCount>({0x03, 0x05});
}

TEST(CodecDimmer, Descriptions) {
    checkRows<SettingDescription>({
        {"curve 2", {0x02, 'S', 'q', 'u', 'a', 'r', 'e'}, ParseOutcome::Ok, {2, "Square"}, true},
        {"no text", {0x01}, ParseOutcome::Ok, {1, ""}, true},
        {"33 characters",
         plus({0x01}, {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                       'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'b'}),
         ParseOutcome::TooLong,
         {1, std::string(32, 'a') + "b"},
         true},
    });
    checkShortPrefixes<SettingDescription>({0x01});

    const Bytes frequency = {
        0x02,                   // setting 2
        0x00, 0x00, 0x03, 0xE8, // 1000 Hz
        'S',  'l',  'o',  'w',  // description
    };
    checkRows<FrequencyDescription>({
        {"1000 Hz", frequency, ParseOutcome::Ok, {2, 1000, "Slow"}, true},
        {"no frequency",
         {0x02, 0xFF, 0xFF, 0xFF, 0xFF, 'S', 'l', 'o', 'w'},
         ParseOutcome::Ok,
         {2, 0xFFFFFFFF, "Slow"},
         true},
        {"no text", {0x01, 0x00, 0x00, 0x00, 0x32}, ParseOutcome::Ok, {1, 50, ""}, true},
        {"33 characters",
         plus({0x01, 0x00, 0x00, 0x00, 0x32},
              {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
               'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'b'}),
         ParseOutcome::TooLong,
         {1, 50, std::string(32, 'a') + "b"},
         true},
    });
    checkShortPrefixes<FrequencyDescription>(frequency);
}

// Every text a responder sends ends at its first NUL: a name padded with NULs to 32 bytes is the
// name, and the padding still counts towards the length the protocol allows.
TEST(CodecResponderText, EndsAtTheFirstNul) {
    Bytes padded = {'F', 'a', 'n', 0x00, 'x'};
    padded.resize(32, 0x00);
    const Bytes overPadded = plus(padded, {0x00});
    const std::pair<const Bytes*, ParseOutcome> texts[] = {{&padded, ParseOutcome::Ok},
                                                           {&overPadded, ParseOutcome::TooLong}};
    for (const auto& [text, outcome] : texts) {
        const std::size_t n = text->size();
        auto parse = [&]<class T>(Bytes head) {
            head.insert(head.end(), text->begin(), text->end());
            return T::parse(head);
        };
        const auto label = parse.operator()<Text>({});
        EXPECT_EQ(label.value.text, "Fan") << n;
        const auto sensor = parse.operator()<SensorDefinition>(Bytes(13, 0x00));
        EXPECT_EQ(sensor.value.description, "Fan") << n;
        EXPECT_EQ(sensor.outcome, outcome) << n;
        const auto curve = parse.operator()<SettingDescription>({0x01});
        EXPECT_EQ(curve.value.description, "Fan") << n;
        EXPECT_EQ(curve.outcome, outcome) << n;
        const auto frequency = parse.operator()<FrequencyDescription>({0x01, 0x00, 0x00, 0x03, 0xE8});
        EXPECT_EQ(frequency.value.description, "Fan") << n;
        EXPECT_EQ(frequency.value.frequency, 1000u) << n;
        EXPECT_EQ(frequency.outcome, outcome) << n;
        const auto lock = parse.operator()<LockStateDescription>({0x01});
        EXPECT_EQ(lock.value.description, "Fan") << n;
        EXPECT_EQ(lock.outcome, outcome) << n;
        const auto personality = parse.operator()<PersonalityDescription>({0x01, 0x00, 0x06});
        EXPECT_EQ(personality.value.description, "Fan") << n;
        EXPECT_EQ(personality.outcome, outcome) << n;
    }
}

TEST(CodecDimmer, UserCurve) {
    const Bytes curve = {
        0x03,                                           // curve 3
        0x04,                                           // curves up to 4
        0xA5, 0x5A,                                     // kept as they came
        0x00, 0x10, 0x20, 0x5F, 0x80, 0x9F, 0xBF, 0xDF, // points 0 .. 7
        0xFF,                                           // point 8
    };
    const UserCurve value{3, 4, {0xA5, 0x5A}, {0x00, 0x10, 0x20, 0x5F, 0x80, 0x9F, 0xBF, 0xDF, 0xFF}};
    checkRows<UserCurve>({
        {"curve 3", curve, ParseOutcome::Ok, value, true},
        {"one byte more", plus(curve, {0xEE}), ParseOutcome::TooLong, value},
    });
    checkShortPrefixes<UserCurve>(curve);
}

} // namespace
} // namespace lumivex::codec
