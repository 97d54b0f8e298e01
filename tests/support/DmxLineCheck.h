// DMX frames on a bare line as the rig recorded them: the longest time without a frame over a span
// of modelled time, and any frame that went out inside an RDM exchange.
#pragma once

#include <cstdint>
#include <string>

#include "sim/SimDevice.h"
#include "sim/SimLine.h"

namespace lumivex::test {

// The longest time without the start of a frame from `fromMicros` to `toMicros`, counted from the
// last frame at or before `fromMicros` (or from `fromMicros` when none went before) to `toMicros`.
inline std::uint64_t longestDmxGapMicros(const sim::DmxCapture& capture, std::uint64_t fromMicros,
                                         std::uint64_t toMicros) {
    std::uint64_t last = fromMicros;
    std::uint64_t longest = 0;
    for (const sim::DmxCapture::Frame& frame : capture.frames()) {
        if (frame.atMicros <= fromMicros) {
            last = frame.atMicros;
            continue;
        }
        if (frame.atMicros > toMicros) break;
        longest = std::max(longest, frame.atMicros - last);
        last = frame.atMicros;
    }
    return std::max(longest, toMicros > last ? toMicros - last : 0);
}

// DMX frames on the line, from the line's records.
inline std::size_t dmxFramesOnLine(const sim::SimDevice& device) {
    std::size_t n = 0;
    for (const sim::Bytes& packet : device.linePackets)
        n += !packet.empty() && packet[0] == 0x00 ? 1 : 0;
    return n;
}

// Describes the first DMX frame whose break came inside an exchange: before the answer to the RDM
// request in front of it had ended, or, where nothing answered, before the request's response
// window had passed (5.8 ms after a DISC_UNIQUE_BRANCH, 2.8 ms after any other request). Empty
// when every frame went out between two exchanges. Needs the device's records.
inline std::string frameInsideExchange(const sim::SimDevice& device) {
    using Kind = sim::SimDevice::LineEvent::Kind;
    std::size_t packet = 0;
    double breakAt = 0;
    // The request sent last, until the line has been quiet for its response window or its answer
    // ended.
    bool open = false;
    bool answered = false;
    bool branch = false;
    double requestEnd = 0, answerEnd = 0;
    for (const sim::SimDevice::LineEvent& e : device.lineEvents) {
        if (e.kind == Kind::Break) breakAt = e.startMicros;
        if (e.kind == Kind::Answer) {
            answered = true;
            answerEnd = e.endMicros;
        }
        if (e.kind != Kind::Packet) continue;
        if (packet >= device.linePackets.size()) return "more packets on the line than recorded";
        const sim::Bytes& bytes = device.linePackets[packet++];
        if (bytes.empty()) continue;
        if (bytes[0] == 0x00) {
            const double quiet = branch ? sim::kQuietBranchMicros : sim::kQuietRequestMicros;
            const bool inside = open && (answered ? breakAt < answerEnd : breakAt < requestEnd + quiet);
            if (inside)
                return "frame (packet " + std::to_string(packet - 1) + ") at " + std::to_string(breakAt) +
                       " us inside the exchange whose request ended at " + std::to_string(requestEnd) + " us";
            open = false;
        } else {
            open = true;
            answered = false;
            branch = sim::isBranchRequest(bytes);
            requestEnd = e.endMicros;
        }
    }
    return {};
}

} // namespace lumivex::test
