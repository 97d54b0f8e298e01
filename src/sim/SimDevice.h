// The simulated FTDI device of the virtual rig: a Pro widget, a bare line interface, or nothing.
// A read that cannot be satisfied waits out the read time-out on the given clock, as a real read
// would block for it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/FtdiPort.h"
#include "sim/SimLine.h"
#include "sim/VirtualClock.h"

namespace lumivex::sim {

enum class DeviceKind { None, ProWidget, BareLine };

class SimDevice : public FtdiPort {
  public:
    SimDevice(Clock& clock, DeviceKind kind) : clock_(clock), kind_(kind) {}

    FtStatus Open(int deviceIndex) override;
    FtStatus Close() override;
    FtStatus ResetDevice() override;
    FtStatus Purge(FtPurge mask) override;
    FtStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    FtStatus SetBaudRate(std::uint32_t baud) override;
    FtStatus SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity) override;
    FtStatus SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override;
    FtStatus SetBreakOn() override;
    FtStatus SetBreakOff() override;
    FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) override;
    FtStatus Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) override;

    SimLine line;

    // Widget identity (Pro widget only).
    Bytes widgetParameters = {0x04, 0x02, 9, 1, 40}; // firmware 2.4, break 90 us, MAB 10 us, 40/s
    Bytes widgetSerial = {0x78, 0x56, 0x34, 0x12};   // serial 12345678, little-endian as sent

    // Fault switches.
    int answerDelayMs = 0;     // every answer from the widget or line arrives this late
    int parametersDelayMs = 0; // only the label-3 answer arrives this late
    bool vanished = false;     // the device was unplugged: every call fails
    Bytes garbageBeforeAnswer; // bytes sent before each answer
    int truncateAnswerTo = -1; // cut each answer to this many bytes (a partial frame)
    int writeShortBy = 0;      // writes report this many bytes fewer than asked

    // Queues raw bytes from the device to the host, available `delayMs` from now.
    void inject(const Bytes& bytes, int delayMs = 0);
    // Queues a received DMX frame as a label-5 message (Pro widget) with status byte 0.
    void injectDmx(const Bytes& frame, int delayMs = 0);

    // What the host did, for tests: every call in order ("Open", "Purge 1", "SetBaudRate 250000", ...).
    std::vector<std::string> calls;
    // Every packet that went onto the line (RDM, discovery and DMX), start code first.
    std::vector<Bytes> linePackets;
    std::uint32_t readTimeoutMs() const { return readTimeoutMs_; }
    bool isOpen() const { return open_; }
    // Pro widget receive-on-change mode (label 8).
    bool receiveMode = false;
    // Modelled USB time in microseconds (a full-speed frame is 1 ms).
    double usbMicros = 0;

  private:
    struct Pending {
        std::uint64_t at;
        std::uint8_t byte;
    };
    void fromDevice(const Bytes& bytes, int delayMs);
    void proMessage(std::uint8_t label, const Bytes& data);
    void sendProMessage(std::uint8_t label, const Bytes& data, int delayMs);
    void lineAnswer(const Bytes& packet, bool discovery);
    std::size_t available() const;

    Clock& clock_;
    DeviceKind kind_;
    bool open_ = false;
    bool inBreak_ = false;
    bool packetStarted_ = false;
    std::uint32_t readTimeoutMs_ = 0;
    std::deque<Pending> rx_;
    Bytes hostStream_; // bytes written by the host, not yet framed (Pro widget)
};

} // namespace lumivex::sim
