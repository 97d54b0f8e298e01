// Line set-up, packet sending and the two ways of waiting for an answer on a directly driven
// interface.
#include "link/DirectLink.h"

#include <algorithm>
#include <cstring>

#include "link/ProWidgetLink.h"

namespace lumivex {
namespace {

// RDM message layout as far as the link needs it to know where a reply ends.
constexpr std::uint8_t kRdmStartCode = 0xCC;
constexpr std::uint32_t kRdmHeader = 24;  // start code through PDL
constexpr std::uint32_t kRdmLengthAt = 2; // message length
constexpr std::uint32_t kRdmPdlAt = 23;   // parameter data length
constexpr std::uint32_t kRdmChecksum = 2;
// The longest packet a line carries between two breaks: start code and 512 slots.
constexpr std::uint32_t kDrainLimit = 513;
// E1.20: after a DISC_UNIQUE_BRANCH the controller keeps the line quiet for 5.8 ms, whether an
// answer came or not (a late answer, or a collision of many, may still be on the line).
constexpr std::uint64_t kBranchSpacingMicros = 5800;

std::uint32_t ceilMs(std::uint64_t micros) {
    return std::uint32_t(std::max<std::uint64_t>((micros + 999) / 1000, 1));
}

// The chip counts its read time-out in whole milliseconds: the nearest one to a bound, so that a
// wait for a quiet line ends as close to the bound as the chip allows (the no-reply time-out
// keeps a margin for that).
std::uint32_t nearestMs(std::uint64_t micros) {
    return std::uint32_t(std::max<std::uint64_t>((micros + 500) / 1000, 1));
}

} // namespace

void DirectLink::SetUp() {
    port_.SetBaudRate(kDmxBaud);
    port_.SetDataCharacteristics(kFtBits8, kFtStopBits2, kFtParityNone);
    port_.SetFlowControl(kFtFlowNone, 0, 0);
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    port_.SetTimeouts(kDirectTimeoutMs, kDirectTimeoutMs);
    readTimeoutMs_ = kDirectTimeoutMs;
}

void DirectLink::awaitLineFree() {
    settleWrite(); // a control request must not overtake a queued write
    const std::uint64_t now = clock_.tickMicros();
    const std::uint64_t free = std::max(lineFreeMicros_, nextBreakMicros_);
    if (now < free) clock_.waitMicros(free - now);
}

void DirectLink::breakLine(bool purge) {
    awaitLineFree();
    if (purge) {
        port_.QueuePurge(FtPurge::Rx);
        port_.QueuePurge(FtPurge::Tx);
    }
    port_.SetBreakOn();
    const std::uint64_t before = clock_.tickMicros();
    port_.SetBreakOff();
    tripMicros_ = clock_.tickMicros() - before;
}

FtStatus DirectLink::SendPacket(const std::uint8_t* data, std::uint32_t count) {
    breakLine(false);
    std::uint32_t written = 0;
    const FtStatus status = port_.Write(data, count, &written);
    // The chip has the bytes once the write returns and sends them at line speed.
    lineFreeMicros_ = clock_.tickMicros() + kLineSlotMicros * count;
    // A write that left part of the packet behind put a broken packet on the line.
    if (status == FtStatus::Ok && written < count) return FtStatus::IoError;
    return status;
}

bool DirectLink::queuePacket(const std::uint8_t* data, std::uint32_t count, bool purge) {
    breakLine(purge);
    const FtStatus status = port_.QueueWrite(data, count);
    // A queued request reaches the chip halfway through a round trip, as every USB request does,
    // then goes out at line speed. (The next break waits for the write to be finished, so an
    // estimate that comes out early never cuts a packet short.)
    lineFreeMicros_ = clock_.tickMicros() + tripMicros_ / 2 + kLineSlotMicros * count;
    writePending_ = status == FtStatus::Ok;
    pendingCount_ = count;
    return writePending_;
}

FtStatus DirectLink::settleWrite() {
    if (!writePending_) return FtStatus::Ok;
    writePending_ = false;
    std::uint32_t written = 0;
    const FtStatus status = port_.FinishWrite(&written);
    // Now the chip surely has the bytes: the packet is off the line after their line time.
    lineFreeMicros_ = std::min(lineFreeMicros_, clock_.tickMicros() + kLineSlotMicros * pendingCount_);
    if (status == FtStatus::Ok && written < pendingCount_) return FtStatus::IoError;
    return status;
}

FtStatus DirectLink::Receive(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    return port_.Read(data, count, got);
}

FtStatus DirectLink::receiveWithin(std::uint8_t* data, std::uint32_t count, std::uint32_t* got,
                                   std::uint32_t ms) {
    if (ms != readTimeoutMs_) {
        port_.SetTimeouts(ms, kDirectTimeoutMs);
        readTimeoutMs_ = ms;
    }
    return Receive(data, count, got);
}

std::uint32_t DirectLink::continuationMs(std::uint32_t bytes) const {
    return ceilMs(kLineSlotMicros * bytes) + timing_.directNoReplyMs;
}

std::uint64_t DirectLink::answerDeadline() const {
    return lineFreeMicros_ + std::uint64_t(timing_.directNoReplyMs) * 1000;
}

std::uint32_t DirectLink::readRdmReply(std::uint8_t* reply, std::uint32_t capacity, bool& failed) {
    std::uint32_t got = 0;
    failed = receiveWithin(reply, 1, &got, continuationMs(1)) != FtStatus::Ok;
    if (failed || got == 0 || reply[0] != kRdmStartCode) return got;
    std::uint32_t have = 1;
    const std::uint32_t header = std::min(kRdmHeader, capacity);
    failed = receiveWithin(reply + have, header - have, &got, continuationMs(header - have)) != FtStatus::Ok;
    have += got;
    if (failed || have < kRdmHeader) return have;
    // The checksum sits behind the data the PDL counts; the sum covers what the length counts.
    const std::uint32_t stated = std::max<std::uint32_t>(reply[kRdmLengthAt], kRdmHeader + reply[kRdmPdlAt]);
    const std::uint32_t whole = std::min(stated + kRdmChecksum, capacity);
    if (whole > have) {
        failed =
            receiveWithin(reply + have, whole - have, &got, continuationMs(whole - have)) != FtStatus::Ok;
        have += got;
    }
    return have;
}

void DirectLink::drainUntilQuiet() {
    std::uint8_t byte = 0;
    std::uint32_t got = 0;
    for (std::uint32_t i = 0; i < kDrainLimit; ++i) {
        if (receiveWithin(&byte, 1, &got, continuationMs(1)) != FtStatus::Ok || got == 0) return;
    }
}

LinkReply DirectLink::fastRdm(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                              std::uint32_t capacity, const ReplyFilter& accept) {
    LinkReply out;
    out.written = queuePacket(request, length, true);
    out.status = LinkReply::Status::Received;
    const std::uint64_t quietAfter = answerDeadline();
    for (;;) {
        const std::uint64_t now = clock_.tickMicros();
        if (now >= quietAfter) break; // the line stayed quiet: nothing received
        // The line delivers one byte ahead of the response (the end of its break): drop it.
        std::uint8_t lead = 0;
        std::uint32_t got = 0;
        if (receiveWithin(&lead, 1, &got, nearestMs(quietAfter - now)) != FtStatus::Ok) {
            out.status = LinkReply::Status::Failed;
            break;
        }
        if (got == 0) break;
        bool failed = false;
        const std::uint32_t n = readRdmReply(reply, capacity, failed);
        if (failed) {
            out.status = LinkReply::Status::Failed;
            break;
        }
        // Not an RDM message: what follows is noise too. Let it pass, so that the next exchange
        // starts on a quiet line.
        if (n > 0 && reply[0] != kRdmStartCode) drainUntilQuiet();
        if (!accept || accept(reply, n)) {
            out.length = n;
            break;
        }
        ++out.skipped;
        std::memset(reply, 0xFF, capacity);
    }
    if (settleWrite() != FtStatus::Ok) out.written = false;
    return out;
}

LinkReply DirectLink::fastDiscovery(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                    std::uint32_t capacity) {
    if (!queuePacket(request, length, true)) return {};
    nextBreakMicros_ = lineFreeMicros_ + kBranchSpacingMicros;
    LinkReply out;
    out.written = true;
    out.status = LinkReply::Status::Received;
    const std::uint64_t quietAfter = answerDeadline();
    std::uint32_t got = 0;
    const std::uint64_t now = clock_.tickMicros();
    if (capacity == 0 || now >= quietAfter) return out;
    if (receiveWithin(reply, 1, &got, nearestMs(quietAfter - now)) != FtStatus::Ok)
        return {true, LinkReply::Status::Failed};
    std::uint32_t have = got;
    // Preamble bytes one at a time until the separator, or until it can no longer come.
    while (have > 0 && reply[have - 1] != kDiscoverySeparator && have < kDiscoverySeparatorWithin &&
           have < capacity) {
        if (receiveWithin(reply + have, 1, &got, continuationMs(1)) != FtStatus::Ok) {
            return {true, LinkReply::Status::Failed, have};
        }
        if (got == 0) break;
        ++have;
    }
    if (have > 0 && reply[have - 1] == kDiscoverySeparator) {
        const std::uint32_t rest = std::min(kDiscoveryEncodedLength, capacity - have);
        if (receiveWithin(reply + have, rest, &got, continuationMs(rest)) != FtStatus::Ok) {
            return {true, LinkReply::Status::Failed, have + got};
        }
        have += got;
    }
    if (settleWrite() != FtStatus::Ok) return {};
    out.length = have;
    return out;
}

LinkReply DirectLink::rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                  std::uint32_t capacity, const ReplyFilter& accept) {
    if (timing_.fast()) return fastRdm(request, length, reply, capacity, accept);
    awaitLineFree();
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    LinkReply out;
    out.written = SendPacket(request, length) == FtStatus::Ok;
    // The line delivers one byte ahead of the response (the end of our own break): drop it.
    std::uint8_t lead = 0;
    std::uint32_t got = 0;
    receiveWithin(&lead, 1, &got, kDirectTimeoutMs);
    got = 0;
    out.status = Receive(reply, capacity, &got) == FtStatus::Ok ? LinkReply::Status::Received
                                                                : LinkReply::Status::Failed;
    out.length = got;
    return out;
}

LinkReply DirectLink::discoveryExchange(const std::uint8_t* request, std::uint32_t length,
                                        std::uint8_t* reply, std::uint32_t capacity) {
    if (timing_.fast()) return fastDiscovery(request, length, reply, capacity);
    awaitLineFree();
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    if (SendPacket(request, length) != FtStatus::Ok) return {};
    nextBreakMicros_ = lineFreeMicros_ + kBranchSpacingMicros;
    LinkReply out;
    out.written = true;
    std::uint32_t got = 0;
    out.status = receiveWithin(reply, capacity, &got, kDirectTimeoutMs) == FtStatus::Ok
                     ? LinkReply::Status::Received
                     : LinkReply::Status::Failed;
    out.length = got;
    return out;
}

bool DirectLink::sendDmx(const std::uint8_t* frame, std::uint32_t length) {
    if (!timing_.fast()) return SendPacket(frame, length) == FtStatus::Ok;
    const bool before = settleWrite() == FtStatus::Ok;
    return queuePacket(frame, length, false) && before;
}

std::unique_ptr<Link> makeLink(LinkKindValue kind, FtdiPort& port, Clock& clock,
                               const ExchangeTiming& timing) {
    std::unique_ptr<Link> link;
    switch (kind) {
    case LinkTapline:
        link = std::make_unique<DirectLink>(port, clock);
        break;
    case LinkProWidget:
        link = std::make_unique<ProWidgetLink>(port, clock);
        break;
    default:
        link = std::make_unique<NoLink>();
        break;
    }
    link->setTiming(timing);
    return link;
}

} // namespace lumivex
