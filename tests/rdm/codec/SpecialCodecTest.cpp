// The Special tab's codecs byte by byte: the diagnostic data request and its blocks.
#include <gtest/gtest.h>

#include "rdm/codec/Special.h"

namespace lumivex::codec {
namespace {

TEST(CodecSpecial, DiagnosticRequestBlockNumbers) {
    EXPECT_EQ(encode(DiagnosticRequest{7}), Bytes{0x07}); // block 7
    struct Case {
        Bytes bytes;
        ParseOutcome outcome;
        std::uint8_t block;
    };
    const Case cases[] = {
        {{0x01}, ParseOutcome::Ok, 1},
        {{0x0A}, ParseOutcome::Ok, 10},
        {{0x00}, ParseOutcome::BadValue, 0},
        {{0x0B}, ParseOutcome::BadValue, 11},
        {{0x01, 0x00}, ParseOutcome::TooLong, 1},
        {{}, ParseOutcome::TooShort, 0},
    };
    for (const Case& c : cases) {
        const auto r = DiagnosticRequest::parse(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.bytes.size() << " bytes, first " << int(c.block);
        EXPECT_EQ(r.value.block, c.block);
    }
}

TEST(CodecSpecial, DiagnosticBlockKeepsAtMost32Bytes) {
    Bytes forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(std::uint8_t(i));
    const Bytes firstThirtyTwo(forty.begin(), forty.begin() + 32);
    struct Case {
        const char* name;
        Bytes bytes;
        ParseOutcome outcome;
        Bytes kept;
    };
    const Case cases[] = {
        {"empty", {}, ParseOutcome::TooShort, {}},
        {"one byte", {0x5A}, ParseOutcome::Ok, {0x5A}},
        {"32 bytes", firstThirtyTwo, ParseOutcome::Ok, firstThirtyTwo},
        {"40 bytes", forty, ParseOutcome::TooLong, firstThirtyTwo},
    };
    for (const Case& c : cases) {
        const auto r = DiagnosticBlock::parse(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.value.data, c.kept) << c.name;
    }
    EXPECT_EQ(encode(DiagnosticBlock{{0x01, 0xA0, 0xFF}}), (Bytes{0x01, 0xA0, 0xFF}));
}

} // namespace
} // namespace lumivex::codec
