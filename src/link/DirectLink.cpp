// Line set-up and packet sending for a directly driven interface.
#include "link/DirectLink.h"

#include "link/ProWidgetLink.h"

namespace lumivex {

void DirectLink::SetUp() {
    port_.SetBaudRate(kDmxBaud);
    port_.SetDataCharacteristics(kFtBits8, kFtStopBits2, kFtParityNone);
    port_.SetFlowControl(kFtFlowNone, 0, 0);
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    port_.SetTimeouts(kDirectTimeoutMs, kDirectTimeoutMs);
}

FtStatus DirectLink::SendPacket(const std::uint8_t* data, std::uint32_t count) {
    port_.SetBreakOn();
    port_.SetBreakOff();
    std::uint32_t written = 0;
    const FtStatus status = port_.Write(data, count, &written);
    // A write that left part of the packet behind put a broken packet on the line.
    if (status == FtStatus::Ok && written < count) return FtStatus::IoError;
    return status;
}

FtStatus DirectLink::Receive(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    return port_.Read(data, count, got);
}

LinkReply DirectLink::rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                  std::uint32_t capacity) {
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    LinkReply out;
    out.written = SendPacket(request, length) == FtStatus::Ok;
    // The line delivers one byte ahead of the response (the end of our own break): drop it.
    std::uint8_t lead = 0;
    std::uint32_t got = 0;
    Receive(&lead, 1, &got);
    got = 0;
    out.status = Receive(reply, capacity, &got) == FtStatus::Ok ? LinkReply::Status::Received
                                                                : LinkReply::Status::Failed;
    out.length = got;
    return out;
}

LinkReply DirectLink::discoveryExchange(const std::uint8_t* request, std::uint32_t length,
                                        std::uint8_t* reply, std::uint32_t capacity) {
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    if (SendPacket(request, length) != FtStatus::Ok) return {};
    LinkReply out;
    out.written = true;
    std::uint32_t got = 0;
    out.status = Receive(reply, capacity, &got) == FtStatus::Ok ? LinkReply::Status::Received
                                                                : LinkReply::Status::Failed;
    out.length = got;
    return out;
}

bool DirectLink::sendDmx(const std::uint8_t* frame, std::uint32_t length) {
    return SendPacket(frame, length) == FtStatus::Ok;
}

std::unique_ptr<Link> makeLink(LinkKindValue kind, FtdiPort& port, Clock& clock) {
    switch (kind) {
    case LinkTapline:
        return std::make_unique<DirectLink>(port);
    case LinkProWidget:
        return std::make_unique<ProWidgetLink>(port, clock);
    default:
        return std::make_unique<NoLink>();
    }
}

} // namespace lumivex
