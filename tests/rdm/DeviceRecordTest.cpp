// The per-responder record: which answers a read keeps, what a SET makes of them, and how a read
// is played back.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "rdm/DeviceRecord.h"
#include "rdm/RdmMessage.h"

namespace lumivex {
namespace {

using RecordBytes = std::vector<std::uint8_t>;

TransactOutcome ackOutcome() {
    return {RdmOutcome::Ack, 0};
}

RecordedExchange recordedGet(std::uint16_t pid, RecordBytes answer, std::uint64_t tick,
                             RecordBytes request = {}, TransactOutcome outcome = ackOutcome()) {
    return {kGetCommand, pid, std::move(request), outcome, std::move(answer), tick};
}

TEST(DeviceRecord, ReadsReplaceTheirOwnEarlierRunAndAWholeWindowReadReplacesAll) {
    DeviceRecord r;
    r.beginRead("read-all", 1, 10, true);
    r.add(recordedGet(kPidDmxStartAddress, {0x00, 0x01}, 10), false);
    r.beginRead("dimmer", 0, 20, false);
    r.add(recordedGet(0x0340, {0x00}, 20), false);
    r.beginRead("dimmer", 0, 30, false);
    ASSERT_EQ(r.reads().size(), 2u);
    EXPECT_EQ(r.reads()[0].name, "read-all");
    EXPECT_EQ(r.reads()[0].context, 1u);
    EXPECT_EQ(r.reads()[1].tickMs, 30u);
    EXPECT_TRUE(r.reads()[1].exchanges.empty()); // the earlier run's answers went with it
    EXPECT_FALSE(r.latest(0x0340));

    r.beginRead("relays", 0, 40, true);
    ASSERT_EQ(r.reads().size(), 1u);
    EXPECT_FALSE(r.latest(kPidDmxStartAddress));
}

TEST(DeviceRecord, LatestIsTheNewestAcknowledgedAnswerToTheSameRequest) {
    DeviceRecord r;
    r.beginRead("read-all", 0, 0, true);
    r.add(recordedGet(kPidDmxStartAddress, {0x00, 0x05}, 5), false);
    r.add(recordedGet(kPidDmxStartAddress, {}, 6, {}, {RdmOutcome::Nack, 0x0001}), false);
    r.add(recordedGet(0x0201, {0x02, 0x10}, 7, {0x02}), false); // an indexed answer (sensor 2)
    ASSERT_TRUE(r.latest(kPidDmxStartAddress));
    EXPECT_EQ(r.latest(kPidDmxStartAddress)->data, (RecordBytes{0x00, 0x05})); // a NACK is not a value
    EXPECT_FALSE(r.latest(0x0201));                                            // another index
    ASSERT_TRUE(r.latest(0x0201, {0x02}));
    // A loose answer (a page refreshing) is newer, and what the read-all shows from now on.
    r.add(recordedGet(kPidDmxStartAddress, {0x00, 0x09}, 8), true);
    EXPECT_EQ(r.latest(kPidDmxStartAddress)->data, (RecordBytes{0x00, 0x09}));
    EXPECT_EQ(r.reads()[0].exchanges[0].data, (RecordBytes{0x00, 0x09}));
    // The refused ask of the same request is answered now too.
    EXPECT_EQ(r.reads()[0].exchanges[1].outcome.code, RdmOutcome::Ack);
    EXPECT_EQ(r.reads()[0].exchanges[1].data, (RecordBytes{0x00, 0x09}));
}

TEST(DeviceRecord, AcknowledgedSetTellsTheRecordWhatTheResponderHolds) {
    struct Case {
        const char* what;
        std::uint16_t pid;
        RecordBytes request, answer, set;
        std::optional<RecordBytes> after; // none: the answer is dropped
    } const cases[] = {
        {"same layout", kPidDmxStartAddress, {}, {0x00, 0x01}, {0x01, 0x2C}, RecordBytes{0x01, 0x2C}},
        {"current and count", kPidDmxPersonality, {}, {0x01, 0x04}, {0x03}, RecordBytes{0x03, 0x04}},
        {"a text, shorter", kPidDeviceLabel, {}, {'L', 'o', 'n', 'g'}, {'A'}, RecordBytes{'A'}},
        // A parameter the program knows only by its description: what the SET did to the answer
        // of its index is not known; another index's answer stays.
        {"the index set", 0x8102, {0x02}, {0x02, 0x00}, {0x02, 0xFF}, std::nullopt},
        {"another index", 0x8102, {0x02}, {0x02, 0x00}, {0x03, 0xFF}, RecordBytes{0x02, 0x00}},
        {"same length, unknown layout", 0x8102, {}, {0x00, 0x02}, {0x00, 0x05}, std::nullopt},
        // The lock state's SET carries the PIN first, then the state; the count stays.
        {"lock state", kPidLockState, {}, {0x00, 0x02}, {0x04, 0xD2, 0x01}, RecordBytes{0x01, 0x02}},
        {"lock PIN", kPidLockPin, {}, {0x04, 0xD2}, {0x00, 0x07, 0x04, 0xD2}, RecordBytes{0x00, 0x07}},
        // One relay's entry in the pack's table of three, not the request's bytes.
        {"one relay", 0xC0E0, {}, {0xFF, 0x00, 0xFF}, {0x00, 0x02, 0x00}, RecordBytes{0xFF, 0x00, 0xFF}},
        {"relay 3", 0xC0E0, {}, {0xFF, 0x00, 0xFF}, {0x00, 0x03, 0x00}, RecordBytes{0xFF, 0x00, 0x00}},
        {"a relay the pack lacks", 0xC0E0, {}, {0xFF, 0x00, 0xFF}, {0x00, 0x04, 0x00}, std::nullopt},
        // A personality beyond the count, a described value of another length: cannot be placed.
        {"beyond the count", kPidDmxPersonality, {}, {0x01, 0x04}, {0x05}, std::nullopt},
        {"another layout", 0x8102, {}, {0x00, 0x02}, {0x00, 0x00, 0x01}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceRecord r;
        r.beginRead("read-all", 0, 0, true);
        r.add(recordedGet(c.pid, c.answer, 1, c.request), false);
        r.written(c.pid, c.set);
        const RecordedExchange* x = r.latest(c.pid, c.request);
        ASSERT_EQ(x != nullptr, c.after.has_value());
        if (x) {
            EXPECT_EQ(x->data, *c.after);
        }
    }
}

// A new start address shows in DEVICE_INFO too, whatever wrote it (the Config page, the Patch
// page, a configuration file).
TEST(DeviceRecord, StartAddressSetReachesDeviceInfo) {
    DeviceRecord r;
    r.beginRead("read-all", 0, 0, true);
    RecordBytes info(19, 0);
    info[10] = 0x00, info[11] = 0x18; // footprint 24
    info[14] = 0x00, info[15] = 0x01; // start address 1
    r.add(recordedGet(kPidDeviceInfo, info, 1), false);
    r.written(kPidDmxStartAddress, {0x01, 0xF4});
    const RecordedExchange* x = r.latest(kPidDeviceInfo);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->data[14], 0x01);
    EXPECT_EQ(x->data[15], 0xF4);
    EXPECT_EQ(x->data[11], 0x18);
}

// A written user curve holds its points in that curve's answer; which curve is in use (the answer
// to the request without a number) stays as the responder said.
TEST(DeviceRecord, UserCurveSetReachesOnlyThatCurve) {
    auto curve = [](std::uint8_t number, std::uint8_t level) {
        RecordBytes c{number, 4, 0x11, 0x22};
        c.insert(c.end(), 9, level);
        return c;
    };
    DeviceRecord r;
    r.beginRead("read-all", 0, 0, true);
    r.add(recordedGet(0xDCCD, curve(1, 0x10), 1), false);      // the curve in use: 1
    r.add(recordedGet(0xDCCD, curve(3, 0x30), 2, {3}), false); // curve 3, asked by number
    r.written(0xDCCD, curve(3, 0x99));
    EXPECT_EQ(r.latest(0xDCCD)->data, curve(1, 0x10));
    EXPECT_EQ(r.latest(0xDCCD, {3})->data, curve(3, 0x99));
    r.written(0xDCCD, curve(1, 0x55));
    EXPECT_EQ(r.latest(0xDCCD)->data, curve(1, 0x55));
}

// A new personality shows in DEVICE_INFO with its footprint where its description was read, and
// the slot answers of the old one go; without the description DEVICE_INFO cannot be told and goes.
TEST(DeviceRecord, PersonalitySetReachesDeviceInfo) {
    RecordBytes info(19, 0);
    info[10] = 0x00, info[11] = 0x06; // footprint 6
    info[12] = 0x01, info[13] = 0x03; // personality 1 of 3
    for (bool described : {true, false}) {
        SCOPED_TRACE(described ? "described" : "not described");
        DeviceRecord r;
        r.beginRead("read-all", 0, 0, true);
        r.add(recordedGet(kPidDeviceInfo, info, 1), false);
        r.add(recordedGet(kPidDmxPersonality, {0x01, 0x03}, 2), false);
        if (described)
            r.add(recordedGet(kPidDmxPersonalityDescription, {0x02, 0x00, 0x0C, 'W'}, 3, {0x02}), false);
        r.add(recordedGet(0x0120, {0x00, 0x00, 0x00, 0x00, 0x01}, 4), false); // SLOT_INFO
        r.written(kPidDmxPersonality, {0x02});
        EXPECT_EQ(r.latest(kPidDmxPersonality)->data, (RecordBytes{0x02, 0x03}));
        EXPECT_FALSE(r.latest(0x0120));
        const RecordedExchange* x = r.latest(kPidDeviceInfo);
        ASSERT_EQ(x != nullptr, described);
        if (x) {
            EXPECT_EQ(x->data[13], 0x03);
            EXPECT_EQ(x->data[12], 0x02);
            EXPECT_EQ(x->data[11], 0x0C);
            EXPECT_EQ(x->data.size(), 19u);
        }
    }
}

// A SET that may have reached a responder without an answer: the parameter's answers go, and
// DEVICE_INFO's with the start address or the personality (which it carries); the personality
// also takes the slots along. Nothing else is touched.
TEST(DeviceRecord, ForgetDropsWhatAnUnansweredSetMayHaveChanged) {
    constexpr std::uint16_t kLabel = 0x0082, kSlotInfo = 0x0120;
    struct Case {
        std::uint16_t pid;
        std::vector<std::uint16_t> left; // the parameters still answered afterwards
    };
    const Case cases[] = {
        {kPidDmxStartAddress, {kPidDmxPersonality, kLabel, kSlotInfo}},
        {kPidDmxPersonality, {kPidDmxStartAddress, kLabel}},
        {kLabel, {kPidDeviceInfo, kPidDmxStartAddress, kPidDmxPersonality, kSlotInfo}},
    };
    const std::uint16_t every[] = {kPidDeviceInfo, kPidDmxStartAddress, kPidDmxPersonality, kLabel,
                                   kSlotInfo};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid);
        DeviceRecord r;
        r.beginRead("read-all", 0, 0, true);
        r.add(recordedGet(kPidDeviceInfo, RecordBytes(19, 0), 1), false);
        r.add(recordedGet(kPidDmxPersonality, {0x01, 0x03}, 2), false);
        r.add(recordedGet(kLabel, {'A'}, 3), false);
        r.add(recordedGet(kSlotInfo, {0x00, 0x00, 0x00, 0x00, 0x01}, 4), false);
        r.add(recordedGet(kPidDmxStartAddress, {0x00, 0x01}, 5), true); // a loose answer
        r.forget(c.pid);
        for (std::uint16_t pid : every) {
            const bool kept = std::find(c.left.begin(), c.left.end(), pid) != c.left.end();
            EXPECT_EQ(r.latest(pid) != nullptr, kept) << pid;
        }
    }
}

// Forgetting across the records reaches every sub-device of the responders it names, and no other.
TEST(DeviceRecords, ForgetReachesOnlyTheRecordsNamed) {
    DeviceRecords all;
    const Uid a = makeUid(0x7FF0, 1), b = makeUid(0x7FF1, 2);
    for (auto [uid, sub] : {std::pair{a, 0}, {a, 2}, {b, 0}})
        all.of(uid, std::uint16_t(sub)).add(recordedGet(kPidDmxStartAddress, {0x00, 0x01}, 1), true);
    all.forget(kPidDmxStartAddress, [a](Uid uid) { return uid == a; });
    EXPECT_FALSE(all.find(a)->latest(kPidDmxStartAddress));
    EXPECT_FALSE(all.find(a, 2)->latest(kPidDmxStartAddress));
    EXPECT_TRUE(all.find(b)->latest(kPidDmxStartAddress));
}

TEST(DeviceRecord, PlaybackAnswersEachRequestInTurnAndNothingElse) {
    RecordedRead read{"read-all", 0, 0, {}};
    read.exchanges.push_back(recordedGet(0x0030, {0x01}, 1)); // STATUS_MESSAGES asked twice
    read.exchanges.push_back(recordedGet(0x0030, {0x02}, 2));
    read.exchanges.push_back(recordedGet(kPidDmxStartAddress, {0x00, 0x07}, 3));
    RecordedReplay replay(read);
    const RecordedExchange* first = replay.next(kGetCommand, kPidDmxStartAddress, nullptr, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, (RecordBytes{0x00, 0x07}));
    EXPECT_EQ(replay.next(kGetCommand, 0x0030, nullptr, 0)->data, RecordBytes{0x01});
    EXPECT_EQ(replay.next(kGetCommand, 0x0030, nullptr, 0)->data, RecordBytes{0x02});
    // A third ask, a SET, or a request with other data: the read never made them.
    EXPECT_FALSE(replay.next(kGetCommand, 0x0030, nullptr, 0));
    EXPECT_FALSE(replay.next(kSetCommand, kPidDmxStartAddress, nullptr, 0));
    const std::uint8_t index = 1;
    EXPECT_FALSE(replay.next(kGetCommand, kPidDmxStartAddress, &index, 1));
}

TEST(DeviceRecord, LooseAnswersStayOnePerRequestAndBounded) {
    DeviceRecord r;
    for (std::uint64_t tick = 0; tick < 3 * DeviceRecord::kMaxExchangesPerRead; ++tick) {
        const std::uint8_t sensor = std::uint8_t(tick % 49);
        r.add(recordedGet(0x0201, {sensor, std::uint8_t(tick)}, tick, {sensor}), true);
    }
    EXPECT_FALSE(r.empty());
    EXPECT_TRUE(r.reads().empty());
    // The newest answer of each sensor is the one kept.
    const std::uint64_t last = 3 * DeviceRecord::kMaxExchangesPerRead - 1;
    ASSERT_TRUE(r.latest(0x0201, {std::uint8_t(last % 49)}));
    EXPECT_EQ(r.latest(0x0201, {std::uint8_t(last % 49)})->tickMs, last);

    // A read that asks without end keeps its first answers only.
    r.beginRead("sensors", 0, 0, false);
    for (std::size_t i = 0; i < DeviceRecord::kMaxExchangesPerRead + 10; ++i)
        r.add(recordedGet(0x0030, {}, i), false);
    EXPECT_EQ(r.reads().back().exchanges.size(), DeviceRecord::kMaxExchangesPerRead);
}

TEST(DeviceRecords, OneRecordPerUid) {
    DeviceRecords all;
    const Uid a = makeUid(0x7FF0, 1), b = makeUid(0x7FF0, 2);
    all.of(a).beginRead("read-all", 0, 0, true);
    all.of(a).add(recordedGet(kPidDmxStartAddress, {0x00, 0x01}, 1), false);
    EXPECT_TRUE(all.find(a));
    EXPECT_FALSE(all.find(b));
    EXPECT_FALSE(all.of(b).latest(kPidDmxStartAddress));
    EXPECT_EQ(all.size(), 2u);
}

// A sub-device keeps its own answers beside the root's; the sub-devices of a responder are listed
// in order, without the root and without the address of all sub-devices.
TEST(DeviceRecords, OneRecordPerSubDevice) {
    DeviceRecords all;
    const Uid rack = makeUid(0x7FF0, 1), other = makeUid(0x7FF0, 2);
    all.of(rack).add(recordedGet(kPidDmxStartAddress, {0x00, 0x01}, 1), true);
    all.of(rack, 12).add(recordedGet(kPidDmxStartAddress, {0x00, 0x0C}, 2), true);
    all.of(rack, 3).add(recordedGet(kPidDmxStartAddress, {0x00, 0x03}, 3), true);
    all.of(rack, 0xFFFF);
    all.of(other, 1);
    EXPECT_EQ(all.find(rack)->latest(kPidDmxStartAddress)->data, (RecordBytes{0x00, 0x01}));
    EXPECT_EQ(all.find(rack, 3)->latest(kPidDmxStartAddress)->data, (RecordBytes{0x00, 0x03}));
    EXPECT_FALSE(all.find(rack, 4));
    EXPECT_EQ(all.subDevicesOf(rack), (std::vector<std::uint16_t>{3, 12}));
    EXPECT_EQ(all.subDevicesOf(other), (std::vector<std::uint16_t>{1}));
    EXPECT_TRUE(all.subDevicesOf(makeUid(0x7FF0, 3)).empty());
}

} // namespace
} // namespace lumivex
