// An FTDI port seen through a watch that notices when the device has gone: every call is passed
// on unchanged, and a status of DeviceNotFound from the opened device (the status a port gives
// once its USB device was unplugged) is remembered until the next open.
#pragma once

#include <cstdint>

#include "link/FtdiPort.h"

namespace lumivex {

class PortWatch final : public FtdiPort {
  public:
    explicit PortWatch(FtdiPort& port) : port_(port) {}

    // True once a call on the opened device reported that the device is gone.
    bool gone() const { return gone_; }

    FtStatus Open(int deviceIndex) override {
        const FtStatus status = port_.Open(deviceIndex);
        if (status == FtStatus::Ok) gone_ = false;
        return status;
    }
    FtStatus Close() override { return port_.Close(); }
    FtStatus ResetDevice() override { return note(port_.ResetDevice()); }
    FtStatus Purge(FtPurge mask) override { return note(port_.Purge(mask)); }
    FtStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
        return note(port_.SetTimeouts(readMs, writeMs));
    }
    FtStatus SetBaudRate(std::uint32_t baud) override { return note(port_.SetBaudRate(baud)); }
    FtStatus SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity) override {
        return note(port_.SetDataCharacteristics(wordLength, stopBits, parity));
    }
    FtStatus SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override {
        return note(port_.SetFlowControl(flow, xon, xoff));
    }
    FtStatus SetBreakOn() override { return note(port_.SetBreakOn()); }
    FtStatus SetBreakOff() override { return note(port_.SetBreakOff()); }
    FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) override {
        return note(port_.Write(data, count, written));
    }
    FtStatus Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) override {
        return note(port_.Read(data, count, got));
    }
    FtStatus QueuePurge(FtPurge mask) override { return note(port_.QueuePurge(mask)); }
    FtStatus QueueWrite(const std::uint8_t* data, std::uint32_t count) override {
        return note(port_.QueueWrite(data, count));
    }
    FtStatus FinishWrite(std::uint32_t* written) override { return note(port_.FinishWrite(written)); }

  private:
    FtStatus note(FtStatus status) {
        if (status == FtStatus::DeviceNotFound) gone_ = true;
        return status;
    }

    FtdiPort& port_;
    bool gone_ = false;
};

} // namespace lumivex
