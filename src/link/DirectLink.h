// A bare FTDI chip on a DMX512 line driver: the program makes the line format and the break itself.
#pragma once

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
    LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                          std::uint32_t capacity, const ReplyFilter& accept = {}) override;
    // Break, the request, then whatever the line answers; nothing is read after a failed write.
    // Fast: the answer ends at its last checksum byte (16 bytes after the separator), or where
    // the separator can no longer come.
    LinkReply discoveryExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                std::uint32_t capacity) override;
    // Break, then the frame in one write. The program repeats it; the chip does not.
    bool sendDmx(const std::uint8_t* frame, std::uint32_t length) override;
    // A bare chip does not receive DMX for the program.
    bool startDmxReceive() override { return false; }
    LinkReply receiveDmx(std::uint8_t*, std::uint32_t) override { return {}; }

    // Line settings made once after the interface turned out to have no widget:
    // 250000 baud 8N2, no flow control, buffers purged (receive first), time-outs 50/50 ms.
    void SetUp();

    // Break on, break off, then the packet in one write. Returns the write's status; a write that
    // took fewer bytes than the packet has is an I/O error.
    FtStatus SendPacket(const std::uint8_t* data, std::uint32_t count);

    // Reads up to `count` bytes; returns the read's status and the count read in `got`.
    FtStatus Receive(std::uint8_t* data, std::uint32_t count, std::uint32_t* got);

  private:
    // Reads up to `count` bytes, waiting at most `ms`.
    FtStatus receiveWithin(std::uint8_t* data, std::uint32_t count, std::uint32_t* got, std::uint32_t ms);
    // Time-out for `bytes` more bytes of an answer that has begun: their line time plus the
    // no-reply time-out for the way through the chip and USB.
    std::uint32_t continuationMs(std::uint32_t bytes) const;
    // Time-out for the first byte of an answer to a `length`-byte request just written.
    std::uint64_t answerDeadline(std::uint32_t length);
    // Reads one RDM reply after its lead byte: start code, header, then the rest. Returns the
    // count read; `failed` tells a failing read.
    std::uint32_t readRdmReply(std::uint8_t* reply, std::uint32_t capacity, bool& failed);
    // Reads and drops bytes until the line stays quiet for a byte's time-out.
    void drainUntilQuiet();
    LinkReply fastRdm(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                      std::uint32_t capacity, const ReplyFilter& accept);
    LinkReply fastDiscovery(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                            std::uint32_t capacity);

    FtdiPort& port_;
    Clock& clock_;
    std::uint32_t readTimeoutMs_ = kDirectTimeoutMs;
};

} // namespace lumivex
