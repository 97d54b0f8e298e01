// Pro widget framing over the FTDI port.
#include "link/ProWidgetLink.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumivex {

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

bool ProWidgetLink::readByte(std::uint8_t& byte) {
    std::uint32_t got = 0;
    port_.Read(&byte, 1, &got);
    return got == 1;
}

int ProWidgetLink::ProReceive(std::uint8_t wantedLabel, std::uint8_t* destination, std::uint32_t capacity) {
    std::uint8_t byte = 0;
    // Hunt for the start delimiter and the wanted label. A label byte of 0x7E is itself taken as
    // a new start delimiter.
    if (!readByte(byte)) return ProReceiveNothing;
    for (;;) {
        while (byte != kProStart) {
            if (!readByte(byte)) return ProReceiveNothing;
        }
        if (!readByte(byte)) return ProReceiveNothing;
        if (byte == wantedLabel) break;
    }

    std::uint8_t lengthLow = 0;
    if (!readByte(lengthLow)) return ProReceiveNothing;
    std::uint8_t lengthHigh = 0;
    std::uint32_t got = 0;
    if (port_.Read(&lengthHigh, 1, &got) != FtStatus::Ok) return ProReceiveNothing;
    if (got != 1) return ProReceiveNothing;
    std::uint32_t length = lengthLow | (std::uint32_t(lengthHigh) << 8);
    if (length > kProMaxData) return ProReceiveTooLong;

    if (wantedLabel == kProLabelReceived) {
        if (length == 0) {
            // No room for a status byte: a message without data.
            ReceivedDmxLength = 0;
        } else {
            if (!readByte(LastStatus)) return ProReceiveNothing;
            --length;
            ReceivedDmxLength = length;
        }
    }

    std::array<std::uint8_t, kProMaxData + 1> work{};
    if (length > 0) {
        got = 0;
        port_.Read(work.data(), length, &got);
        if (got < length) return ProReceiveNothing;
    }
    std::uint8_t end = 0;
    if (!readByte(end) || end != kProEnd) return ProReceiveNothing;
    std::memcpy(destination, work.data(), std::min(length, capacity));
    return ProReceiveOk;
}

LinkReply ProWidgetLink::receiveReply(std::uint8_t* destination, std::uint32_t capacity) {
    LinkReply reply;
    switch (ProReceive(kProLabelReceived, destination, capacity)) {
    case ProReceiveOk:
        reply.status = LinkReply::Status::Received;
        reply.length = ReceivedDmxLength;
        break;
    case ProReceiveTooLong:
        reply.status = LinkReply::Status::TooLong;
        break;
    default:
        reply.status = LinkReply::Status::Failed;
        break;
    }
    return reply;
}

LinkReply ProWidgetLink::rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                     std::uint32_t capacity) {
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    const bool written = ProSend(kProLabelRdm, request, length) == 1;
    // A failed send does not end the exchange: what the widget answers decides.
    clock_.wait(kProResponseWaitMs);
    LinkReply out = receiveReply(reply, capacity);
    out.written = written;
    return out;
}

LinkReply ProWidgetLink::discoveryExchange(const std::uint8_t* request, std::uint32_t length,
                                           std::uint8_t* reply, std::uint32_t capacity) {
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    if (ProSend(kProLabelDiscovery, request, length) != 1) return {};
    LinkReply out = receiveReply(reply, capacity);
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
    return receiveReply(destination, capacity);
}

} // namespace lumivex
