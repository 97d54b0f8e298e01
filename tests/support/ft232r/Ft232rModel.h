// An FT232R on an emulated USB bus: libusb and libftdi1 run unchanged against it under umockdev's
// preload library, so the program's real FTDI port can be tested without hardware or root.
//
// The chip is described to sysfs by ft232r.umockdev (0403:6001, bcdDevice 0600, one interface,
// bulk endpoints 0x81 in and 0x02 out, 64-byte packets). This model answers the usbdevfs requests
// that libusb makes on the device node: capabilities, claim and release, driver queries, and the
// submit, reap and discard of URBs. Like the chip it
//   - takes the FTDI vendor requests (reset and purges, baud divisor, line settings with the
//     break bit, flow control, latency timer) and logs each with its values;
//   - answers a bulk read once per latency-timer period (16 ms until the host sets it) with the
//     two modem-status bytes 0x01 0x60 and up to 62 bytes of what it received, per packet;
//   - passes bulk writes and the break to its serial side, a simulated device of the virtual rig
//     (a Pro widget, or a bare line interface whose responders answer after a break).
// Faults: a chip that never answers a read, one that never takes a write, and an unplug (now or
// after a given number of writes) that gives back the queued URBs with -ESHUTDOWN, as the kernel
// does at a disconnect, and makes every later request fail with ENODEV. (A real disconnect also
// wakes libusb with POLLERR on the node, which a plain file cannot; the given-back URBs end its
// transfers all the same.)
//
// libusb busy-polls the device node while it waits (umockdev's node is a plain file, always
// ready), and each transfer costs about half a millisecond: test values and order, not timing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/SimDevice.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace lumivex::test::ft232r {

// The FTDI vendor requests (bRequest of a control transfer to the chip).
enum FtdiRequest : std::uint8_t {
    kReset = 0x00, // value 0 reset, 1 clear the host-to-line FIFO, 2 clear the line-to-host FIFO
    kSetFlowControl = 0x02,
    kSetBaudDivisor = 0x03,
    kSetData = 0x04, // value: data bits | parity << 8 | stop bits << 11 | break << 14
    kSetLatencyTimer = 0x09,
};

// One USB transfer as the chip saw it.
struct Transfer {
    enum class Kind { Control, BulkOut, BulkIn };
    double ms = 0; // since the model was made
    Kind kind = Kind::Control;
    std::uint8_t requestType = 0, request = 0;
    std::uint16_t value = 0, index = 0;
    std::vector<std::uint8_t> data; // bulk: the bytes moved (bulk in: with the status bytes)
};

// A real-time clock for the serial side: the chip does not block, so its waits return at once.
class ChipClock : public Clock {
  public:
    ChipClock();
    std::uint64_t tickMs() override { return tickMicros() / 1000; }
    std::uint64_t tickMicros() override;
    void wait(int) override {}
    void waitMicros(std::uint64_t) override {}
    std::unique_ptr<Timer> makeTimer() override { return nullptr; }

  private:
    std::int64_t startNs_;
};

class Ft232rModel {
  public:
    // Builds the testbed and attaches the chip; `ok()` says whether that worked (`error()` why not).
    // Needs umockdev's preload library in the process that opens the device.
    explicit Ft232rModel(sim::DeviceKind kind);
    ~Ft232rModel();
    Ft232rModel(const Ft232rModel&) = delete;
    Ft232rModel& operator=(const Ft232rModel&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // The serial side, to set up responders and faults: call before the host opens the device, or
    // through `withDevice` while it runs.
    sim::SimDevice& device() { return device_; }
    template <class F>
    auto withDevice(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(device_);
    }

    // Puts a second FTDI device on the bus beside the chip (a USB-serial cable, product "USB <->
    // Serial Cable", serial `serial`, bus 1 address 3) with nothing behind it: it is listed, and
    // any request to it fails. False when the testbed refused it.
    bool addBystander(const std::string& serial);

    // Faults.
    void setSilent(bool silent);        // bulk reads are never answered, not even with status bytes
    void setWritesStall(bool stall);    // bulk writes are never taken
    void unplug();                      // from now on every request fails with ENODEV
    void unplugAfterWrites(int writes); // the same, once this many more bulk writes have been taken

    // What the host did.
    std::vector<Transfer> transfers() const;
    std::vector<Transfer> controlTransfers() const;
    std::vector<Transfer> bulkWrites() const;
    // The latency timer as last set (16 ms after power-up).
    int latencyMs() const;

    // Called by umockdev's worker thread.
    bool onIoctl(UMockdevIoctlClient* client);

  private:
    struct Urb {
        UMockdevIoctlData* data = nullptr; // the URB as resolved from the host (owned reference)
        unsigned long hostAddress = 0;     // where the URB lives in the host
        std::uint8_t type = 0, endpoint = 0;
        std::uint8_t* buffer = nullptr; // local copy of the URB's buffer
        int length = 0;
        double submittedMs = 0;
    };
    double nowMs();
    void submit(UMockdevIoctlClient* client);
    void reap(UMockdevIoctlClient* client);
    void discard(UMockdevIoctlClient* client);
    void control(Urb& urb);
    void bulkOut(Urb& urb);
    bool bulkIn(Urb& urb); // false while the chip has nothing to hand over yet
    void finish(Urb& urb, int status, int actualLength);
    void advance();
    void disconnect();

    ChipClock clock_;
    sim::SimDevice device_;
    UMockdevTestbed* testbed_ = nullptr;
    UMockdevIoctlBase* handler_ = nullptr;
    bool ok_ = false;
    std::string error_;

    mutable std::mutex mutex_;
    std::vector<Urb> pending_, completed_;
    std::vector<Transfer> log_;
    int latencyMs_ = 16;
    double lastInMs_ = -1e9;
    bool breakOn_ = false;
    bool silent_ = false, writesStall_ = false, gone_ = false;
    int writesUntilUnplug_ = -1;
};

} // namespace lumivex::test::ft232r
