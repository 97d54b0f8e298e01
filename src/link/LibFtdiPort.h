// The FTDI port on real hardware, through libftdi1.
//
// What D2XX does for the program and libftdi does not: a read blocks until the count has arrived
// or the read time-out has passed (libftdi returns at once), the latency timer is set to 1 ms so
// short answers are not held back 16 ms, and the kernel's serial driver is detached on open.
// Break timing: the break is held at least 176 us (E1.20's minimum for a controller) measured
// from the end of the control transfer that set it; the mark after break is whatever the next
// USB transfer takes, always well above the 12 us minimum.
//
// Queued calls are libusb's asynchronous transfers: a purge is a control transfer submitted
// without waiting, behind which the next control request queues on the same endpoint; a write is
// libftdi's submitted bulk transfer of a copy of the bytes, finished by FinishWrite or before the
// next control request (USB keeps no order between the two endpoints). Reads complete the queued
// transfers on the way, as every libusb call handles the events of the context.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "link/FtdiPort.h"

struct ftdi_context;
struct ftdi_transfer_control;
struct libusb_transfer;

namespace lumivex {

// Writes `count` bytes through `chunk`, which writes what it can and returns the count taken or a
// negative error. A chunk that takes nothing means the line is stalled or the device is gone: that
// is an I/O error, never success with a short count.
FtStatus writeAllChunks(const std::function<int(const std::uint8_t*, int)>& chunk, const std::uint8_t* data,
                        std::uint32_t count, std::uint32_t* written);

class LibFtdiPort : public FtdiPort {
  public:
    LibFtdiPort() = default;
    ~LibFtdiPort() override;
    LibFtdiPort(const LibFtdiPort&) = delete;
    LibFtdiPort& operator=(const LibFtdiPort&) = delete;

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
    FtStatus QueuePurge(FtPurge mask) override;
    FtStatus QueueWrite(const std::uint8_t* data, std::uint32_t count) override;
    FtStatus FinishWrite(std::uint32_t* written) override;
    // The FTDI devices in the kernel's list (sysfs); none is opened to list it.
    std::vector<FtdiUsbDevice> ListDevices() override;

  private:
    // The kernel's folder of USB devices (under umockdev, its emulated one).
    std::filesystem::path devicesFolder_ = "/sys/bus/usb/devices";
    // Finishes a queued write and keeps its result for FinishWrite.
    void settleWrite();
    // Waits (briefly) until every queued control transfer has come back.
    void drainControls();
    static void controlDone(libusb_transfer* transfer);
    FtStatus lineProperty(bool breakOn);
    // True when the opened device has been unplugged.
    bool deviceGone() const;
    // The status of a failed libftdi call that returned `rc`: DeviceNotFound when the device has
    // gone (libftdi's -666, libusb's LIBUSB_ERROR_NO_DEVICE, or a handle the kernel no longer
    // serves), else IoError.
    FtStatus failure(int rc) const;
    ftdi_context* ctx_ = nullptr;
    bool open_ = false;
    std::uint32_t readTimeoutMs_ = 0;
    std::uint8_t wordLength_ = 8, stopBits_ = 2, parity_ = 0;
    std::int64_t breakStartNs_ = 0;
    // The queued write: libftdi's transfer, the bytes it sends, and its result once finished.
    ftdi_transfer_control* writing_ = nullptr;
    std::vector<unsigned char> writeBytes_;
    FtStatus writeStatus_ = FtStatus::Ok;
    std::uint32_t written_ = 0;
    // Queued control transfers still out; whether one of them failed.
    int controlsOut_ = 0;
    bool controlFailed_ = false;
};

} // namespace lumivex
