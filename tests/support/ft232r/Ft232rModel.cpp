// The FT232R model: usbdevfs requests from libusb, FTDI vendor requests, latency-timed bulk reads.
#include "support/ft232r/Ft232rModel.h"

#include <fstream>
#include <iterator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#ifndef LUMIVEX_FT232R_DESCRIPTION
#error "LUMIVEX_FT232R_DESCRIPTION names the device description file"
#endif

namespace lumivex::test::ft232r {
namespace {

constexpr const char* kDeviceNode = "/dev/bus/usb/001/002";
constexpr std::uint8_t kEndpointIn = 0x81;
constexpr std::uint8_t kEndpointOut = 0x02;
constexpr int kPacketSize = 64;
constexpr int kStatusBytes = 2;
// Modem status as an idle FT232R reports it: bit 0 of the first byte is always set; the second
// byte says the transmitter holding register and the transmitter are empty.
constexpr std::uint8_t kModemStatus[kStatusBytes] = {0x01, 0x60};
constexpr std::uint16_t kBreakBit = 1u << 14;
constexpr std::uint8_t kRequestTypeIn = 0x80;
constexpr std::size_t kSetupBytes = 8;
// What the kernel reports libusb may use: zero-length packets, bulk continuation, no size limit.
// What the kernel reports libusb may use: zero-length packets, bulk continuation, no size limit,
// and reaping of the URBs given back at a disconnect.
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

gboolean handleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer model) {
    return static_cast<Ft232rModel*>(model)->onIoctl(client) ? TRUE : FALSE;
}

void complete(UMockdevIoctlClient* client, long result, int error) {
    umockdev_ioctl_client_complete(client, result, error);
}

// The ioctl's argument as a value (the request's third argument itself).
unsigned long argValue(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    unsigned long value = 0;
    std::memcpy(&value, arg->data, std::min<std::size_t>(sizeof value, std::size_t(arg->data_len)));
    return value;
}

} // namespace

ChipClock::ChipClock() : startNs_(steadyNs()) {}

std::uint64_t ChipClock::tickMicros() {
    return std::uint64_t((steadyNs() - startNs_) / 1000);
}

Ft232rModel::Ft232rModel(sim::DeviceKind kind) : device_(clock_, kind) {
    // The serial side never blocks: its reads return what has arrived. USB is the emulated bus's
    // own, and the port holds the break itself.
    device_.latencyMicros = 0;
    device_.usbInMicros = 0;
    device_.usbRequestMicros = 0;
    device_.usbByteMicros = 0;
    device_.breakHoldMicros = 0;
    device_.Open(0);
    device_.SetTimeouts(0, 0);

    testbed_ = umockdev_testbed_new();
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_file(testbed_, LUMIVEX_FT232R_DESCRIPTION, &error)) {
        error_ = std::string("device description: ") + (error ? error->message : "unreadable");
        g_clear_error(&error);
        return;
    }
    handler_ = umockdev_ioctl_base_new();
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(handleIoctl), this);
    if (!umockdev_testbed_attach_ioctl(testbed_, kDeviceNode, handler_, &error)) {
        error_ = std::string("attaching the chip: ") + (error ? error->message : "failed");
        g_clear_error(&error);
        return;
    }
    ok_ = true;
}

bool Ft232rModel::addBystander(const std::string& serial) {
    std::ifstream in(LUMIVEX_FT232R_DESCRIPTION);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The chip's description at the next port and address, with its own texts.
    const std::pair<std::string, std::string> changes[] = {{"usb1/1-1", "usb1/1-2"},
                                                           {"usb/001/002", "usb/001/003"},
                                                           {"DEVNUM=002", "DEVNUM=003"},
                                                           {"MINOR=1", "MINOR=2"},
                                                           {"devnum=2", "devnum=3"},
                                                           {"devpath=1", "devpath=2"},
                                                           {"dev=189:1", "dev=189:2"},
                                                           {"LVX00001", serial},
                                                           {"FT232R USB UART", "USB <-> Serial Cable"}};
    for (const auto& [from, to] : changes) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    GError* error = nullptr;
    if (!testbed_ || !umockdev_testbed_add_from_string(testbed_, text.c_str(), &error)) {
        g_clear_error(&error);
        return false;
    }
    return true;
}

Ft232rModel::~Ft232rModel() {
    if (testbed_ && handler_) umockdev_testbed_detach_ioctl(testbed_, kDeviceNode, nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Urb& u : pending_)
            g_object_unref(u.data);
        for (Urb& u : completed_)
            g_object_unref(u.data);
        pending_.clear();
        completed_.clear();
    }
    if (handler_) {
        g_signal_handlers_disconnect_by_data(handler_, this);
        g_object_unref(handler_);
    }
    if (testbed_) g_object_unref(testbed_);
}

double Ft232rModel::nowMs() {
    return double(clock_.tickMicros()) / 1000.0;
}

void Ft232rModel::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

void Ft232rModel::setWritesStall(bool stall) {
    std::lock_guard<std::mutex> lock(mutex_);
    writesStall_ = stall;
}

void Ft232rModel::unplug() {
    std::lock_guard<std::mutex> lock(mutex_);
    disconnect();
}

void Ft232rModel::disconnect() {
    gone_ = true;
    // The host controller gives back every URB still queued, with "shut down" as their status.
    std::vector<Urb> queued;
    queued.swap(pending_);
    for (Urb& u : queued)
        finish(u, -ESHUTDOWN, 0);
}

void Ft232rModel::unplugAfterWrites(int writes) {
    std::lock_guard<std::mutex> lock(mutex_);
    writesUntilUnplug_ = writes;
}

std::vector<Transfer> Ft232rModel::transfers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::vector<Transfer> Ft232rModel::controlTransfers() const {
    std::vector<Transfer> out;
    for (const Transfer& t : transfers())
        if (t.kind == Transfer::Kind::Control) out.push_back(t);
    return out;
}

std::vector<Transfer> Ft232rModel::bulkWrites() const {
    std::vector<Transfer> out;
    for (const Transfer& t : transfers())
        if (t.kind == Transfer::Kind::BulkOut) out.push_back(t);
    return out;
}

int Ft232rModel::latencyMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latencyMs_;
}

bool Ft232rModel::onIoctl(UMockdevIoctlClient* client) {
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (gone_) {
        // As the kernel does after a disconnect: URBs already given back can still be reaped
        // (USBDEVFS_CAP_REAP_AFTER_DISCONNECT), everything else fails.
        if ((request == USBDEVFS_REAPURBNDELAY || request == USBDEVFS_REAPURB) && !completed_.empty())
            reap(client);
        else
            complete(client, -1, ENODEV);
        return true;
    }
    switch (request) {
    case USBDEVFS_SUBMITURB:
        submit(client);
        return true;
    case USBDEVFS_REAPURBNDELAY:
    case USBDEVFS_REAPURB:
        reap(client);
        return true;
    case USBDEVFS_DISCARDURB:
        discard(client);
        return true;
    case USBDEVFS_GET_CAPABILITIES: {
        GError* error = nullptr;
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                              sizeof(std::uint32_t), &error);
        if (!caps) {
            g_clear_error(&error);
            complete(client, -1, EFAULT);
            return true;
        }
        std::memcpy(caps->data, &kCapabilities, sizeof kCapabilities);
        complete(client, 0, 0);
        g_object_unref(caps);
        return true;
    }
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
        // No kernel driver is bound to the interface, so there is nothing to detach.
        complete(client, -1, ENODATA);
        return true;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESET:
        complete(client, 0, 0);
        return true;
    default:
        complete(client, -1, ENOTTY);
        return true;
    }
}

void Ft232rModel::submit(UMockdevIoctlClient* client) {
    GError* error = nullptr;
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
    if (!data) {
        g_clear_error(&error);
        complete(client, -1, EFAULT);
        return;
    }
    auto* urb = reinterpret_cast<usbdevfs_urb*>(data->data);
    Urb u;
    u.data = data;
    u.hostAddress = data->client_addr;
    u.type = urb->type;
    u.endpoint = urb->endpoint;
    u.length = std::max(urb->buffer_length, 0);
    u.submittedMs = nowMs();
    if (u.length > 0) {
        UMockdevIoctlData* buffer =
            umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), std::size_t(u.length), &error);
        if (!buffer) {
            g_clear_error(&error);
            g_object_unref(data);
            complete(client, -1, EFAULT);
            return;
        }
        u.buffer = buffer->data;
        g_object_unref(buffer); // the URB keeps it as its child
    }
    const bool known =
        (u.type == USBDEVFS_URB_TYPE_CONTROL && u.length >= int(kSetupBytes)) ||
        (u.type == USBDEVFS_URB_TYPE_BULK && (u.endpoint == kEndpointIn || u.endpoint == kEndpointOut));
    if (!known) {
        g_object_unref(data);
        complete(client, -1, EINVAL);
        return;
    }
    if (u.type == USBDEVFS_URB_TYPE_CONTROL)
        control(u);
    else if (u.endpoint == kEndpointOut)
        bulkOut(u);
    else
        pending_.push_back(u);
    complete(client, 0, 0);
}

void Ft232rModel::finish(Urb& urb, int status, int actualLength) {
    auto* raw = reinterpret_cast<usbdevfs_urb*>(urb.data->data);
    raw->status = status;
    raw->actual_length = actualLength;
    completed_.push_back(urb);
}

void Ft232rModel::control(Urb& urb) {
    const std::uint8_t* setup = urb.buffer;
    Transfer t;
    t.ms = nowMs();
    t.kind = Transfer::Kind::Control;
    t.requestType = setup[0];
    t.request = setup[1];
    t.value = std::uint16_t(setup[2] | (setup[3] << 8));
    t.index = std::uint16_t(setup[4] | (setup[5] << 8));
    const int wLength = setup[6] | (setup[7] << 8);
    const int dataLength = std::min(wLength, urb.length - int(kSetupBytes));
    if (t.requestType & kRequestTypeIn) {
        // Nothing the program asks of the chip reads data back; answer zeros.
        std::fill(urb.buffer + kSetupBytes, urb.buffer + kSetupBytes + dataLength, std::uint8_t(0));
    } else {
        t.data.assign(urb.buffer + kSetupBytes, urb.buffer + kSetupBytes + dataLength);
    }
    log_.push_back(t);
    if (!(t.requestType & kRequestTypeIn)) {
        switch (t.request) {
        case kReset:
            if (t.value == 0) device_.ResetDevice();
            if (t.value == 1) device_.Purge(FtPurge::Tx); // host-to-line FIFO
            if (t.value == 2) device_.Purge(FtPurge::Rx); // line-to-host FIFO
            break;
        case kSetData: {
            const bool breakOn = (t.value & kBreakBit) != 0;
            if (breakOn && !breakOn_) device_.SetBreakOn();
            if (!breakOn && breakOn_) device_.SetBreakOff();
            breakOn_ = breakOn;
            break;
        }
        case kSetLatencyTimer:
            latencyMs_ = std::max(t.value & 0xFF, 1);
            break;
        default:
            break;
        }
    }
    finish(urb, 0, dataLength);
}

void Ft232rModel::bulkOut(Urb& urb) {
    if (writesStall_) {
        pending_.push_back(urb);
        return;
    }
    Transfer t;
    t.ms = nowMs();
    t.kind = Transfer::Kind::BulkOut;
    t.data.assign(urb.buffer, urb.buffer + urb.length);
    log_.push_back(t);
    std::uint32_t written = 0;
    device_.Write(urb.buffer, std::uint32_t(urb.length), &written);
    finish(urb, 0, urb.length);
    if (writesUntilUnplug_ > 0 && --writesUntilUnplug_ == 0) disconnect();
}

bool Ft232rModel::bulkIn(Urb& urb) {
    const double now = nowMs();
    if (silent_ || now < lastInMs_ + latencyMs_) return false;
    lastInMs_ = now;
    const int packets = std::max(urb.length / kPacketSize, 1);
    const int room = packets * (kPacketSize - kStatusBytes);
    std::vector<std::uint8_t> data(std::size_t(std::max(room, 0)));
    std::uint32_t got = 0;
    if (room > 0) device_.Read(data.data(), std::uint32_t(room), &got);
    std::vector<std::uint8_t> out;
    std::size_t taken = 0;
    do {
        const std::size_t n = std::min<std::size_t>(got - taken, kPacketSize - kStatusBytes);
        out.insert(out.end(), kModemStatus, kModemStatus + kStatusBytes);
        out.insert(out.end(), data.begin() + std::ptrdiff_t(taken), data.begin() + std::ptrdiff_t(taken + n));
        taken += n;
    } while (taken < got);
    const int actual = std::min(int(out.size()), urb.length);
    std::copy(out.begin(), out.begin() + actual, urb.buffer);
    Transfer t;
    t.ms = now;
    t.kind = Transfer::Kind::BulkIn;
    t.data.assign(out.begin(), out.begin() + actual);
    log_.push_back(t);
    finish(urb, 0, actual);
    return true;
}

void Ft232rModel::advance() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->endpoint == kEndpointIn && bulkIn(*it)) {
            it = pending_.erase(it);
            continue;
        }
        ++it;
    }
}

void Ft232rModel::reap(UMockdevIoctlClient* client) {
    advance();
    if (completed_.empty()) {
        complete(client, -1, EAGAIN);
        return;
    }
    Urb urb = completed_.front();
    completed_.erase(completed_.begin());
    GError* error = nullptr;
    UMockdevIoctlData* slot =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*), &error);
    if (!slot) {
        g_clear_error(&error);
        g_object_unref(urb.data);
        complete(client, -1, EFAULT);
        return;
    }
    umockdev_ioctl_data_set_ptr(slot, 0, urb.data);
    complete(client, 0, 0);
    g_object_unref(slot);
    g_object_unref(urb.data);
}

void Ft232rModel::discard(UMockdevIoctlClient* client) {
    const unsigned long address = argValue(client);
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [address](const Urb& u) { return u.hostAddress == address; });
    if (it == pending_.end()) {
        complete(client, -1, EINVAL);
        return;
    }
    Urb urb = *it;
    pending_.erase(it);
    finish(urb, -ENOENT, 0);
    complete(client, 0, 0);
}

} // namespace lumivex::test::ft232r
