// olad's answers as the engine client delivers them, through the engine link into the RDM engine:
// GET and SET answers of every shape (faults, silence, any header values, data of any length),
// discovery answers with any UIDs, and received DMX of any length against any capacity. Every
// exchange ends with an outcome, a discovery with an end, and nothing is read or written outside
// the buffers (the sanitizers watch), also where the link alone gets request bytes of any shape.
#include <cstdlib>
#include <set>
#include <vector>

#include "FuzzInput.h"
#include "base/LogSink.h"
#include "link/EngineLink.h"
#include "rdm/EngineSearch.h"
#include "rdm/Rdm.h"
#include "support/ScriptedEngine.h"
#include "support/ScriptedPort.h"
#include "support/StillClock.h"

namespace {

using namespace lumivex;

// The scripted client, which also delivers an empty frame (olad passes on what it received).
class FuzzEngine : public test::ScriptedEngine {
  public:
    bool receivedDmx(std::uint32_t, std::vector<std::uint8_t>& levels) override {
        if (!frameWaiting) return false;
        frameWaiting = false;
        levels = incoming;
        return true;
    }
    bool frameWaiting = false;
};

EngineFault faultOf(std::uint8_t b) {
    return EngineFault(b % (std::uint8_t(EngineFault::Failed) + 1));
}

EngineRdmAnswer answerOf(fuzz::FuzzInput& in) {
    EngineRdmAnswer a;
    const std::uint8_t shape = in.byte();
    // Mostly answers, now and then a fault.
    a.fault = (shape & 0xC0) == 0xC0 ? faultOf(shape) : EngineFault::None;
    a.answered = (shape & 1) == 0;
    a.responseType = in.byte();
    a.messageCount = in.byte();
    a.commandClass = in.byte();
    a.pid = in.u16();
    a.subDevice = in.u16();
    a.source = in.u48();
    // Up to a little more than one frame holds.
    a.data = in.bytes(std::size_t(in.byte()) + ((shape & 2) ? 8 : 0));
    if (shape & 4) a.detail = in.text(80);
    return a;
}

void exchange(Rdm& rdm, FuzzEngine& engine, fuzz::FuzzInput& in) {
    const std::uint8_t how = in.byte();
    engine.answers.push_back(answerOf(in));
    const std::uint16_t pid = in.u16();
    const std::vector<std::uint8_t> data = in.bytes(in.byte() % 32);
    rdm.SetSubDevice((how & 2) ? in.u16() : 0);
    rdm.SetRequest((how & 1) ? kSetCommand : kGetCommand, pid, data.data(), std::uint8_t(data.size()));
    const TransactOutcome r = rdm.Transact(in.u48() & kUidMask);
    if (std::size_t(r.code) >= kRdmOutcomeCount) std::abort();
    if (r == TransactAck && rdm.ResponsePdl() > 0) {
        volatile std::uint8_t last = rdm.ResponseData()[rdm.ResponsePdl() - 1];
        (void)last;
    }
    engine.answers.clear();
}

void discovery(Rdm& rdm, FuzzEngine& engine, fuzz::FuzzInput& in) {
    const std::uint8_t how = in.byte();
    engine.discovery.fault = (how & 0xC0) == 0xC0 ? faultOf(how) : EngineFault::None;
    engine.discovery.uids.clear();
    for (std::size_t n = in.byte() % 40; n > 0; --n)
        engine.discovery.uids.push_back(in.u48());
    engine.discovery.detail = in.text(40);
    std::set<Uid> taken;
    const std::size_t room = in.byte() % 48;
    SearchHooks hooks;
    hooks.take = [&](Uid uid) {
        if (taken.size() >= room) return false;
        if (!taken.insert(uid).second) std::abort(); // each UID once
        return true;
    };
    const SearchEnd end = RunEngineDiscovery(rdm, (how & 1) != 0, hooks);
    (void)end;
}

void receive(Rdm& rdm, FuzzEngine& engine, fuzz::FuzzInput& in) {
    const std::size_t count = in.u16() % 600;
    const std::vector<std::uint8_t> levels = in.bytes(count);
    engine.incoming = levels;
    engine.frameWaiting = true;
    const std::uint32_t capacity = in.u16() % 600;
    if (!rdm.link().startDmxReceive()) return;
    // The destination is exactly `capacity` long, so the sanitizers see a write past it.
    std::vector<std::uint8_t> destination(capacity);
    const LinkReply r = rdm.link().receiveDmx(capacity ? destination.data() : nullptr, capacity);
    if (r.status != LinkReply::Status::Received) return;
    if (r.length != levels.size() + 1) std::abort();
    if (capacity > 0 && destination[0] != 0) std::abort();
    for (std::size_t i = 1; i < std::min<std::size_t>(capacity, r.length); ++i)
        if (destination[i] != levels[i - 1]) std::abort();
}

// The link alone, with request bytes of any length and content and a reply buffer of any size:
// it refuses what is no GET or SET and never writes past the buffer.
void rawExchange(Rdm& rdm, FuzzEngine& engine, fuzz::FuzzInput& in) {
    engine.answers.push_back(answerOf(in));
    const std::vector<std::uint8_t> request = in.bytes(in.byte());
    const std::uint32_t capacity = in.byte() + (in.byte() & 0x80 ? 0 : 256);
    std::vector<std::uint8_t> reply(capacity);
    const LinkReply r =
        rdm.link().rdmExchange(request.empty() ? nullptr : request.data(), std::uint32_t(request.size()),
                               capacity ? reply.data() : nullptr, capacity);
    if (r.status == LinkReply::Status::Received && r.length > 0 && r.length < 26) std::abort();
    engine.answers.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    test::ScriptedPort port;
    test::StillClock clock;
    MemoryLog log;
    FuzzEngine engine;
    Rdm rdm(port, clock, log);
    rdm.InitTxHeader();
    rdm.UseEngine(&engine, in.u32());
    if (!rdm.OpenInterface()) std::abort();
    for (int step = 0; step < 16 && !in.empty(); ++step) {
        // A daemon that went away now and then.
        engine.reachable = (in.byte() & 0x0F) != 0;
        switch (in.byte() % 4) {
        case 0:
            exchange(rdm, engine, in);
            break;
        case 1:
            discovery(rdm, engine, in);
            break;
        case 2:
            rawExchange(rdm, engine, in);
            break;
        default:
            receive(rdm, engine, in);
            break;
        }
        if (!rdm.UsesEngine()) std::abort();
        (void)rdm.LinkStatusText();
    }
    return 0;
}
