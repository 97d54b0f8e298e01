// The relay-pack codecs byte by byte: the per-relay tables, the per-relay SET request and the
// monostable time code.
#include <gtest/gtest.h>

#include "rdm/codec/Relays.h"

namespace lumivex::codec {
namespace {

TEST(CodecRelays, TableKeepsEveryRelayAndFlagsMoreThanSix) {
    struct Case {
        const char* name;
        Bytes bytes;
        ParseOutcome outcome;
    };
    const Case cases[] = {
        {"empty", {}, ParseOutcome::TooShort},
        {"one relay", {0xFF}, ParseOutcome::Ok},
        {"six relays", {0xFF, 0x00, 0x01, 0x80, 0x7F, 0xFE}, ParseOutcome::Ok},
        {"seven relays", {1, 2, 3, 4, 5, 6, 7}, ParseOutcome::TooLong},
    };
    for (const Case& c : cases) {
        const auto r = RelayTable::parse(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        if (r.decoded()) {
            EXPECT_EQ(r.value.values, c.bytes) << c.name;
            EXPECT_EQ(encode(r.value), c.bytes) << c.name;
        } else {
            EXPECT_TRUE(r.value.values.empty()) << c.name;
        }
    }
}

TEST(CodecRelays, SetRequest) {
    const Bytes relay6 = {
        0x00, // always 0
        0x06, // relay 6
        0x48, // value: slow base, 2 s
    };
    EXPECT_EQ(encode(RelaySet{6, 0x48}), relay6);
    struct Case {
        const char* name;
        Bytes bytes;
        ParseOutcome outcome;
        RelaySet value;
    };
    const Case cases[] = {
        {"relay 6", relay6, ParseOutcome::Ok, {6, 0x48}},
        {"relay 1 inverted", {0x00, 0x01, 0x00}, ParseOutcome::Ok, {1, 0x00}},
        {"relay 0", {0x00, 0x00, 0xFF}, ParseOutcome::BadValue, {0, 0xFF}},
        {"relay 7", {0x00, 0x07, 0xFF}, ParseOutcome::BadValue, {7, 0xFF}},
        {"lead byte not 0", {0x01, 0x02, 0xFF}, ParseOutcome::BadValue, {2, 0xFF}},
        {"one byte more", {0x00, 0x02, 0x03, 0xEE}, ParseOutcome::TooLong, {2, 0x03}},
        {"two bytes", {0x00, 0x02}, ParseOutcome::TooShort, {}},
        {"empty", {}, ParseOutcome::TooShort, {}},
    };
    for (const Case& c : cases) {
        const auto r = RelaySet::parse(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
    }
}

TEST(CodecRelays, MonostableCodeBits) {
    struct Case {
        std::uint8_t code;
        MonostableCode value;
        std::uint8_t encodedBack;
    };
    const Case cases[] = {
        {0xFF, {true, 0, false, false}, 0xFF},  // bistable
        {0x00, {false, 0, false, false}, 0x00}, // time 0 (counts as 4)
        {0x1C, {false, 28, false, false}, 0x1C}, {0x1F, {false, 31, false, false}, 0x1F},
        {0x44, {false, 4, true, false}, 0x44},  // slow base
        {0x5C, {false, 28, true, false}, 0x5C}, // slow base, longest
        {0x88, {false, 8, false, true}, 0x88},  // cutoff
        {0xC4, {false, 4, true, true}, 0xC4},   // slow and cutoff
        {0x24, {false, 4, false, false}, 0x04}, // bit 5 is not used and dropped
        {0xFE, {false, 30, true, true}, 0xDE},  // everything but bistable
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeMonostable(c.code), c.value) << int(c.code);
        EXPECT_EQ(encodeMonostable(c.value), c.encodedBack) << int(c.code);
    }
}

} // namespace
} // namespace lumivex::codec
