// The DMX line behind the simulated interface: any number of responders, with collisions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/SimResponder.h"

namespace lumivex::sim {

// Modelled line time: 250 kbaud, 11 bits per slot.
inline constexpr double kSlotMicros = 44.0;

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
};

// Builds an RDM response to `request` (a complete request packet) from `reply`.
Bytes buildResponse(const Bytes& request, Uid responderUid, const SimReply& reply, bool corruptChecksum);

} // namespace lumivex::sim
