// The RDM engine on the virtual rig: a simulated device of a chosen kind, virtual time, a log.
#pragma once

#include <gtest/gtest.h>
#include <ostream>

#include "base/LogSink.h"
#include "rdm/Rdm.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"

namespace lumivex::sim {

inline void PrintTo(DeviceKind kind, std::ostream* os) {
    *os << (kind == DeviceKind::ProWidget  ? "Pro widget"
            : kind == DeviceKind::BareLine ? "bare line"
                                           : "no device");
}

} // namespace lumivex::sim

namespace lumivex {

inline void PrintTo(TransactOutcome o, std::ostream* os) {
    static const char* const kNames[] = {
        "Ack",         "AckOverflow",     "AckTimer",          "Nack",          "BadResponseType",
        "NoInterface", "WriteFailed",     "Timeout",           "BadStartCode",  "ShortReply",
        "BadChecksum", "Incomplete",      "EngineGone",        "EngineTimeout", "EngineUnknownUniverse",
        "EngineNoRdm", "EngineMalformed", "EngineUnsupported", "EngineFailed"};
    *os << kNames[std::size_t(o.code)];
    if (o.nack()) *os << " " << o.nackReason;
}

} // namespace lumivex

namespace lumivex::test {

class RigFixture {
  public:
    explicit RigFixture(sim::DeviceKind kind) : device(clock, kind), rdm(device, clock, log) {
        rdm.InitTxHeader();
    }
    // Opens the interface as start-up does and forgets the start-up lines.
    void open() {
        rdm.OpenInterface();
        log.lines.clear();
    }
    // GET of `pid` with no data to `uid`; returns the outcome.
    TransactOutcome get(Uid uid, std::uint16_t pid) {
        rdm.SetRequest(kGetCommand, pid);
        return rdm.Transact(uid);
    }

    sim::VirtualClock clock;
    sim::SimDevice device;
    MemoryLog log;
    Rdm rdm;
};

} // namespace lumivex::test
