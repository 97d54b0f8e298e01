// The narrow port to the USB chip: exactly the D2XX operations the program uses, with D2XX
// status codes. libftdi1 serves real hardware; the virtual rig serves tests and the demo.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/FtdiDevices.h"

namespace lumivex {

// D2XX FT_STATUS values.
enum class FtStatus : std::uint32_t {
    Ok = 0,
    InvalidHandle = 1,
    DeviceNotFound = 2,
    DeviceNotOpened = 3,
    IoError = 4,
    InsufficientResources = 5,
    InvalidParameter = 6,
    InvalidBaudRate = 7,
    OtherError = 18,
};

enum class FtPurge : std::uint32_t { Rx = 1, Tx = 2 };

inline constexpr std::uint8_t kFtBits8 = 8;
inline constexpr std::uint8_t kFtStopBits2 = 2;
inline constexpr std::uint8_t kFtParityNone = 0;
inline constexpr std::uint16_t kFtFlowNone = 0;

// One device, opened once; every call after Open acts on it.
class FtdiPort {
  public:
    virtual ~FtdiPort() = default;
    virtual FtStatus Open(int deviceIndex) = 0;
    virtual FtStatus Close() = 0;
    virtual FtStatus ResetDevice() = 0;
    virtual FtStatus Purge(FtPurge mask) = 0;
    virtual FtStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
    virtual FtStatus SetBaudRate(std::uint32_t baud) = 0;
    virtual FtStatus SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                            std::uint8_t parity) = 0;
    virtual FtStatus SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) = 0;
    virtual FtStatus SetBreakOn() = 0;
    virtual FtStatus SetBreakOff() = 0;
    virtual FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) = 0;
    // Returns when `count` bytes have arrived or the read time-out has passed.
    virtual FtStatus Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) = 0;

    // Queued calls go out at once without waiting for the chip's answer, so that they ride in the
    // USB round trip of the call after them: purges ahead of the break, a request ahead of the
    // reads of its answer, a DMX frame ahead of the next tick. Calls reach the chip in the order
    // they were made; as a write travels on another endpoint than the control requests, a port
    // finishes a queued write before it sends the next control request. The defaults make the
    // call and wait for it, as a port without queued transfers must.
    virtual FtStatus QueuePurge(FtPurge mask) { return Purge(mask); }
    // Queues `count` bytes; the returned status tells only whether the write could be queued.
    virtual FtStatus QueueWrite(const std::uint8_t* data, std::uint32_t count) {
        queuedStatus_ = Write(data, count, &queuedWritten_);
        return queuedStatus_;
    }
    // Waits for the write queued last: its status and the count the chip took. Without one: Ok, 0.
    virtual FtStatus FinishWrite(std::uint32_t* written) {
        *written = std::exchange(queuedWritten_, 0);
        return std::exchange(queuedStatus_, FtStatus::Ok);
    }

    // The devices the port could open, for the user's choice, listed without opening any (the
    // virtual rig has none to choose from).
    virtual std::vector<FtdiUsbDevice> ListDevices() { return {}; }
    // From the next Open on, only the device with this serial number is opened, never another;
    // empty: the first device found. The choice holds until the next one.
    void ChooseDevice(std::string serial) { chosenSerial_ = std::move(serial); }
    const std::string& ChosenDevice() const { return chosenSerial_; }

  private:
    std::string chosenSerial_;
    FtStatus queuedStatus_ = FtStatus::Ok;
    std::uint32_t queuedWritten_ = 0;
};

} // namespace lumivex
