// A bare FTDI chip on a DMX512 line driver: the program makes the line format and the break itself.
#pragma once

#include <array>
#include <cstdint>

#include "base/Clock.h"
#include "link/FtdiPort.h"
#include "link/Link.h"

namespace lumivex {

inline constexpr std::uint32_t kDmxBaud = 250000;
inline constexpr std::uint32_t kDirectTimeoutMs = 50;
// A discovery answer's preamble separator (0xAA) comes within its first 15 bytes: at most 7
// preamble bytes in E1.20, with room for stray bytes in front.
inline constexpr std::uint32_t kDiscoverySeparatorWithin = 15;
inline constexpr std::uint8_t kDiscoverySeparator = 0xAA;
// The encoded UID and checksum behind the separator.
inline constexpr std::uint32_t kDiscoveryEncodedLength = 16;

class DirectLink final : public Link {
  public:
    DirectLink(FtdiPort& port, Clock& clock) : port_(port), clock_(clock) {}

    LinkKindValue kind() const override { return LinkTapline; }
    const char* name() const override { return "Tapline interface"; }
    bool rawLine() const override { return true; }
    // Break, the request, then the reply after the one byte the line delivers ahead of it.
    // Fixed waits: one read of up to `capacity` bytes that ends at the 50 ms read time-out.
    // Fast: the lead byte within the no-reply time-out after the request has left the line, then
    // the header, then exactly the rest its length and PDL call for; a reply that `accept`
    // refuses is passed over and the next one awaited within the same time-out.
    //
    // What a fast exchange waits for: the purges are queued and ride with the break request;
    // break on and break off are two synchronous control requests (the chip acts on each when it
    // arrives, so the break lasts from one to the other: one USB round trip at least, and the
    // port holds it 176 us more, as the host cannot see when the chip acted); the request is
    // queued and rides with the reads of its answer. The mark after break lasts from break off
    // to the request reaching the chip, again about one round trip: the write travels on another
    // endpoint than the control requests, and USB keeps no order between endpoints, so it is sent
    // only once break off has been answered.
    LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                          std::uint32_t capacity, const ReplyFilter& accept = {}) override;
    // Break, the request, then whatever the line answers; nothing is read after a failed write.
    // Fast: the answer ends at its last checksum byte (16 bytes after the separator), or where
    // the separator can no longer come.
    LinkReply discoveryExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                std::uint32_t capacity) override;
    // Break, then the frame in one write. The program repeats it; the chip does not. Fast: the
    // write is queued and rides with the next call; a write that failed after it was queued is
    // reported by the next frame.
    //
    // From the first frame that went out on, the link keeps a copy of the last one and repeats it
    // while RDM work runs (unless the share is off): before an exchange when the frame would
    // otherwise be older than the share's longest gap by the exchange's end, and in the waits
    // between exchanges at the DMX-Tx page's rate, only where the frame has left the line before
    // the wait ends. A frame never goes out between a request and its answer, nor within 5.8 ms of
    // a DISC_UNIQUE_BRANCH (its answers' window). A failed frame stops the repeats until the next
    // one succeeds.
    bool sendDmx(const std::uint8_t* frame, std::uint32_t length) override;
    bool dmxKeptAlive() const override { return dmxRunning_ && timing_.dmxShare != DmxShare::Off; }
    bool waitBetweenExchanges(std::uint64_t us) override;
    // Frames the link put on the line by itself (before exchanges and in waits).
    std::uint64_t keptFrames() const { return keptFrames_; }
    // A bare chip does not receive DMX for the program.
    bool startDmxReceive() override { return false; }
    LinkReply receiveDmx(std::uint8_t*, std::uint32_t) override { return {}; }

    // Line settings made once after the interface turned out to have no widget:
    // 250000 baud 8N2, no flow control, buffers purged (receive first), time-outs 50/50 ms.
    void SetUp();

    // Break on, break off, then the packet in one write. Returns the write's status; a write that
    // took fewer bytes than the packet has is an I/O error. A packet still going out is not cut:
    // the break waits until it has left the line.
    FtStatus SendPacket(const std::uint8_t* data, std::uint32_t count);

    // Reads up to `count` bytes; returns the read's status and the count read in `got`.
    FtStatus Receive(std::uint8_t* data, std::uint32_t count, std::uint32_t* got);

  private:
    // Finishes a queued write and waits until the packet sent before has left the line.
    void awaitLineFree();
    // Waits until the packet sent before has left the line (a break would cut it off), queues
    // the purges when asked, then break on and break off.
    void breakLine(bool purge);
    // The same break, then the packet queued. Returns whether it could be queued.
    bool queuePacket(const std::uint8_t* data, std::uint32_t count, bool purge);
    // Waits for the queued write, if any: its status (fewer bytes taken: an I/O error).
    FtStatus settleWrite();
    // Reads up to `count` bytes, waiting at most `ms`.
    FtStatus receiveWithin(std::uint8_t* data, std::uint32_t count, std::uint32_t* got, std::uint32_t ms);
    // Time-out for `bytes` more bytes of an answer that has begun: their line time plus the
    // no-reply time-out for the way through the chip and USB.
    std::uint32_t continuationMs(std::uint32_t bytes) const;
    // Time-out for the first byte of an answer to the request sent last.
    std::uint64_t answerDeadline() const;
    // Reads one RDM reply after its lead byte: start code, header, then the rest. Returns the
    // count read; `failed` tells a failing read.
    std::uint32_t readRdmReply(std::uint8_t* reply, std::uint32_t capacity, bool& failed);
    // Reads and drops bytes until the line stays quiet for a byte's time-out.
    void drainUntilQuiet();
    LinkReply fastRdm(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                      std::uint32_t capacity, const ReplyFilter& accept);
    LinkReply fastDiscovery(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                            std::uint32_t capacity);
    // A discovery exchange in the chosen mode.
    LinkReply branchExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                             std::uint32_t capacity);
    // One frame after a break, not before the response window of a DISC_UNIQUE_BRANCH has passed: the
    // synchronous write with fixed waits, the queued one when fast.
    bool putFrame(const std::uint8_t* frame, std::uint32_t length);
    // The kept frame once more; a failure stops the repeats.
    void repeatFrame();
    // Repeats the kept frame now if it would otherwise be older than the share allows by the end
    // of an exchange that takes up to `exchangeMicros`.
    void keepDmxBefore(std::uint64_t exchangeMicros);
    // The most an exchange of a `length`-byte request takes, from its start to its end.
    std::uint64_t exchangeBoundMicros(std::uint32_t length, bool discovery) const;
    // How long a repeated frame keeps the line, from the call to the end of its last slot.
    std::uint64_t frameSpanMicros() const;

    FtdiPort& port_;
    Clock& clock_;
    std::uint32_t readTimeoutMs_ = kDirectTimeoutMs;
    // The packet sent last has left the line by then (microseconds of the clock).
    std::uint64_t lineFreeMicros_ = 0;
    // How long break off took: a bound for the time a queued write needs to reach the chip.
    std::uint64_t tripMicros_ = 0;
    bool writePending_ = false;
    std::uint32_t pendingCount_ = 0;
    // The DMX output the link keeps going: the last frame, whether it went out, and when the link
    // began to send it.
    std::array<std::uint8_t, 513> frame_{};
    std::uint32_t frameLength_ = 0;
    bool dmxRunning_ = false;
    std::uint64_t lastFrameMicros_ = 0;
    std::uint64_t keptFrames_ = 0;
    // The response window of the DISC_UNIQUE_BRANCH sent last ends then: no break before.
    std::uint64_t branchQuietUntil_ = 0;
    // Set while an exchange or a frame runs: its own waits are not filled with frames.
    bool busy_ = false;
};

} // namespace lumivex
