// A bare FTDI chip on a DMX512 line driver: the program makes the line format and the break itself.
#pragma once

#include <cstdint>

#include "link/FtdiPort.h"

namespace lumivex {

inline constexpr std::uint32_t kDmxBaud = 250000;
inline constexpr std::uint32_t kDirectTimeoutMs = 50;

class DirectLink {
  public:
    explicit DirectLink(FtdiPort& port) : port_(port) {}

    // Line settings made once after the interface turned out to have no widget:
    // 250000 baud 8N2, no flow control, buffers purged (receive first), time-outs 50/50 ms.
    void SetUp();

    // Break on, break off, then the packet in one write. Returns the write's status.
    FtStatus SendPacket(const std::uint8_t* data, std::uint32_t count);

    // Reads up to `count` bytes; returns the read's status and the count read in `got`.
    FtStatus Receive(std::uint8_t* data, std::uint32_t count, std::uint32_t* got);

    FtdiPort& port() { return port_; }

  private:
    FtdiPort& port_;
};

} // namespace lumivex
