// Pro widget framing: sending, and receiving from streams that hold junk, other labels and
// broken frames.
#include <gtest/gtest.h>

#include "link/ProWidgetLink.h"
#include "support/ScriptedPort.h"
#include "support/StillClock.h"

namespace lumivex::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(std::uint8_t label, const Bytes& data) {
    Bytes out{0x7E, label, std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0xE7);
    return out;
}

Bytes catProBytes(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct ReceiveCase {
    const char* name;
    Bytes stream;
    std::uint8_t label;
    std::uint32_t capacity;
    int result;
    Bytes copied;                // expected start of the destination
    std::uint32_t dmxLength = 0; // expected ReceivedDmxLength for label 5
};

void PrintTo(const ReceiveCase& c, std::ostream* os) {
    *os << c.name;
}

class ProReceiveTable : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ProReceiveTable, GivesResultAndCopiesData) {
    const ReceiveCase& c = GetParam();
    ScriptedPort port;
    StillClock clock;
    port.feed(c.stream);
    ProWidgetLink link(port, clock);
    Bytes dest(600, 0x55);
    EXPECT_EQ(link.ProReceive(c.label, dest.data(), c.capacity), c.result);
    for (std::size_t i = 0; i < c.copied.size(); ++i)
        EXPECT_EQ(dest[i], c.copied[i]) << "byte " << i;
    // Nothing is written past the capacity.
    for (std::size_t i = c.capacity; i < dest.size(); ++i)
        ASSERT_EQ(dest[i], 0x55) << "byte " << i;
    if (c.label == 5 && c.result == 1) {
        EXPECT_EQ(link.ReceivedDmxLength, c.dmxLength);
    }
}

const Bytes k300(300, 0x11);

INSTANTIATE_TEST_SUITE_P(
    Framing, ProReceiveTable,
    ::testing::Values(
        ReceiveCase{"plain", frame(3, {1, 2, 3, 4, 5}), 3, 5, 1, {1, 2, 3, 4, 5}},
        ReceiveCase{"junkBefore", catProBytes({{0x00, 0xE7, 0x13}, frame(3, {9})}), 3, 5, 1, {9}},
        ReceiveCase{
            "otherLabelSkipped", catProBytes({frame(5, {0, 0xCC}), frame(3, {7, 8})}), 3, 5, 1, {7, 8}},
        // 0x7E where the label should be starts a new message.
        ReceiveCase{"labelIsDelimiter", catProBytes({{0x7E}, frame(3, {6})}), 3, 5, 1, {6}},
        ReceiveCase{"payloadHoldsEndByte", frame(3, {0xE7, 0x7E, 1}), 3, 5, 1, {0xE7, 0x7E, 1}},
        ReceiveCase{"length513Refused", {0x7E, 3, 0x01, 0x02}, 3, 5, 2, {}},
        // Label 5 carries a status byte, a start code and a whole universe: 514 at most.
        ReceiveCase{"length515RefusedLabel5", {0x7E, 5, 0x03, 0x02}, 5, 250, 2, {}},
        ReceiveCase{"label5WholeUniverse", frame(5, catProBytes({{0x00, 0x00}, Bytes(512, 0x22)})), 5, 513, 1,
                    catProBytes({{0x00}, Bytes(512, 0x22)}), 513},
        ReceiveCase{"absurdLength", {0x7E, 5, 0xFF, 0xFF, 1, 2, 3}, 5, 250, 2, {}},
        ReceiveCase{"missingEnd", catProBytes({{0x7E, 3, 2, 0, 1, 2, 0x00}}), 3, 5, 0, {}},
        ReceiveCase{"shortData", {0x7E, 3, 5, 0, 1, 2}, 3, 5, 0, {}},
        ReceiveCase{"timeoutInHeader", {0x7E, 3, 5}, 3, 5, 0, {}}, ReceiveCase{"nothing", {}, 3, 5, 0, {}},
        ReceiveCase{"onlyOtherLabels", frame(10, {1, 2}), 3, 5, 0, {}},
        ReceiveCase{"capacityCut", frame(3, {1, 2, 3, 4, 5, 6, 7}), 3, 5, 1, {1, 2, 3, 4, 5}},
        ReceiveCase{"label5DropsStatus", frame(5, {0x00, 0xCC, 0x01}), 5, 250, 1, {0xCC, 0x01}, 2},
        ReceiveCase{"label5Of300", frame(5, catProBytes({{0x00}, k300})), 5, 250, 1, Bytes(250, 0x11), 300},
        // No room for a status byte: a complete message without data.
        ReceiveCase{"label5Empty", frame(5, {}), 5, 250, 1, {0x55}, 0}),
    [](const ::testing::TestParamInfo<ReceiveCase>& i) { return std::string(i.param.name); });

TEST(ProReceive, OneHostileStreamGivesExactlyTheGoodFrames) {
    ScriptedPort port;
    StillClock clock;
    port.feed(catProBytes({{0x12, 0x34},
                           frame(3, {1}),
                           {0x7E, 3, 0xFF, 0x7F},
                           {0xAB},
                           {0x7E, 3, 1, 0, 9, 0x00},
                           frame(3, {0xE7}),
                           frame(3, {2})}));
    ProWidgetLink link(port, clock);
    std::vector<int> results;
    Bytes got;
    for (int i = 0; i < 8 && !port.incoming.empty(); ++i) {
        std::uint8_t b = 0;
        int r = link.ProReceive(3, &b, 1);
        results.push_back(r);
        if (r == 1) got.push_back(b);
    }
    // Good, too long, broken end (its bytes are consumed), good, good.
    EXPECT_EQ(got, (Bytes{1, 0xE7, 2}));
    EXPECT_EQ(results, (std::vector<int>{1, 2, 0, 1, 1}));
}

TEST(ProSend, WritesHeaderDataAndEnd) {
    ScriptedPort port;
    StillClock clock;
    ProWidgetLink link(port, clock);
    const Bytes data{0xCC, 0x01, 0x18};
    EXPECT_EQ(link.ProSend(7, data.data(), 3), 1);
    EXPECT_EQ(port.written_, (Bytes{0x7E, 7, 3, 0, 0xCC, 0x01, 0x18, 0xE7}));
}

TEST(ProSend, ShortWriteOrBadStatusFails) {
    const Bytes data(513, 0);
    StillClock clock;
    ScriptedPort shortPort;
    shortPort.writeLimit = 3;
    EXPECT_EQ(ProWidgetLink(shortPort, clock).ProSend(6, data.data(), 513), 0);
    ScriptedPort badPort;
    badPort.writeStatus = FtStatus::IoError;
    EXPECT_EQ(ProWidgetLink(badPort, clock).ProSend(6, data.data(), 513), 0);
}

} // namespace
} // namespace lumivex::test

namespace lumivex::test {
namespace {

TEST(ProReceive, RandomStreamsNeverWriteOutsideTheDestination) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    for (int round = 0; round < 2000; ++round) {
        ScriptedPort port;
        StillClock clock;
        const int n = next() * 3;
        for (int i = 0; i < n; ++i) {
            // Bias towards framing bytes so that headers and lengths really occur.
            const std::uint8_t pick = next();
            port.incoming.push_back(pick < 40 ? 0x7E : pick < 60 ? 5 : pick < 70 ? 0xE7 : next());
        }
        ProWidgetLink link(port, clock);
        std::vector<std::uint8_t> dest(64, 0xA5);
        while (!port.incoming.empty()) {
            const int r = link.ProReceive(5, dest.data(), 40);
            ASSERT_TRUE(r >= 0 && r <= 2);
            if (r == 0) break;
        }
        for (std::size_t i = 40; i < dest.size(); ++i)
            ASSERT_EQ(dest[i], 0xA5);
    }
}

} // namespace
} // namespace lumivex::test
