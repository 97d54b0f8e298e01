// Pro widget framing over the FTDI port, and the two ways an exchange waits for its reply.
#include "link/ProWidgetLink.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumivex {
namespace {

// A label-5 message that starts with the DMX null start code is a received DMX packet.
constexpr std::uint8_t kDmxNullStartCode = 0x00;
// The longest answer an exchange takes, status byte dropped: the framing limit of every message
// but received DMX.
constexpr std::uint32_t kProMaxAnswer = kProMaxData - 1;

} // namespace

int ProWidgetLink::ProSend(std::uint8_t label, const std::uint8_t* data, std::uint32_t length) {
    const std::uint8_t header[4] = {kProStart, label, std::uint8_t(length & 0xFF), std::uint8_t(length >> 8)};
    std::uint32_t written = 0;
    port_.Write(header, 4, &written);
    if (written < 4) return 0;
    written = 0;
    port_.Write(data, length, &written);
    if (written < length) return 0;
    const std::uint8_t end = kProEnd;
    written = 0;
    FtStatus status = port_.Write(&end, 1, &written);
    return (written == 1 && status == FtStatus::Ok) ? 1 : 0;
}

bool ProWidgetLink::sendMessage(std::uint8_t label, const std::uint8_t* data, std::uint32_t length) {
    std::vector<std::uint8_t> message{kProStart, label, std::uint8_t(length & 0xFF),
                                      std::uint8_t(length >> 8)};
    message.insert(message.end(), data, data + length);
    message.push_back(kProEnd);
    std::uint32_t written = 0;
    const FtStatus status = port_.Write(message.data(), std::uint32_t(message.size()), &written);
    return status == FtStatus::Ok && written == message.size();
}

void ProWidgetLink::setReadTimeout(std::uint32_t ms) {
    if (ms == readTimeoutMs_) return;
    port_.SetTimeouts(ms, kProWriteTimeoutMs);
    readTimeoutMs_ = ms;
}

FtStatus ProWidgetLink::read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    if (deadline_ != 0) {
        const std::uint64_t now = clock_.tickMicros();
        if (now >= deadline_) return FtStatus::Ok; // the bound has passed: nothing more is read
        const std::uint64_t leftMs = (deadline_ - now + 999) / 1000;
        setReadTimeout(std::uint32_t(std::min<std::uint64_t>(leftMs, kProReadTimeoutMs)));
    }
    const FtStatus status = port_.Read(data, count, got);
    if (status == FtStatus::DeviceNotFound) gone_ = true;
    return status;
}

bool ProWidgetLink::readByte(std::uint8_t& byte) {
    std::uint32_t got = 0;
    read(&byte, 1, &got);
    return got == 1;
}

int ProWidgetLink::receiveMessage(int wantedLabel, std::uint8_t& label, std::uint32_t& length) {
    std::uint8_t byte = 0;
    // Hunt for the start delimiter and the wanted label. A label byte of 0x7E is itself taken as
    // a new start delimiter.
    if (!readByte(byte)) return ProReceiveNothing;
    for (;;) {
        while (byte != kProStart) {
            if (!readByte(byte)) return ProReceiveNothing;
        }
        if (!readByte(byte)) return ProReceiveNothing;
        if (byte == kProStart) continue;
        if (wantedLabel < 0 || byte == wantedLabel) break;
    }
    label = byte;

    std::uint8_t lengthLow = 0;
    if (!readByte(lengthLow)) return ProReceiveNothing;
    std::uint8_t lengthHigh = 0;
    std::uint32_t got = 0;
    if (read(&lengthHigh, 1, &got) != FtStatus::Ok) return ProReceiveNothing;
    if (got != 1) return ProReceiveNothing;
    length = lengthLow | (std::uint32_t(lengthHigh) << 8);
    if (length > (label == kProLabelReceived ? kProMaxReceivedDmx : kProMaxData)) return ProReceiveTooLong;

    if (label == kProLabelReceived) {
        if (length == 0) {
            // No room for a status byte: a message without data.
            ReceivedDmxLength = 0;
        } else {
            if (!readByte(LastStatus)) return ProReceiveNothing;
            --length;
            ReceivedDmxLength = length;
        }
    }

    if (length > 0) {
        got = 0;
        read(work_.data(), length, &got);
        if (got < length) return ProReceiveNothing;
    }
    std::uint8_t end = 0;
    if (!readByte(end) || end != kProEnd) return ProReceiveNothing;
    return ProReceiveOk;
}

int ProWidgetLink::ProReceive(std::uint8_t wantedLabel, std::uint8_t* destination, std::uint32_t capacity) {
    std::uint8_t label = 0;
    std::uint32_t length = 0;
    const int result = receiveMessage(wantedLabel, label, length);
    if (result == ProReceiveOk) std::memcpy(destination, work_.data(), std::min(length, capacity));
    return result;
}

bool ProWidgetLink::holdIfDmx(std::uint8_t label, std::uint32_t length) {
    if (label != kProLabelReceived || length == 0 || work_[0] != kDmxNullStartCode) return false;
    std::memcpy(heldDmx_.data(), work_.data(), length);
    heldDmxLength_ = length;
    heldDmxValid_ = true;
    return true;
}

LinkReply ProWidgetLink::receiveAnswer(std::uint8_t* destination, std::uint32_t capacity) {
    // A widget in receive mode passes on every DMX packet of the line; they may come before the
    // answer. Each read waits at most the read time-out, so the bound is passed by one at most.
    const std::uint64_t until = clock_.tickMicros() + std::uint64_t(kProResponseWaitMs) * 1000;
    LinkReply reply;
    for (;;) {
        std::uint8_t label = 0;
        std::uint32_t length = 0;
        const int result = receiveMessage(kProLabelReceived, label, length);
        if (result == ProReceiveOk && holdIfDmx(label, length)) {
            if (clock_.tickMicros() >= until) break; // Failed: only DMX came
            continue;
        }
        if (result == ProReceiveOk && length > kProMaxAnswer) {
            reply.status = LinkReply::Status::TooLong;
        } else if (result == ProReceiveOk) {
            std::memcpy(destination, work_.data(), std::min(length, capacity));
            reply.status = LinkReply::Status::Received;
            reply.length = length;
        } else if (result == ProReceiveTooLong) {
            reply.status = LinkReply::Status::TooLong;
        }
        break;
    }
    return reply;
}

LinkReply ProWidgetLink::fastExchange(std::uint8_t label, const std::uint8_t* request, std::uint32_t length,
                                      std::uint8_t* reply, std::uint32_t capacity,
                                      const ReplyFilter& accept) {
    // The purges ride in the USB round trip of the request's write: queued, they cost no call of
    // their own, and the chip still takes them before the request.
    port_.QueuePurge(FtPurge::Rx);
    port_.QueuePurge(FtPurge::Tx);
    LinkReply out;
    out.written = sendMessage(label, request, length);
    // A discovery request that did not leave gets no answer; an RDM request goes on to the read
    // (what the widget answers decides), as with the fixed waits.
    if (!out.written && label == kProLabelDiscovery) return out;

    gone_ = false;
    const std::uint64_t sent = clock_.tickMicros();
    const std::uint64_t earliestNoData = sent + linePacketMicros(length) + kResponderTurnaroundMaxMicros;
    deadline_ = sent + std::uint64_t(kProResponseWaitMs) * 1000;
    for (;;) {
        std::uint8_t got = 0;
        std::uint32_t n = 0;
        const std::uint64_t before = clock_.tickMicros();
        const int result = receiveMessage(-1, got, n);
        if (result == ProReceiveTooLong) {
            out.status = LinkReply::Status::TooLong;
            break;
        }
        if (result != ProReceiveOk) {
            // A read time-out or a broken message: wait on for the reply until the bound. A port
            // that gives up without any time passing, or whose device has gone, has nothing more
            // to give.
            if (clock_.tickMicros() >= deadline_ || clock_.tickMicros() == before || gone_) break;
            continue;
        }
        if (got == kProLabelNoData) {
            if (clock_.tickMicros() >= earliestNoData) break; // the line stayed quiet: Failed
            continue;
        }
        if (got != kProLabelReceived) continue;
        if (holdIfDmx(got, n)) continue; // received DMX: for the receive side
        if (n > kProMaxAnswer) {
            out.status = LinkReply::Status::TooLong;
            break;
        }
        if (accept && !accept(work_.data(), n)) {
            ++out.skipped;
            continue;
        }
        std::memcpy(reply, work_.data(), std::min(n, capacity));
        out.status = LinkReply::Status::Received;
        out.length = n;
        break;
    }
    deadline_ = 0;
    setReadTimeout(kProReadTimeoutMs);
    return out;
}

LinkReply ProWidgetLink::rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                     std::uint32_t capacity, const ReplyFilter& accept) {
    if (timing_.fast()) return fastExchange(kProLabelRdm, request, length, reply, capacity, accept);
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    const bool written = ProSend(kProLabelRdm, request, length) == 1;
    // A failed send does not end the exchange: what the widget answers decides.
    clock_.wait(kProResponseWaitMs);
    LinkReply out = receiveAnswer(reply, capacity);
    out.written = written;
    return out;
}

LinkReply ProWidgetLink::discoveryExchange(const std::uint8_t* request, std::uint32_t length,
                                           std::uint8_t* reply, std::uint32_t capacity) {
    if (timing_.fast()) return fastExchange(kProLabelDiscovery, request, length, reply, capacity, {});
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    if (ProSend(kProLabelDiscovery, request, length) != 1) return {};
    LinkReply out = receiveAnswer(reply, capacity);
    out.written = true;
    return out;
}

bool ProWidgetLink::sendDmx(const std::uint8_t* frame, std::uint32_t length) {
    return ProSend(kProLabelDmxOut, frame, length) == 1;
}

bool ProWidgetLink::startDmxReceive() {
    const std::uint8_t onEveryPacket = 0;
    return ProSend(kProLabelRxOnChange, &onEveryPacket, 1) == 1;
}

LinkReply ProWidgetLink::receiveDmx(std::uint8_t* destination, std::uint32_t capacity) {
    LinkReply reply;
    if (heldDmxValid_) {
        heldDmxValid_ = false;
        std::memcpy(destination, heldDmx_.data(), std::min(heldDmxLength_, capacity));
        reply.status = LinkReply::Status::Received;
        reply.length = heldDmxLength_;
        return reply;
    }
    std::uint8_t label = 0;
    std::uint32_t length = 0;
    switch (receiveMessage(kProLabelReceived, label, length)) {
    case ProReceiveOk:
        std::memcpy(destination, work_.data(), std::min(length, capacity));
        reply.status = LinkReply::Status::Received;
        reply.length = length;
        break;
    case ProReceiveTooLong:
        reply.status = LinkReply::Status::TooLong;
        reply.length = length;
        break;
    default:
        break;
    }
    return reply;
}

} // namespace lumivex
