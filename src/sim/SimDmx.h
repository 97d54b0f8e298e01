// DMX on the virtual rig: a capture of every DMX frame the program put on the line, with its
// modelled time, and a feed of DMX packets that a Pro widget in receive mode passes on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace lumivex::sim {

using Bytes = std::vector<std::uint8_t>;

// Every DMX frame (start code 0) that reached the line, oldest first, with the modelled time in
// microseconds at which the interface had it: after the write on a bare chip, when the widget
// took the label-6 message. At most `limit` frames are kept (the demo runs for hours).
class DmxCapture {
  public:
    struct Frame {
        std::uint64_t atMicros = 0;
        Bytes bytes;
    };
    void record(std::uint64_t atMicros, const Bytes& frame);
    const std::deque<Frame>& frames() const { return frames_; }
    void clear() { frames_.clear(); }
    // The gaps between consecutive frames from index `from` on, in microseconds.
    std::vector<std::uint64_t> periods(std::size_t from = 0) const;

    std::size_t limit = 100000;

  private:
    std::deque<Frame> frames_;
};

// DMX packets on the line that the widget hears: one every `periodMicros`. While the widget is in
// receive mode (label 8) each is passed on to the host as a label-5 message (status byte 0);
// otherwise they pass unseen.
class DmxInputFeed {
  public:
    // The packet number `index` (0, 1, ...), start code first. Default: a whole universe of 512
    // slots, as a console sends it, slot s holding (s + 3 * index) mod 256.
    std::function<Bytes(std::uint64_t index)> packet;
    std::uint64_t periodMicros = 25000;
    // Widget's own time to hand a packet on, after the packet's end on the line.
    std::uint64_t handOnMicros = 100;

    // The time of the next packet's end.
    std::uint64_t nextMicros() const { return next_; }
    // Hands `emit` (label-5 message, time it reaches the host) every packet that ended by `now`,
    // when `passOn`; drops them otherwise.
    void runUntil(std::uint64_t now, bool passOn,
                  const std::function<void(const Bytes&, std::uint64_t)>& emit);
    std::uint64_t packetsSent() const { return index_; }

  private:
    Bytes packetAt(std::uint64_t index) const;
    bool started_ = false;
    std::uint64_t next_ = 0;
    std::uint64_t index_ = 0;
};

} // namespace lumivex::sim
