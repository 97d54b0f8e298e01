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
// The longest RDM reply: header, 231 bytes of data, checksum.
constexpr std::uint32_t kLongestReply = kRdmHeader + 231 + kRdmChecksum;
// A discovery answer with room for stray bytes, as the RDM engine reads it.
constexpr std::uint32_t kLongestDiscoveryAnswer = 40;
// After a DISC_UNIQUE_BRANCH the line belongs to the answers for this long from the request's end
// (E1.20): no break, for a frame or the next request, before then, whether an answer came or not
// (a late answer, or a collision of many, may still be on the line).
constexpr std::uint64_t kBranchQuietMicros = 5800;
// Until a break has been timed, a USB round trip is taken as this long (a slow bus).
constexpr std::uint64_t kAssumedTripMicros = 2000;
// What the frame's own time stamp may be off by: it is taken on the host, the frame starts at the
// chip about half a round trip later (or earlier, after a synchronous write).
constexpr std::uint64_t kFrameStampMarginMicros = 2000;

// Marks the link busy for the lifetime of the object.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
    bool was_;
};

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
    const std::uint64_t free = std::max(lineFreeMicros_, branchQuietUntil_);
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
    branchQuietUntil_ = lineFreeMicros_ + kBranchQuietMicros;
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
    keepDmxBefore(exchangeBoundMicros(length, false));
    BusyScope busy(busy_);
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
    keepDmxBefore(exchangeBoundMicros(length, true));
    BusyScope busy(busy_);
    return branchExchange(request, length, reply, capacity);
}

LinkReply DirectLink::branchExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                     std::uint32_t capacity) {
    if (timing_.fast()) return fastDiscovery(request, length, reply, capacity);
    awaitLineFree();
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    if (SendPacket(request, length) != FtStatus::Ok) return {};
    branchQuietUntil_ = lineFreeMicros_ + kBranchQuietMicros;
    LinkReply out;
    out.written = true;
    std::uint32_t got = 0;
    out.status = receiveWithin(reply, capacity, &got, kDirectTimeoutMs) == FtStatus::Ok
                     ? LinkReply::Status::Received
                     : LinkReply::Status::Failed;
    out.length = got;
    return out;
}

bool DirectLink::putFrame(const std::uint8_t* frame, std::uint32_t length) {
    BusyScope busy(busy_);
    const std::uint64_t now = clock_.tickMicros();
    if (now < branchQuietUntil_) clock_.waitMicros(branchQuietUntil_ - now);
    // The frame's age counts from here: a little before it reaches the line, so that the gaps
    // come out shorter than the share allows rather than longer.
    lastFrameMicros_ = clock_.tickMicros();
    bool ok = false;
    if (!timing_.fast()) {
        ok = SendPacket(frame, length) == FtStatus::Ok;
    } else {
        const bool before = settleWrite() == FtStatus::Ok;
        ok = queuePacket(frame, length, false) && before;
    }
    return ok;
}

bool DirectLink::sendDmx(const std::uint8_t* frame, std::uint32_t length) {
    frameLength_ = std::min<std::uint32_t>(length, std::uint32_t(frame_.size()));
    std::copy(frame, frame + frameLength_, frame_.begin());
    dmxRunning_ = putFrame(frame, length);
    return dmxRunning_;
}

void DirectLink::repeatFrame() {
    ++keptFrames_;
    if (!putFrame(frame_.data(), frameLength_)) dmxRunning_ = false;
}

std::uint64_t DirectLink::exchangeBoundMicros(std::uint32_t length, bool discovery) const {
    const std::uint64_t trip = std::max(tripMicros_, kAssumedTripMicros);
    // Break on, break off and the request's way to the chip, then the request on the line.
    const std::uint64_t out = 3 * trip + linePacketMicros(length);
    if (!timing_.fast()) {
        // The lead byte's read, then the one that ends at the read time-out (discovery: one read).
        return out + (discovery ? 1 : 2) * std::uint64_t(kDirectTimeoutMs) * 1000 + trip;
    }
    const std::uint32_t answer = discovery ? kLongestDiscoveryAnswer : kLongestReply;
    return out + std::uint64_t(timing_.directNoReplyMs) * 1000 + kLineSlotMicros * answer + 2 * trip;
}

std::uint64_t DirectLink::frameSpanMicros() const {
    const std::uint64_t trip = std::max(tripMicros_, kAssumedTripMicros);
    return 3 * trip + linePacketMicros(frameLength_) + kFrameStampMarginMicros;
}

void DirectLink::keepDmxBefore(std::uint64_t exchangeMicros) {
    if (busy_ || !dmxKeptAlive()) return;
    const std::uint64_t goal =
        std::uint64_t(timing_.dmxShare == DmxShare::High ? kDmxGapHighMs : kDmxGapLowMs) * 1000;
    const std::uint64_t age = clock_.tickMicros() - lastFrameMicros_;
    if (age + exchangeMicros + kFrameStampMarginMicros < goal) return;
    repeatFrame();
}

bool DirectLink::waitBetweenExchanges(std::uint64_t us) {
    if (busy_ || !dmxKeptAlive()) return false;
    const std::uint64_t end = clock_.tickMicros() + us;
    // However the clock counts, the wait carries no more frames than its length holds.
    std::uint64_t frames = us / (std::uint64_t(kDmxRepeatMs) * 1000) + 1;
    for (;;) {
        const std::uint64_t now = clock_.tickMicros();
        if (now >= end) break;
        if (frames-- == 0) {
            clock_.waitMicros(end - now);
            break;
        }
        const std::uint64_t at = std::max(now, lastFrameMicros_ + std::uint64_t(kDmxRepeatMs) * 1000);
        // A frame that would still be on the line when the wait ends would hold up the exchange
        // after it: the rest of the wait stays quiet.
        if (!dmxRunning_ || at + frameSpanMicros() > end) {
            clock_.waitMicros(end - now);
            break;
        }
        if (at > now) clock_.waitMicros(at - now);
        repeatFrame();
    }
    return true;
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
