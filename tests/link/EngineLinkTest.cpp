// The engine link under the RDM engine, with a scripted client in olad's place: response frames
// built from the engine's answers, the engine's failures as outcomes and log lines, reconnection,
// and what the link refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/EngineLink.h"
#include "rdm/EngineSearch.h"
#include "support/RigFixture.h"
#include "support/ScriptedEngine.h"

namespace lumivex::test {
namespace {

constexpr Uid kDimmer = makeUid(0x7A70, 0xFFFFFF00);
constexpr const char* kLinkName = "olad 127.0.0.1:9010 universe 3";

class EngineLinkTest : public ::testing::Test {
  protected:
    EngineLinkTest() : rig(sim::DeviceKind::None) { rig.rdm.UseEngine(&engine, 3); }
    void open() {
        ASSERT_TRUE(rig.rdm.OpenInterface());
        rig.log.lines.clear();
    }
    TransactOutcome getStartAddress() {
        rig.rdm.SetRequest(kGetCommand, 0x00F0);
        return rig.rdm.Transact(kDimmer);
    }
    ScriptedEngine engine;
    RigFixture rig;
};

TEST_F(EngineLinkTest, OpeningConnectsAndNamesEngineAndUniverseElseTheUsualLine) {
    engine.reachable = false;
    EXPECT_FALSE(rig.rdm.OpenInterface());
    EXPECT_EQ(rig.rdm.LinkKind(), LinkNone);
    engine.reachable = true;
    EXPECT_TRUE(rig.rdm.OpenInterface());
    EXPECT_EQ(rig.rdm.LinkKind(), LinkProWidget);
    EXPECT_EQ(rig.log.lines, (std::vector<std::string>{
                                 "no Tapline interface found",
                                 "   olad 127.0.0.1:9010 universe 3 does not answer: is olad running there?",
                                 "OLA engine: olad 127.0.0.1:9010 universe 3"}));
}

TEST_F(EngineLinkTest, AnAnswerBecomesTheResponseFrameOfTheRequest) {
    open();
    engine.answers.push_back(engineAnswer(kDimmer, 0x00, 0x00F0, {0x00, 0x01}));
    EXPECT_EQ(getStartAddress().code, RdmOutcome::Ack);

    ASSERT_EQ(engine.asked.size(), 1u);
    EXPECT_EQ(engine.asked[0].universe, 3u);
    EXPECT_FALSE(engine.asked[0].set);
    EXPECT_EQ(engine.asked[0].uid, kDimmer);
    EXPECT_EQ(engine.asked[0].pid, 0x00F0);
    const std::vector<std::uint8_t> expected = {
        0xCC, 0x01,                         // start code, sub start code
        0x1A,                               // message length: 24 + 2
        0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the program's controller UID
        0x7A, 0x70, 0xFF, 0xFF, 0xFF, 0x00, // source: the responder
        0x01,                               // the request's transaction number
        0x00,                               // response type ACK
        0x00,                               // message count
        0x00, 0x00,                         // sub-device
        0x21,                               // GET_COMMAND_RESPONSE
        0x00, 0xF0,                         // DMX_START_ADDRESS
        0x02,                               // PDL
        0x00, 0x01,                         // address 1
        0x07, 0x98,                         // checksum
    };
    EXPECT_EQ(
        std::vector<std::uint8_t>(rig.rdm.RxMessage.begin(), rig.rdm.RxMessage.begin() + expected.size()),
        expected);
    ASSERT_EQ(rig.log.lines.size(), 2u);
    EXPECT_EQ(
        rig.log.lines[1].rfind("Response: CC 01 1A 7FF000001234 7A70FFFFFF00 01 00 00 0000 21 00F0 02 ", 0),
        0u);
}

TEST_F(EngineLinkTest, NackNoAnswerAndSetGoThroughAsOnALine) {
    open();
    engine.answers.push_back(engineAnswer(kDimmer, 0x02, 0x00F0, {0x00, 0x06}, 0x31));
    rig.rdm.SetRequest(kSetCommand, 0x00F0, std::vector<std::uint8_t>{0x02, 0x00}.data(), 2);
    const TransactOutcome nack = rig.rdm.Transact(kDimmer);
    EXPECT_EQ(nack.code, RdmOutcome::Nack);
    EXPECT_EQ(nack.nackReason, 6);
    EXPECT_TRUE(engine.asked[0].set);
    EXPECT_EQ(engine.asked[0].data, (std::vector<std::uint8_t>{0x02, 0x00}));
    EXPECT_EQ(rig.log.lines.back(), "   NACK: data out of range");

    rig.log.lines.clear();
    EXPECT_EQ(getStartAddress().code, RdmOutcome::Timeout); // the responder stayed quiet
    EXPECT_EQ(rig.log.lines.size(), 1u);                    // the request's trace only
}

TEST_F(EngineLinkTest, EveryEngineFailureHasItsOutcomeAndLine) {
    struct Case {
        EngineFault fault;
        const char* detail;
        RdmOutcome outcome;
        std::string line;
    };
    const std::string rx = std::string("Rx: ") + kLinkName + ": ";
    const Case kCases[] = {
        {EngineFault::NotConnected, "", RdmOutcome::EngineGone, rx + "no connection to olad"},
        {EngineFault::Timeout, "", RdmOutcome::EngineTimeout, rx + "olad did not answer in time"},
        {EngineFault::UnknownUniverse, "Universe doesn't exist", RdmOutcome::EngineUnknownUniverse,
         rx + "olad has no such universe (Universe doesn't exist)"},
        {EngineFault::NoRdm, "Failed to send", RdmOutcome::EngineNoRdm,
         rx + "not reachable over RDM on this universe (Failed to send)"},
        {EngineFault::Malformed, "Checksum incorrect", RdmOutcome::EngineMalformed,
         rx + "malformed response (Checksum incorrect)"},
        {EngineFault::Failed, "", RdmOutcome::EngineFailed, rx + "engine failure"},
    };
    open();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        engine.open = true;
        rig.log.lines.clear();
        engine.answers.push_back(engineFailure(c.fault, c.detail));
        const TransactOutcome outcome = getStartAddress();
        EXPECT_EQ(outcome.code, c.outcome);
        EXPECT_EQ(outcome.result(), TransactNoResponse);
        ASSERT_EQ(rig.log.lines.size(), 2u);
        EXPECT_EQ(rig.log.lines[1], c.line);
    }
}

TEST_F(EngineLinkTest, TheExchangeAfterALossReconnects) {
    open();
    engine.answers.push_back(engineFailure(EngineFault::NotConnected));
    EXPECT_EQ(getStartAddress().code, RdmOutcome::EngineGone);
    EXPECT_FALSE(engine.open);

    // Still gone: refused at once, nothing sent.
    engine.reachable = false;
    const std::size_t sent = engine.asked.size();
    EXPECT_EQ(getStartAddress().code, RdmOutcome::EngineGone);
    EXPECT_EQ(engine.asked.size(), sent);

    // Back: the next exchange connects again and goes through.
    engine.reachable = true;
    const int connects = engine.connects;
    engine.answers.push_back(engineAnswer(kDimmer, 0x00, 0x00F0, {0x00, 0x01}));
    EXPECT_EQ(getStartAddress().code, RdmOutcome::Ack);
    EXPECT_EQ(engine.connects, connects + 1);
}

TEST_F(EngineLinkTest, WhatTheEngineCannotCarryIsRefusedWithALine) {
    open();
    // Discovery commands (the mute menu) are olad's own business.
    EXPECT_EQ(rig.rdm.DiscMute(kDimmer).code, RdmOutcome::EngineUnsupported);
    EXPECT_EQ(rig.log.lines.back(), std::string("Rx: ") + kLinkName +
                                        ": request not sent (olad runs discovery, mute and unmute itself)");
    EXPECT_TRUE(engine.asked.empty());

    // An answer longer than one frame holds (olad joins ACK_OVERFLOW pieces itself).
    engine.answers.push_back(engineAnswer(kDimmer, 0x00, 0x00F0, std::vector<std::uint8_t>(232, 0x41)));
    EXPECT_EQ(getStartAddress().code, RdmOutcome::EngineFailed);
    EXPECT_EQ(rig.log.lines.back(),
              std::string("Rx: ") + kLinkName +
                  ": engine failure (response of 232 bytes, more than one frame holds)");
}

TEST_F(EngineLinkTest, DmxGoesOutWithoutItsStartCodeAndComesInWithIt) {
    open();
    Link& link = rig.rdm.link();
    const std::uint8_t frame[] = {0x00, 10, 20, 30};
    EXPECT_TRUE(link.sendDmx(frame, sizeof frame));
    EXPECT_EQ(engine.sent, (std::vector<std::uint8_t>{10, 20, 30}));
    const std::uint8_t textFrame[] = {0x17, 'A'}; // olad carries start code 0 only
    EXPECT_FALSE(link.sendDmx(textFrame, sizeof textFrame));

    std::uint8_t in[8] = {};
    EXPECT_NE(link.receiveDmx(in, sizeof in).status, LinkReply::Status::Received); // not registered
    ASSERT_TRUE(link.startDmxReceive());
    engine.incoming = {7, 8};
    const LinkReply r = link.receiveDmx(in, sizeof in);
    EXPECT_EQ(r.status, LinkReply::Status::Received);
    EXPECT_EQ(r.length, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 3), (std::vector<std::uint8_t>{0x00, 7, 8}));
    EXPECT_NE(link.receiveDmx(in, sizeof in).status, LinkReply::Status::Received); // nothing new
}

TEST_F(EngineLinkTest, DiscoveryTakesAndNamesEachUidOnceInOrderWhateverTheEngineRepeats) {
    open();
    constexpr Uid kOther = makeUid(0x7A70, 0x00000001);
    engine.discovery.uids = {kDimmer, kOther, kDimmer, kOther, kDimmer};
    std::vector<Uid> taken;
    SearchHooks hooks;
    hooks.take = [&taken](Uid uid) {
        taken.push_back(uid);
        return true;
    };
    EXPECT_EQ(RunEngineDiscovery(rig.rdm, true, hooks), SearchEnd::Finished);
    EXPECT_EQ(taken, (std::vector<Uid>{kOther, kDimmer}));
    EXPECT_EQ(rig.log.lines, (std::vector<std::string>{"Device found: " + uidText(kOther),
                                                       "Device found: " + uidText(kDimmer)}));
}

// olad can hand over a frame without a single level: it arrives as its start code alone, and the
// frame after it as usual (the sanitizer build checks that no level is copied from nowhere).
TEST_F(EngineLinkTest, AnEmptyFrameComesInAsItsStartCodeAlone) {
    open();
    Link& link = rig.rdm.link();
    ASSERT_TRUE(link.startDmxReceive());
    std::uint8_t in[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    engine.emptyFrames = 1;
    engine.incoming = {5};
    LinkReply r = link.receiveDmx(in, sizeof in);
    EXPECT_EQ(r.status, LinkReply::Status::Received);
    EXPECT_EQ(r.length, 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 4), (std::vector<std::uint8_t>{0x00, 0xEE, 0xEE, 0xEE}));
    r = link.receiveDmx(in, sizeof in);
    EXPECT_EQ(r.length, 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 2), (std::vector<std::uint8_t>{0x00, 5}));
}

TEST(EngineAddress, HostAndPortAreReadOrRefused) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    const Case kCases[] = {
        {"localhost", true, "localhost", 9010},
        {"192.168.1.5:9011", true, "192.168.1.5", 9011},
        {"host:65535", true, "host", 65535},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:", false, "", 0},
        {":9010", false, "", 0},
        {"host:90x", false, "", 0},
        {"", false, "", 0},
        // olad is reached over IPv4: an IPv6 address is no address of it, with a port or without.
        {"::1", false, "", 0},
        {"[::1]:1", false, "", 0},
        {"[::1]", false, "", 0},
        {"fe80::1:9010", false, "", 0},
        {"a b", false, "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EngineTarget target;
        EXPECT_EQ(ParseEngineAddress(c.text, target), c.ok);
        if (c.ok) {
            EXPECT_EQ(target.host, c.host);
            EXPECT_EQ(target.port, c.port);
        }
    }
}

TEST_F(EngineLinkTest, RequestsSentAheadGoOutInOneBatchAndEachExchangeTakesItsOwnAnswerOnce) {
    open();
    Link& link = rig.rdm.link();
    ASSERT_TRUE(link.sendsAhead());
    engine.answers = {engineAnswer(kDimmer, 0x00, 0x00F0, {0x00, 0x01}),
                      engineAnswer(kDimmer, 0x00, 0x0082, {'A'}), engineAnswer(kDimmer, 0x00, 0x0082, {'B'})};
    link.sendAhead({{kDimmer, 0, kGetCommand, 0x00F0, {}},
                    {kDimmer, 0, kGetCommand, 0x0082, {}},
                    {kDimmer, 0, 0x10, 0x0002, {}}}); // a mute: not for olad, not kept
    EXPECT_EQ(engine.batches, (std::vector<std::size_t>{2}));
    ASSERT_EQ(engine.asked.size(), 2u);

    // Taken in another order than sent, each once: the second DEVICE_LABEL goes out again.
    for (const char expected : {'A', 'B'}) {
        EXPECT_EQ(rig.get(kDimmer, 0x0082).code, RdmOutcome::Ack);
        EXPECT_EQ(rig.rdm.ResponseData()[0], std::uint8_t(expected));
    }
    EXPECT_EQ(engine.asked.size(), 3u);
    EXPECT_EQ(getStartAddress().code, RdmOutcome::Ack);
    EXPECT_EQ(rig.rdm.ResponseData()[1], 0x01);
    EXPECT_EQ(engine.asked.size(), 3u);
    // The kept answer matches its request only: other data, another responder go out.
    link.sendAhead({{kDimmer, 0, kGetCommand, 0x00E1, {0x01}}});
    rig.rdm.SetRequest(kGetCommand, 0x00E1, std::vector<std::uint8_t>{0x02}.data(), 1);
    rig.rdm.Transact(kDimmer);
    EXPECT_EQ(engine.asked.size(), 5u);
    EXPECT_EQ(engine.asked.back().data, (std::vector<std::uint8_t>{0x02}));
    EXPECT_EQ(dynamic_cast<EngineLink&>(link).keptAnswers(), 1u);
    link.sendAhead({});
    EXPECT_EQ(dynamic_cast<EngineLink&>(link).keptAnswers(), 0u);
}

TEST_F(EngineLinkTest, NothingIsSentAheadWithoutTheDaemon) {
    open();
    engine.open = false;
    engine.reachable = false;
    rig.rdm.link().sendAhead({{kDimmer, 0, kGetCommand, 0x00F0, {}}});
    EXPECT_TRUE(engine.batches.empty());
    EXPECT_EQ(dynamic_cast<EngineLink&>(rig.rdm.link()).keptAnswers(), 0u);
}

} // namespace
} // namespace lumivex::test
