// The reference the report through olad is measured against: OLA's own C++ client library reading
// what the report reads of each responder on one universe, after a full discovery.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumivex::bench {

struct OlaReferenceRun {
    double ms = 0; // wall time of the discovery and all reads
    std::size_t responders = 0;
    std::size_t answered = 0; // requests answered with an ACK
    bool ok = false;          // connected and discovered
};

// With `inFlight` all of a responder's requests are sent before the first answer is waited for;
// otherwise one request at a time. The personality description asks for personality 1 (with all
// in flight the current one is not known yet).
OlaReferenceRun OlaReferenceRead(std::uint16_t port, std::uint32_t universe, bool inFlight);

} // namespace lumivex::bench
