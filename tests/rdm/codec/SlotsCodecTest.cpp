// The slot codecs byte by byte (slot info, slot description, default slot values) and the slot
// names made from them.
#include <gtest/gtest.h>

#include "rdm/codec/Slots.h"

namespace lumivex::codec {
namespace {

TEST(CodecSlots, ListsOfFixedEntries) {
    const Bytes info = {
        0x00, 0x00, 0x00, 0x01, 0x01, // slot 0: primary, pan
        0x00, 0x01, 0x01, 0x00, 0x00, // slot 1: fine of slot 0
    };
    const auto full = SlotInfo::parse(info);
    EXPECT_EQ(full.outcome, ParseOutcome::Ok);
    EXPECT_EQ(full.value.entries,
              (std::vector<SlotInfo::Slot>{{0, kSlotPrimary, 0x0101}, {1, kSlotFine, 0}}));
    EXPECT_EQ(encode(full.value), info);

    struct Case {
        const char* name;
        Bytes bytes;
        ParseOutcome outcome;
        std::size_t slots;
    };
    const Case infoCases[] = {
        {"no slots", {}, ParseOutcome::Ok, 0},
        {"a partial entry after a whole one", {0, 0, 0, 0, 1, 0, 1, 1}, ParseOutcome::TooLong, 1},
        {"only a partial entry", {0, 0, 0, 0}, ParseOutcome::TooLong, 0},
    };
    for (const Case& c : infoCases) {
        const auto r = SlotInfo::parse(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.value.entries.size(), c.slots) << c.name;
    }

    const Bytes defaults = {
        0x00, 0x00, 0x80, // slot 0: 128
        0x00, 0x05, 0xFF, // slot 5: 255
        0x00,             // a partial entry
    };
    const auto d = DefaultSlotValues::parse(defaults);
    EXPECT_EQ(d.outcome, ParseOutcome::TooLong);
    EXPECT_EQ(d.value.entries, (std::vector<DefaultSlotValues::Slot>{{0, 0x80}, {5, 0xFF}}));
    EXPECT_EQ(encode(d.value), Bytes(defaults.begin(), defaults.end() - 1));
}

TEST(CodecSlots, Description) {
    struct Case {
        const char* name;
        Bytes bytes;
        ParseOutcome outcome;
        SlotDescription value;
    };
    const Case cases[] = {
        {"too short", {0x00}, ParseOutcome::TooShort, {}},
        {"no text", {0x00, 0x02}, ParseOutcome::Ok, {2, ""}},
        {"text with NUL padding", {0x01, 0x00, 'T', 'i', 'l', 't', 0, 0}, ParseOutcome::Ok, {256, "Tilt"}},
    };
    for (const Case& c : cases) {
        const auto r = SlotDescription::parse(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
    }
    Bytes longer = {0x00, 0x03};
    longer.insert(longer.end(), 33, 'x');
    const auto r = SlotDescription::parse(longer);
    EXPECT_EQ(r.outcome, ParseOutcome::TooLong);
    EXPECT_EQ(r.value.description.size(), 33u);
}

TEST(CodecSlots, NamesFromDescriptionsLabelsAndPrimarySlots) {
    SlotInfo info;
    info.entries = {
        {0, kSlotPrimary, 0x0101}, // Pan
        {1, kSlotFine, 0},         // fine of Pan
        {2, kSlotPrimary, 0x0102}, // Tilt, described as "Tilt motor"
        {3, kSlotFine, 2},         // fine of the described tilt
        {4, kSlotPrimary, 0x8001}, // a maker's own function, described
        {5, kSlotPrimary, 0x8002}, // a maker's own function, not described
        {6, kSlotSpeed, 9},        // refers to a slot beyond the count
        {7, kSlotPrimary, 0x0001}, // beyond the count
    };
    const std::vector<SlotDescription> descriptions = {{2, "Tilt motor"}, {4, "Goblin"}, {5, ""}, {9, "Far"}};
    const std::vector<std::string> expected = {"Pan", "Pan fine", "Tilt motor", "Tilt motor fine", "Goblin",
                                               "",    ""};
    EXPECT_EQ(SlotNames(7, &info, descriptions), expected);
    // Descriptions alone, and nothing at all.
    EXPECT_EQ(SlotNames(3, nullptr, descriptions), (std::vector<std::string>{"", "", "Tilt motor"}));
    EXPECT_EQ(SlotNames(2, nullptr, {}), (std::vector<std::string>{"", ""}));
}

} // namespace
} // namespace lumivex::codec
