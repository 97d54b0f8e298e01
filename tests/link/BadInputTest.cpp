// What each link makes of bad input from the interface, in both exchange modes: a reply in
// pieces, garbage behind it, received DMX in front of it, a length that promises more than comes,
// a widget or line that stays silent, another request's reply. Every case ends in its own outcome
// and log lines, and a fast exchange never waits longer than its bound.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

using sim::Bytes;

constexpr Uid kDevice = makeUid(0x7FF0, 0x00000042);

// The reply to the first request of a fresh engine: GET DMX_START_ADDRESS, transaction 1, from
// the built-in controller UID 7FF0:00001234.
Bytes reply(std::uint8_t transaction = 0x01) {
    Bytes r = {0xCC,        0x01, 0x19,                   // start code, sub start code, length 25
               0x7F,        0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the controller
               0x7F,        0xF0, 0x00, 0x00, 0x00, 0x42, // source: the responder
               transaction, 0x00, 0x00, 0x00, 0x00,       // transaction, ACK, message count, sub-device
               0x21,        0x00, 0xF0, 0x01,             // GET response, DMX_START_ADDRESS, PDL 1
               0x07,                                      // data: address 7
               0x05,        0x66};                        // checksum of transaction 1: 0x0566
    r[26] = std::uint8_t(r[26] + transaction - 1);        // one more per transaction number
    return r;
}
const char* const kTrace = "Response: CC 01 19 7FF000001234 7FF000000042 01 00 00 0000 21 00F0 01 07 0566";
// The first 20 bytes of the reply; the rest of the buffer keeps its 0xFF filler, so the PDL
// reads 255 and the trace shows its first 200 data bytes.
const std::string kCutTrace = [] {
    std::string t = "Response: CC 01 19 7FF000001234 7FF000000042 01 00 00 0000 FF FFFF FF ";
    for (int i = 0; i < 200; ++i)
        t += "FF ";
    return t + "FFFF";
}();
const char* const kOtherTrace =
    "Response: CC 01 19 7FF000001234 7FF000000042 02 00 00 0000 21 00F0 01 07 0567";

// A Pro widget's label-5 message: status byte 0, then `data`.
Bytes label5(const Bytes& data) {
    const std::size_t n = data.size() + 1;
    Bytes m{0x7E, 0x05, std::uint8_t(n), std::uint8_t(n >> 8), 0x00};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0xE7);
    return m;
}
const Bytes kNoData = {0x7E, 0x0C, 0x00, 0x00, 0xE7}; // label 12, no data

// On a bare line: the break of the answer reads as one zero byte in front of it.
Bytes onLine(const Bytes& data) {
    Bytes m{0x00};
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

Bytes catBadBytes(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// Bytes [from, to) of `b`; to 0: the end.
Bytes slice(const Bytes& b, std::size_t from, std::size_t to = 0) {
    return Bytes(b.begin() + std::ptrdiff_t(from), to ? b.begin() + std::ptrdiff_t(to) : b.end());
}

struct Expect {
    RdmOutcome code;
    std::vector<std::string> lines; // after the request trace
};

struct BadCase {
    const char* name;
    sim::DeviceKind kind;
    // What the interface sends, each part this many microseconds after the exchange begins.
    std::vector<std::pair<std::uint64_t, Bytes>> stream;
    Expect fast;
    Expect fixed;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kProLost = "Rx: RDM Pro interface lost";
const std::string kMismatch = "   reply does not match the request";
constexpr auto kPro = sim::DeviceKind::ProWidget;
constexpr auto kLine = sim::DeviceKind::BareLine;

const BadCase kCases[] = {
    {"ProReplyInPieces",
     kPro,
     {{3000, slice(label5(reply()), 0, 10)},
      {6000, slice(label5(reply()), 10, 20)},
      {9000, slice(label5(reply()), 20)}},
     {RdmOutcome::Ack, {kTrace}},
     {RdmOutcome::Ack, {kTrace}}},
    {"ProGarbageBehindTheReply",
     kPro,
     {{3000, catBadBytes({label5(reply()), {0x13, 0x7E, 0x05, 0xFF}})}},
     {RdmOutcome::Ack, {kTrace}},
     {RdmOutcome::Ack, {kTrace}}},
    // Received DMX is no reply, in either mode: the exchange passes it over.
    {"ProDmxInFrontOfTheReply",
     kPro,
     {{2000, label5({0x00, 0xFF, 0x80, 0x00})}, {4000, label5(reply())}},
     {RdmOutcome::Ack, {kTrace}},
     {RdmOutcome::Ack, {kTrace}}},
    // Length 0x40 announced, 28 bytes and no end delimiter arrive.
    {"ProLengthPromisesMore",
     kPro,
     {{3000, catBadBytes({{0x7E, 0x05, 0x40, 0x00, 0x00}, reply()})}},
     {RdmOutcome::Timeout, {kProLost}},
     {RdmOutcome::Timeout, {kProLost}}},
    {"ProReplyCutShort",
     kPro,
     {{3000, cut(label5(reply()), 17)}},
     {RdmOutcome::Timeout, {kProLost}},
     {RdmOutcome::Timeout, {kProLost}}},
    {"ProWidgetSilent", kPro, {}, {RdmOutcome::Timeout, {kProLost}}, {RdmOutcome::Timeout, {kProLost}}},
    {"ProNothingCameBack",
     kPro,
     {{5000, kNoData}},
     {RdmOutcome::Timeout, {kProLost}},
     {RdmOutcome::Timeout, {kProLost}}},
    // A label 12 sooner than the line could have answered is left over from an exchange before.
    {"ProEarlyNoDataThenTheReply",
     kPro,
     {{1000, kNoData}, {6000, label5(reply())}},
     {RdmOutcome::Ack, {kTrace}},
     {RdmOutcome::Ack, {kTrace}}},
    {"ProAnotherRequestsReplyFirst",
     kPro,
     {{3000, label5(reply(0x02))}, {6000, label5(reply())}},
     {RdmOutcome::Ack, {kMismatch, kTrace}},
     {RdmOutcome::Ack, {kOtherTrace}}},
    {"ProAbsurdLength",
     kPro,
     {{3000, {0x7E, 0x05, 0xFF, 0xFF, 0x00, 0xCC}}},
     {RdmOutcome::Timeout, {kProLost}},
     {RdmOutcome::Timeout, {kProLost}}},
    {"LineReplyInPieces",
     kLine,
     {{3000, slice(onLine(reply()), 0, 9)},
      {5000, slice(onLine(reply()), 9, 20)},
      {7000, slice(onLine(reply()), 20)}},
     {RdmOutcome::Ack, {kTrace}},
     {RdmOutcome::Ack, {kTrace}}},
    {"LineGarbageBehindTheReply",
     kLine,
     {{3000, catBadBytes({onLine(reply()), {0x13, 0x7E, 0x05, 0xFF}})}},
     {RdmOutcome::Ack, {kTrace}},
     {RdmOutcome::Ack, {kTrace}}},
    // Length 0x30 announced: the checksum would sit at 48 and 49, behind the 27 bytes that come.
    {"LineLengthPromisesMore",
     kLine,
     {{3000, onLine([] {
           Bytes r = reply();
           r[2] = 0x30;
           return r;
       }())}},
     {RdmOutcome::ShortReply,
      {"Response: CC 01 30 7FF000001234 7FF000000042 01 00 00 0000 21 00F0 01 07 FFFF"}},
     {RdmOutcome::ShortReply,
      {"Response: CC 01 30 7FF000001234 7FF000000042 01 00 00 0000 21 00F0 01 07 FFFF"}}},
    {"LineReplyCutShort",
     kLine,
     {{3000, cut(onLine(reply()), 21)}},
     {RdmOutcome::ShortReply, {kCutTrace}},
     {RdmOutcome::ShortReply, {kCutTrace}}},
    {"LineSilent", kLine, {}, {RdmOutcome::Timeout, {}}, {RdmOutcome::Timeout, {}}},
    {"LineNoiseInsteadOfAReply",
     kLine,
     {{3000, {0x00, 0x7E, 0x05, 0xFF, 0x13}}, {4000, Bytes(40, 0x55)}},
     {RdmOutcome::BadStartCode, {}},
     {RdmOutcome::BadStartCode, {}}},
    {"LineAnotherRequestsReplyFirst",
     kLine,
     {{3000, onLine(reply(0x02))}, {5000, onLine(reply())}},
     {RdmOutcome::Ack, {kMismatch, kTrace}},
     {RdmOutcome::Ack, {kOtherTrace}}},
};

class BadInput : public ::testing::TestWithParam<std::tuple<BadCase, ExchangeMode>> {};

TEST_P(BadInput, EndsInItsOutcomeWithinTheBound) {
    const BadCase& c = std::get<0>(GetParam());
    const ExchangeMode mode = std::get<1>(GetParam());
    const Expect& expect = mode == ExchangeMode::Fast ? c.fast : c.fixed;
    RigFixture rig(c.kind);
    rig.device.sendsNoData = false; // the stream is the widget's whole answer
    rig.open();
    rig.rdm.SetExchangeTiming({mode});
    const std::uint64_t start = rig.clock.nowMicros();
    for (const auto& [at, bytes] : c.stream)
        rig.device.injectMicros(bytes, at);

    const TransactOutcome outcome = rig.get(kDevice, kPidDmxStartAddress);
    const std::uint64_t elapsed = rig.clock.nowMicros() - start;

    EXPECT_EQ(outcome.code, expect.code);
    ASSERT_FALSE(rig.log.lines.empty());
    EXPECT_EQ(std::vector<std::string>(rig.log.lines.begin() + 1, rig.log.lines.end()), expect.lines);
    if (mode == ExchangeMode::Fast) {
        // Over a widget the bound is the fixed wait, counted once the request has left (after two
        // purges and the write, 1 ms each); over a bare line the no-reply time-out plus the line
        // time of the longest reply.
        EXPECT_LE(elapsed, c.kind == kPro ? 104'000u : 30'000u);
    }
    // A fresh exchange afterwards is not disturbed by what was left.
    rig.clock.wait(20);
    rig.log.lines.clear();
    rig.device.injectMicros(c.kind == kPro ? label5(reply(0x02)) : onLine(reply(0x02)), 3000);
    EXPECT_EQ(rig.get(kDevice, kPidDmxStartAddress).code, RdmOutcome::Ack);
}

INSTANTIATE_TEST_SUITE_P(Streams, BadInput,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) == ExchangeMode::Fast ? "_Fast" : "_FixedWaits");
                         });

} // namespace
} // namespace lumivex::test
