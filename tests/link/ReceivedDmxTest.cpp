// A Pro widget in receive mode passes on every DMX packet of the line as a label-5 message, the
// same label that carries RDM answers: an exchange passes such packets over (and keeps the latest
// for the receive side) and waits for its own answer, in both exchange modes.
#include <gtest/gtest.h>

#include "link/ProWidgetLink.h"
#include "support/ScriptedPort.h"
#include "support/StillClock.h"

namespace lumivex::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes catRxBytes(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Received DMX: start code 0 and three slots.
const Bytes kDmxA = {0x7E, 0x05, 0x05, 0x00, // label 5, length 5
                     0x00,                   // status byte
                     0x00,                   // null start code
                     0x10, 0x20, 0x30,       // slots 1 to 3
                     0xE7};
// A later packet: start code 0 and two slots.
const Bytes kDmxB = {0x7E, 0x05, 0x04, 0x00, 0x00, // label 5, length 4, status
                     0x00, 0xFF, 0x01,             // start code, slots 1 and 2
                     0xE7};
// The RDM answer (its first bytes; the link does not validate it).
const Bytes kAnswer = {0x7E, 0x05, 0x05, 0x00, 0x00, // label 5, length 5, status
                       0xCC, 0x01, 0x18, 0x7F,       // start code, sub start code, length, ...
                       0xE7};
// A label-5 message with a length of 0: no status byte, no data.
const Bytes kEmpty = {0x7E, 0x05, 0x00, 0x00, 0xE7};
// A request: only its bytes go out.
const Bytes kRxRequest = {0xCC, 0x01, 0x18};

struct ModeCase {
    const char* name;
    ExchangeMode mode;
};

class ExchangeSkipsDmx : public ::testing::TestWithParam<ModeCase> {
  protected:
    ScriptedPort port;
    StillClock clock;
    ProWidgetLink link{port, clock};
    void SetUp() override { link.setTiming({GetParam().mode}); }
};

TEST_P(ExchangeSkipsDmx, TakesItsOwnAnswerAndHandsTheLatestPacketOn) {
    port.feed(catRxBytes({kDmxA, kDmxB, kAnswer}));
    Bytes reply(250, 0xFF);
    const LinkReply r = link.rdmExchange(kRxRequest.data(), 3, reply.data(), 250);
    EXPECT_EQ(r.status, LinkReply::Status::Received);
    EXPECT_EQ(r.length, 4u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes{0xCC, 0x01, 0x18, 0x7F}));
    EXPECT_EQ(r.skipped, 0u);

    // The receive side gets the later of the two packets, then reads on from the port.
    Bytes dmx(513, 0x55);
    LinkReply d = link.receiveDmx(dmx.data(), 512);
    EXPECT_EQ(d.status, LinkReply::Status::Received);
    EXPECT_EQ(d.length, 3u);
    EXPECT_EQ(Bytes(dmx.begin(), dmx.begin() + 4), (Bytes{0x00, 0xFF, 0x01, 0x55}));
    d = link.receiveDmx(dmx.data(), 512);
    EXPECT_EQ(d.status, LinkReply::Status::Failed);
}

TEST_P(ExchangeSkipsDmx, OnlyDmxIsNoAnswer) {
    port.feed(catRxBytes({kDmxA, kDmxB}));
    Bytes reply(250, 0xFF);
    const LinkReply r = link.rdmExchange(kRxRequest.data(), 3, reply.data(), 250);
    EXPECT_NE(r.status, LinkReply::Status::Received);
    EXPECT_EQ(reply[0], 0xFF); // nothing copied
}

TEST_P(ExchangeSkipsDmx, EmptyLabel5IsAnAnswerWithoutData) {
    port.feed(catRxBytes({kDmxA, kEmpty, kAnswer}));
    Bytes reply(250, 0xFF);
    const LinkReply r = link.rdmExchange(kRxRequest.data(), 3, reply.data(), 250);
    EXPECT_EQ(r.status, LinkReply::Status::Received);
    EXPECT_EQ(r.length, 0u);
    EXPECT_EQ(reply[0], 0xFF);
}

TEST_P(ExchangeSkipsDmx, AWholeUniverseIsPassedOverAndAnAnswerThatLongIsRefused) {
    Bytes universe = {0x7E, 0x05, 0x02, 0x02, // label 5, length 514
                      0x00,                   // status byte
                      0x00};                  // null start code
    for (int s = 1; s <= 512; ++s)
        universe.push_back(std::uint8_t(s)); // slot s at level s mod 256
    universe.push_back(0xE7);
    port.feed(catRxBytes({universe, kAnswer}));
    Bytes reply(250, 0xFF);
    const LinkReply r = link.rdmExchange(kRxRequest.data(), 3, reply.data(), 250);
    EXPECT_EQ(r.status, LinkReply::Status::Received);
    EXPECT_EQ(r.length, 4u);
    Bytes dmx(513, 0x55);
    const LinkReply d = link.receiveDmx(dmx.data(), 513);
    EXPECT_EQ(d.length, 513u);
    EXPECT_EQ(dmx[512], 0x00); // slot 512
    EXPECT_EQ(dmx[511], 0xFF); // slot 511

    // The same length with an RDM start code is no answer an exchange takes.
    universe[5] = 0xCC;
    port.feed(universe);
    EXPECT_EQ(link.rdmExchange(kRxRequest.data(), 3, reply.data(), 250).status, LinkReply::Status::TooLong);
}

INSTANTIATE_TEST_SUITE_P(Modes, ExchangeSkipsDmx,
                         ::testing::Values(ModeCase{"Fast", ExchangeMode::Fast},
                                           ModeCase{"FixedWaits", ExchangeMode::FixedWaits}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                             return std::string(i.param.name);
                         });

struct RxCase {
    const char* name;
    Bytes stream;
    LinkReply::Status status;
    std::uint32_t length;
    Bytes copied; // expected start of the destination (filled with 0x55 before)
};

void PrintTo(const RxCase& c, std::ostream* os) {
    *os << c.name;
}

// Data of `n` bytes, each its own index (mod 256): the start code 0, then the slot numbers.
Bytes slotNumbers(std::uint32_t n) {
    Bytes out;
    for (std::uint32_t i = 0; i < n; ++i)
        out.push_back(std::uint8_t(i));
    return out;
}

Bytes label5(std::uint32_t dataLength) {
    // Status byte counted in the length field; the data are slot numbers.
    const std::uint32_t field = dataLength + 1;
    Bytes out{0x7E, 0x05, std::uint8_t(field), std::uint8_t(field >> 8), 0x00};
    for (std::uint32_t i = 0; i < dataLength; ++i)
        out.push_back(std::uint8_t(i));
    out.push_back(0xE7);
    return out;
}

class ReceiveDmxTable : public ::testing::TestWithParam<RxCase> {};

TEST_P(ReceiveDmxTable, GivesStatusLengthAndStaysInTheBuffer) {
    const RxCase& c = GetParam();
    ScriptedPort port;
    StillClock clock;
    ProWidgetLink link(port, clock);
    port.feed(c.stream);
    Bytes dest(600, 0x55);
    const LinkReply r = link.receiveDmx(dest.data(), 513);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.length, c.length);
    for (std::size_t i = 0; i < c.copied.size(); ++i)
        EXPECT_EQ(dest[i], c.copied[i]) << "byte " << i;
    for (std::size_t i = 513; i < dest.size(); ++i)
        ASSERT_EQ(dest[i], 0x55) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Packets, ReceiveDmxTable,
    ::testing::Values(RxCase{"zeroLength", kEmpty, LinkReply::Status::Received, 0, {0x55}},
                      RxCase{"startCodeOnly", label5(1), LinkReply::Status::Received, 1, {0x00, 0x55}},
                      RxCase{"511Slots", label5(512), LinkReply::Status::Received, 512, {0x00, 0x01, 0x02}},
                      // A whole universe (start code and 512 slots, length field 514): the
                      // longest the framing takes; its last slot is copied too.
                      RxCase{"fullUniverse", label5(513), LinkReply::Status::Received, 513, slotNumbers(513)},
                      RxCase{"oneSlotTooMany", label5(514), LinkReply::Status::TooLong, 515, {0x55}},
                      RxCase{"oversizeRefused", label5(600), LinkReply::Status::TooLong, 601, {0x55}},
                      RxCase{"rdmAnswerPassedOn", kAnswer, LinkReply::Status::Received, 4, {0xCC, 0x01}}),
    [](const ::testing::TestParamInfo<RxCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace lumivex::test
