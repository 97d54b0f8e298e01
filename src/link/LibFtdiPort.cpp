// libftdi1 implementation of the FTDI port.
#include "link/LibFtdiPort.h"

#include <chrono>
#include <cstdlib>
#include <ftdi.h>
#include <libusb.h>
#include <thread>

namespace lumivex {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr unsigned char kLatencyMs = 1;
constexpr std::int64_t kMinBreakNs = 176'000;
// libftdi's code for a context whose USB device is not there.
constexpr int kFtdiDeviceUnavailable = -666;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

} // namespace

LibFtdiPort::~LibFtdiPort() {
    Close();
}

FtStatus LibFtdiPort::Open(int deviceIndex) {
    if (open_) return FtStatus::Ok;
    ctx_ = ftdi_new();
    if (!ctx_) return FtStatus::InsufficientResources;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every chip of FTDI's own ids (FT232R 0403:6001 and its siblings).
    const int count = ftdi_usb_find_all(ctx_, &list, 0, 0);
    FtStatus status = FtStatus::DeviceNotFound;
    ftdi_device_list* entry = nullptr;
    if (!ChosenDevice().empty()) {
        // Only the chosen device: found by its serial number in the kernel's list (no device is
        // opened to read its serial), then by its bus and address in libusb's.
        for (const FtdiUsbDevice& d : ListFtdiUsbDevices(devicesFolder_)) {
            if (d.serial != ChosenDevice()) continue;
            for (ftdi_device_list* e = count > 0 ? list : nullptr; e; e = e->next)
                if (libusb_get_bus_number(e->dev) == d.bus && libusb_get_device_address(e->dev) == d.address)
                    entry = e;
            break;
        }
    } else if (count > deviceIndex && deviceIndex >= 0) {
        entry = list;
        for (int i = 0; i < deviceIndex; ++i)
            entry = entry->next;
    }
    if (entry) {
        if (ftdi_usb_open_dev(ctx_, entry->dev) == 0) { // detaches the kernel's serial driver
            open_ = true;
            ftdi_set_latency_timer(ctx_, kLatencyMs);
            status = FtStatus::Ok;
        } else {
            status = FtStatus::DeviceNotOpened;
        }
    }
    if (list) ftdi_list_free(&list);
    if (!open_) {
        ftdi_free(ctx_);
        ctx_ = nullptr;
    }
    return status;
}

std::vector<FtdiUsbDevice> LibFtdiPort::ListDevices() {
    return ListFtdiUsbDevices(devicesFolder_);
}

FtStatus LibFtdiPort::Close() {
    if (!ctx_) return FtStatus::InvalidHandle;
    settleWrite();
    drainControls();
    if (open_) ftdi_usb_close(ctx_);
    ftdi_free(ctx_);
    ctx_ = nullptr;
    open_ = false;
    return FtStatus::Ok;
}

bool LibFtdiPort::deviceGone() const {
    // libftdi gives -1 for most failed requests, whatever the cause; the kernel still tells an
    // unplugged device apart (its handle answers every request with ENODEV).
    return !ctx_->usb_dev ||
           libusb_kernel_driver_active(ctx_->usb_dev, ctx_->interface) == LIBUSB_ERROR_NO_DEVICE;
}

FtStatus LibFtdiPort::failure(int rc) const {
    if (rc == kFtdiDeviceUnavailable || rc == LIBUSB_ERROR_NO_DEVICE || deviceGone())
        return FtStatus::DeviceNotFound;
    return FtStatus::IoError;
}

#define FTDI_REQUIRE_OPEN()                                                                                  \
    if (!open_) return FtStatus::InvalidHandle

void LibFtdiPort::settleWrite() {
    if (!writing_) return;
    // libftdi frees the transfer control here.
    const int rc = ftdi_transfer_data_done(writing_);
    writing_ = nullptr;
    if (rc < 0) {
        writeStatus_ = failure(rc);
        written_ = 0;
    } else {
        written_ = std::uint32_t(rc);
        writeStatus_ = written_ < writeBytes_.size() ? FtStatus::IoError : FtStatus::Ok;
    }
}

void LibFtdiPort::controlDone(libusb_transfer* transfer) {
    auto* port = static_cast<LibFtdiPort*>(transfer->user_data);
    --port->controlsOut_;
    if (transfer->status != LIBUSB_TRANSFER_COMPLETED) port->controlFailed_ = true;
    // The flags free the buffer and the transfer after this returns.
}

void LibFtdiPort::drainControls() {
    if (!ctx_ || !ctx_->usb_ctx) return;
    const auto until = SteadyClock::now() + std::chrono::milliseconds(100);
    while (controlsOut_ > 0 && SteadyClock::now() < until) {
        timeval tv{0, 10'000};
        libusb_handle_events_timeout_completed(ctx_->usb_ctx, &tv, nullptr);
    }
}

FtStatus LibFtdiPort::QueuePurge(FtPurge mask) {
    FTDI_REQUIRE_OPEN();
    settleWrite();
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    auto* setup = static_cast<unsigned char*>(std::malloc(LIBUSB_CONTROL_SETUP_SIZE));
    if (!transfer || !setup) {
        libusb_free_transfer(transfer);
        std::free(setup);
        return FtStatus::InsufficientResources;
    }
    libusb_fill_control_setup(setup, FTDI_DEVICE_OUT_REQTYPE, SIO_RESET_REQUEST,
                              mask == FtPurge::Rx ? SIO_TCIFLUSH : SIO_TCOFLUSH, std::uint16_t(ctx_->index),
                              0);
    libusb_fill_control_transfer(transfer, ctx_->usb_dev, setup, &LibFtdiPort::controlDone, this,
                                 ctx_->usb_write_timeout);
    transfer->flags = LIBUSB_TRANSFER_FREE_BUFFER | LIBUSB_TRANSFER_FREE_TRANSFER;
    const int rc = libusb_submit_transfer(transfer);
    if (rc != 0) {
        libusb_free_transfer(transfer); // frees the setup buffer too
        return failure(rc);
    }
    ++controlsOut_;
    // What libftdi already holds of the line goes with the chip's buffer.
    if (mask == FtPurge::Rx) {
        ctx_->readbuffer_offset = 0;
        ctx_->readbuffer_remaining = 0;
    }
    return FtStatus::Ok;
}

FtStatus LibFtdiPort::QueueWrite(const std::uint8_t* data, std::uint32_t count) {
    FTDI_REQUIRE_OPEN();
    settleWrite();
    writeStatus_ = FtStatus::Ok;
    written_ = 0;
    // The caller's buffer may change before the chip has taken it: send a copy.
    writeBytes_.assign(data, data + count);
    if (count == 0) return FtStatus::Ok;
    writing_ = ftdi_write_data_submit(ctx_, writeBytes_.data(), int(count));
    if (!writing_) writeStatus_ = failure(-1);
    return writeStatus_;
}

FtStatus LibFtdiPort::FinishWrite(std::uint32_t* written) {
    settleWrite();
    *written = written_;
    written_ = 0;
    const FtStatus status = writeStatus_;
    writeStatus_ = FtStatus::Ok;
    if (controlFailed_) {
        controlFailed_ = false;
        if (status == FtStatus::Ok && deviceGone()) return FtStatus::DeviceNotFound;
    }
    return status;
}

FtStatus LibFtdiPort::ResetDevice() {
    FTDI_REQUIRE_OPEN();
    settleWrite();
    const int rc = ftdi_usb_reset(ctx_);
    return rc == 0 ? FtStatus::Ok : failure(rc);
}

FtStatus LibFtdiPort::Purge(FtPurge mask) {
    FTDI_REQUIRE_OPEN();
    settleWrite();
    const int rc = mask == FtPurge::Rx ? ftdi_tciflush(ctx_) : ftdi_tcoflush(ctx_);
    return rc == 0 ? FtStatus::Ok : failure(rc);
}

FtStatus LibFtdiPort::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    FTDI_REQUIRE_OPEN();
    readTimeoutMs_ = readMs;
    ctx_->usb_read_timeout = int(readMs > 0 ? readMs : 1);
    ctx_->usb_write_timeout = int(writeMs > 0 ? writeMs : 1);
    return FtStatus::Ok;
}

FtStatus LibFtdiPort::SetBaudRate(std::uint32_t baud) {
    FTDI_REQUIRE_OPEN();
    settleWrite();
    // libftdi: -1 for a rate the chip cannot make, -2 and -3 when the request does not reach it.
    const int rc = ftdi_set_baudrate(ctx_, int(baud));
    if (rc == 0) return FtStatus::Ok;
    const FtStatus status = failure(rc);
    return rc == -1 && status != FtStatus::DeviceNotFound ? FtStatus::InvalidBaudRate : status;
}

FtStatus LibFtdiPort::SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                             std::uint8_t parity) {
    FTDI_REQUIRE_OPEN();
    wordLength_ = wordLength;
    stopBits_ = stopBits;
    parity_ = parity;
    return lineProperty(false);
}

FtStatus LibFtdiPort::lineProperty(bool breakOn) {
    settleWrite();
    const ftdi_bits_type bits = wordLength_ == 7 ? BITS_7 : BITS_8;
    const ftdi_stopbits_type stop = stopBits_ == 2 ? STOP_BIT_2 : (stopBits_ == 1 ? STOP_BIT_15 : STOP_BIT_1);
    const ftdi_parity_type parity = ftdi_parity_type(parity_ <= 4 ? parity_ : 0);
    const int rc = ftdi_set_line_property2(ctx_, bits, stop, parity, breakOn ? BREAK_ON : BREAK_OFF);
    return rc == 0 ? FtStatus::Ok : failure(rc);
}

FtStatus LibFtdiPort::SetFlowControl(std::uint16_t flow, std::uint8_t, std::uint8_t) {
    FTDI_REQUIRE_OPEN();
    settleWrite();
    const int mode = flow == 0 ? SIO_DISABLE_FLOW_CTRL : int(flow);
    const int rc = ftdi_setflowctrl(ctx_, mode);
    return rc == 0 ? FtStatus::Ok : failure(rc);
}

FtStatus LibFtdiPort::SetBreakOn() {
    FTDI_REQUIRE_OPEN();
    FtStatus status = lineProperty(true);
    breakStartNs_ = nowNs();
    return status;
}

FtStatus LibFtdiPort::SetBreakOff() {
    FTDI_REQUIRE_OPEN();
    // Hold the break for the E1.20 minimum; a busy wait, as a sleep this short overshoots.
    while (nowNs() - breakStartNs_ < kMinBreakNs) {
    }
    return lineProperty(false);
}

FtStatus LibFtdiPort::Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) {
    *written = 0;
    FTDI_REQUIRE_OPEN();
    int lastRc = 0;
    const FtStatus status = writeAllChunks(
        [this, &lastRc](const std::uint8_t* p, int n) { return lastRc = ftdi_write_data(ctx_, p, n); }, data,
        count, written);
    return status == FtStatus::Ok ? status : failure(lastRc);
}

FtStatus writeAllChunks(const std::function<int(const std::uint8_t*, int)>& chunk, const std::uint8_t* data,
                        std::uint32_t count, std::uint32_t* written) {
    *written = 0;
    while (*written < count) {
        const int rc = chunk(data + *written, int(count - *written));
        if (rc <= 0) return FtStatus::IoError;
        *written += std::uint32_t(rc);
    }
    return FtStatus::Ok;
}

FtStatus LibFtdiPort::Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    FTDI_REQUIRE_OPEN();
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(readTimeoutMs_);
    // libftdi returns whatever the chip has buffered; keep asking until the count or the time-out.
    while (*got < count) {
        const int rc = ftdi_read_data(ctx_, data + *got, int(count - *got));
        if (rc < 0) return failure(rc);
        *got += std::uint32_t(rc);
        if (*got >= count || SteadyClock::now() >= deadline) break;
        if (rc == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return FtStatus::Ok;
}

} // namespace lumivex
