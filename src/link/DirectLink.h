// A bare FTDI chip on a DMX512 line driver: the program makes the line format and the break itself.
#pragma once

#include <cstdint>

#include "base/Clock.h"
#include "link/FtdiPort.h"
#include "link/Link.h"

namespace lumivex {

inline constexpr std::uint32_t kDmxBaud = 250000;
inline constexpr std::uint32_t kDirectTimeoutMs = 50;

class DirectLink final : public Link {
  public:
    explicit DirectLink(FtdiPort& port) : port_(port) {}

    LinkKindValue kind() const override { return LinkTapline; }
    const char* name() const override { return "Tapline interface"; }
    bool rawLine() const override { return true; }
    // Break, the request, then the reply after the one byte the line delivers ahead of it.
    LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                          std::uint32_t capacity) override;
    // Break, the request, then whatever the line answers; nothing is read after a failed write.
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
    FtdiPort& port_;
};

} // namespace lumivex
