// The DMX line behind the simulated interface: any number of responders, with collisions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sim/SimResponder.h"

namespace lumivex::sim {

// Modelled line time: 250 kbaud, 11 bits per slot.
inline constexpr double kSlotMicros = 44.0;
// Break (176 us) plus mark after break (12 us) in front of every packet but a discovery answer.
inline constexpr double kBreakMicros = 188.0;
// A controller that hears nothing must let the response window pass before its next packet:
// 5.8 ms after a DISC_UNIQUE_BRANCH, 2.8 ms after any other request. A widget reports "nothing
// came back" when it has passed.
inline constexpr double kQuietBranchMicros = 5800.0;
inline constexpr double kQuietRequestMicros = 2800.0;

// True when `packet` is a DISC_UNIQUE_BRANCH request (whose answer has no break and no header).
bool isBranchRequest(const Bytes& packet);

class SimLine {
  public:
    SimResponder& add(std::unique_ptr<SimResponder> responder);
    SimResponder& add(Uid uid) { return add(std::make_unique<SimResponder>(uid)); }
    void clear() { responders_.clear(); }
    std::vector<std::unique_ptr<SimResponder>>& responders() { return responders_; }
    SimResponder* find(Uid uid);

    // Carries one request packet (start code first, checksum last) to the responders and
    // returns what comes back on the line: nothing, one response, or the bitwise OR of several
    // discovery answers.
    Bytes carry(const Bytes& packet);
    // Answers that were held back (see lateAnswers) and come now, just before the answer of the
    // packet carried last. Taking them empties the list.
    std::vector<Bytes> takeLateAnswers();

    // A responder starts its answer this long after the end of the request (E1.20 allows 176 us
    // to 2 ms).
    double turnaroundMicros = 500.0;
    // When the answer to the packet carried last starts: the turnaround, or later when a late
    // responder answers (SimResponder::lateMicros).
    double answerTurnaroundMicros = 500.0;
    // Faults. The next `lateAnswers` GET/SET/mute answers come only after the controller has
    // given up on them, just before the answer to the request after (a responder that answers
    // late, into the next exchange).
    int lateAnswers = 0;
    // Every GET/SET/mute answer carries the request's transaction number plus this.
    int transactionShift = 0;
    // Changes every GET/SET/mute answer (header to checksum) before it goes on the line: a
    // benchmark's or test's own fault; an emptied answer is not sent.
    std::function<void(Bytes& answer)> answerFault;

    // Every DMX frame that went out (start code first), last one kept.
    Bytes lastDmxFrame;
    std::uint64_t dmxFrames = 0;

    // Modelled line time in microseconds and counts, for benchmarks.
    double lineMicros = 0;
    std::uint64_t branches = 0;
    std::uint64_t mutes = 0;
    std::uint64_t requests = 0;

  private:
    Bytes answer(SimResponder& r, const Bytes& packet);
    std::vector<std::unique_ptr<SimResponder>> responders_;
    std::vector<Bytes> heldBack_; // late answers, still waiting
    std::vector<Bytes> dueNow_;   // late answers that come with the current packet
};

// Builds an RDM response to `request` (a complete request packet) from `reply`.
Bytes buildResponse(const Bytes& request, Uid responderUid, const SimReply& reply, bool corruptChecksum);

} // namespace lumivex::sim
