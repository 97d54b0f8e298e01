// Simulated FTDI device: Pro widget framing, bare line packets, virtual timing and faults.
#include "sim/SimDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "link/ProWidgetLink.h"

namespace lumivex::sim {
void SimDevice::waitUntil(double micros) {
    const double now = double(clock_.tickMicros());
    if (micros > now) clock_.waitMicros(std::uint64_t(std::llround(micros - now)));
}

double SimDevice::reachAt(double start) {
    lastReach_ = std::max(start + usbRequestMicros / 2, lastReach_);
    return lastReach_;
}

double SimDevice::usbRequest(std::size_t bytes, bool control) {
    if (control) waitUntil(writeDone_);
    const double start = double(clock_.tickMicros());
    const double reach = reachAt(start);
    const double done = std::max(start + usbRequestMicros + double(bytes) * usbByteMicros, ridesUntil_);
    usbMicros += done - start;
    waitUntil(done);
    return reach;
}

double SimDevice::queueRequest(std::size_t bytes, bool write) {
    const double start = double(clock_.tickMicros());
    const double reach = reachAt(start);
    const double done = start + usbRequestMicros + double(bytes) * usbByteMicros;
    if (write)
        writeDone_ = std::max(writeDone_, done);
    else
        ridesUntil_ = std::max(ridesUntil_, done);
    return reach;
}

std::uint64_t SimDevice::hostMicros(double chipMicros) const {
    const double flush =
        latencyMicros > 0 ? std::ceil(chipMicros / latencyMicros) * latencyMicros : chipMicros;
    return std::uint64_t(std::llround(flush + usbInMicros));
}
FtStatus SimDevice::Open(int deviceIndex) {
    recordCall("Open " + std::to_string(deviceIndex));
    if (kind_ == DeviceKind::None || vanished || deviceIndex != 0) return FtStatus::DeviceNotFound;
    open_ = true;
    deadHandle_ = false;
    return FtStatus::Ok;
}

FtStatus SimDevice::Close() {
    recordCall("Close");
    if (!open_) return FtStatus::InvalidHandle;
    open_ = false;
    deadHandle_ = false;
    return FtStatus::Ok;
}

void SimDevice::unplug() {
    vanished = true;
    deadHandle_ = open_;
}

void SimDevice::plugIn() {
    vanished = false;
    rx_.clear();
    hostStream_.clear();
    receiveMode = false;
    inBreak_ = false;
    packetStarted_ = false;
    queuedStatus_ = FtStatus::Ok;
    queuedWritten_ = 0;
}

#define SIM_REQUIRE_OPEN()                                                                                   \
    if (!open_) return FtStatus::InvalidHandle;                                                              \
    if (vanished || deadHandle_) return FtStatus::DeviceNotFound

FtStatus SimDevice::ResetDevice() {
    recordCall("ResetDevice");
    SIM_REQUIRE_OPEN();
    usbRequest(0);
    return FtStatus::Ok;
}

FtStatus SimDevice::Purge(FtPurge mask) {
    recordCall("Purge " + std::to_string(unsigned(mask)));
    SIM_REQUIRE_OPEN();
    purgeAt(mask, usbRequest(0));
    return FtStatus::Ok;
}

FtStatus SimDevice::QueuePurge(FtPurge mask) {
    recordCall("QueuePurge " + std::to_string(unsigned(mask)));
    SIM_REQUIRE_OPEN();
    waitUntil(writeDone_); // a control request goes out behind a queued write
    purgeAt(mask, queueRequest(0, false));
    return FtStatus::Ok;
}

void SimDevice::purgeAt(FtPurge mask, double chipMicros) {
    if (mask == FtPurge::Rx) {
        // Bytes still on their way arrive after the purge, as on real hardware.
        feedUntil(clock_.tickMicros());
        const auto at = std::uint64_t(std::llround(chipMicros));
        std::erase_if(rx_, [at](const Pending& p) { return p.at <= at; });
    } else {
        hostStream_.clear();
    }
}

FtStatus SimDevice::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    recordCall("SetTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    // Only stored, as the port stores it: no USB request that could fail.
    if (!open_) return FtStatus::InvalidHandle;
    readTimeoutMs_ = readMs;
    return FtStatus::Ok;
}

FtStatus SimDevice::SetBaudRate(std::uint32_t baud) {
    recordCall("SetBaudRate " + std::to_string(baud));
    SIM_REQUIRE_OPEN();
    usbRequest(0);
    return FtStatus::Ok;
}

FtStatus SimDevice::SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                           std::uint8_t parity) {
    recordCall("SetDataCharacteristics " + std::to_string(wordLength) + " " + std::to_string(stopBits) + " " +
               std::to_string(parity));
    SIM_REQUIRE_OPEN();
    usbRequest(0);
    return FtStatus::Ok;
}

FtStatus SimDevice::SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) {
    recordCall("SetFlowControl " + std::to_string(flow) + " " + std::to_string(xon) + " " +
               std::to_string(xoff));
    SIM_REQUIRE_OPEN();
    usbRequest(0);
    return FtStatus::Ok;
}

FtStatus SimDevice::SetBreakOn() {
    SIM_REQUIRE_OPEN();
    const double reach = usbRequest(0);
    if (!inBreak_) {
        // A packet still going out of the chip is cut off by the break.
        if (reach < lineFreeAt_) ++packetsCut;
        breakOnAt_ = reach;
    }
    breakSetReturned_ = double(clock_.tickMicros());
    inBreak_ = true;
    return FtStatus::Ok;
}

FtStatus SimDevice::SetBreakOff() {
    SIM_REQUIRE_OPEN();
    if (inBreak_) waitUntil(breakSetReturned_ + breakHoldMicros);
    const double reach = usbRequest(0);
    if (inBreak_) {
        packetStarted_ = true;
        breakOffAt_ = reach;
        recordEvent(LineEvent::Kind::Break, breakOnAt_, reach);
    }
    inBreak_ = false;
    return FtStatus::Ok;
}

FtStatus SimDevice::Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) {
    *written = 0;
    SIM_REQUIRE_OPEN();
    const FtStatus status = take(data, count, written, false);
    if (unplugAfterWrites > 0 && --unplugAfterWrites == 0) unplug();
    return status;
}

FtStatus SimDevice::QueueWrite(const std::uint8_t* data, std::uint32_t count) {
    queuedWritten_ = 0;
    queuedStatus_ = FtStatus::Ok;
    if (!open_) return queuedStatus_ = FtStatus::InvalidHandle;
    if (vanished || deadHandle_) return queuedStatus_ = FtStatus::DeviceNotFound;
    queuedStatus_ = take(data, count, &queuedWritten_, true);
    if (unplugAfterWrites > 0 && --unplugAfterWrites == 0) unplug();
    return queuedStatus_;
}

FtStatus SimDevice::FinishWrite(std::uint32_t* written) {
    waitUntil(writeDone_);
    *written = std::exchange(queuedWritten_, 0);
    return std::exchange(queuedStatus_, FtStatus::Ok);
}

FtStatus SimDevice::take(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written, bool queued) {
    const std::uint32_t accepted =
        count > std::uint32_t(std::max(writeShortBy, 0)) ? count - std::uint32_t(writeShortBy) : 0;
    *written = accepted;
    const double reach = queued ? queueRequest(accepted, true) : usbRequest(accepted, false);
    if (kind_ == DeviceKind::BareLine) {
        if (!packetStarted_) return FtStatus::Ok; // bytes without a break are not a packet
        packetStarted_ = false;
        // The chip sends the first byte as soon as it has it: the line is slower than USB.
        const double start = std::max(reach, lineFreeAt_);
        const double mark = start - breakOffAt_, held = breakOffAt_ - breakOnAt_;
        BreakFigures& b = breakFigures;
        b.breakMin = b.packets == 0 ? held : std::min(b.breakMin, held);
        b.markMin = b.packets == 0 ? mark : std::min(b.markMin, mark);
        b.breakMax = std::max(b.breakMax, held);
        b.markMax = std::max(b.markMax, mark);
        b.breakSum += held;
        b.markSum += mark;
        ++b.packets;
        recordEvent(LineEvent::Kind::Mark, breakOffAt_, start);
        Bytes packet(data, data + accepted);
        recordPacket(packet);
        if (!packet.empty() && packet[0] == 0x00)
            dmxCapture.record(std::uint64_t(std::llround(start)), packet);
        lineAnswer(packet, start);
        return FtStatus::Ok;
    }
    hostStream_.insert(hostStream_.end(), data, data + accepted);
    // Frame complete messages: 0x7E label lenLo lenHi data 0xE7.
    for (;;) {
        auto start = std::find(hostStream_.begin(), hostStream_.end(), kProStart);
        hostStream_.erase(hostStream_.begin(), start);
        if (hostStream_.size() < 4) break;
        const std::size_t length = hostStream_[2] | (std::size_t(hostStream_[3]) << 8);
        if (hostStream_.size() < length + 5) break;
        const std::uint8_t label = hostStream_[1];
        const bool ended = hostStream_[4 + length] == kProEnd;
        Bytes body(hostStream_.begin() + 4, hostStream_.begin() + 4 + std::ptrdiff_t(length));
        hostStream_.erase(hostStream_.begin(), hostStream_.begin() + std::ptrdiff_t(length) + 5);
        if (ended) proMessage(label, body, reach + double(accepted) * usbByteMicros);
    }
    return FtStatus::Ok;
}

std::size_t SimDevice::available() const {
    const std::uint64_t now = clock_.tickMicros();
    std::size_t n = 0;
    for (const Pending& p : rx_) {
        if (p.at > now) break;
        ++n;
    }
    return n;
}

FtStatus SimDevice::Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    SIM_REQUIRE_OPEN();
    const std::uint64_t deadline = clock_.tickMicros() + std::uint64_t(readTimeoutMs_) * 1000;
    feedUntil(clock_.tickMicros());
    while (available() < count) {
        // Block until the count has arrived or the time-out has passed; received DMX that the
        // widget passes on meanwhile comes in at its own times.
        const std::uint64_t now = clock_.tickMicros();
        if (now >= deadline) break;
        std::uint64_t until = deadline;
        if (rx_.size() >= count && rx_[count - 1].at <= deadline) until = rx_[count - 1].at;
        if (inputFeed && receiveMode) until = std::min(until, std::max(inputFeed->nextMicros(), now + 1));
        clock_.waitMicros(until - now);
        feedUntil(clock_.tickMicros());
    }
    const std::size_t n = std::min<std::size_t>(available(), count);
    for (std::size_t i = 0; i < n; ++i) {
        data[i] = rx_.front().byte;
        rx_.pop_front();
    }
    *got = std::uint32_t(n);
    return FtStatus::Ok;
}

void SimDevice::feedUntil(std::uint64_t now) {
    if (!inputFeed || kind_ != DeviceKind::ProWidget) return;
    inputFeed->runUntil(now, receiveMode, [this](const Bytes& message, std::uint64_t at) {
        for (std::uint8_t b : message)
            queue(b, at);
    });
}

void SimDevice::queue(std::uint8_t byte, std::uint64_t at) {
    // Bytes keep their order: nothing overtakes what is already queued.
    if (!rx_.empty()) at = std::max(at, rx_.back().at);
    rx_.push_back({at, byte});
}

void SimDevice::deliver(const Bytes& bytes, double chipMicros, double perByteMicros) {
    Bytes out = garbageBeforeAnswer;
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (truncateAnswerTo >= 0 && out.size() > std::size_t(truncateAnswerTo))
        out.resize(std::size_t(truncateAnswerTo));
    const std::size_t pieces = std::size_t(std::max(answerPieces, 1));
    const std::size_t pieceSize = std::max<std::size_t>((out.size() + pieces - 1) / pieces, 1);
    const std::uint64_t delay = std::uint64_t(std::max(answerDelayMs, 0)) * 1000;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint64_t gap = std::uint64_t(std::llround(double(i / pieceSize) * pieceGapMicros));
        queue(out[i], hostMicros(chipMicros + double(i) * perByteMicros) + delay + gap);
    }
}

void SimDevice::inject(const Bytes& bytes, int delayMs) {
    injectMicros(bytes, std::uint64_t(std::max(delayMs, 0)) * 1000);
}

void SimDevice::injectMicros(const Bytes& bytes, std::uint64_t delayMicros) {
    const std::uint64_t at = clock_.tickMicros() + delayMicros;
    for (std::uint8_t b : bytes)
        queue(b, at);
}

void SimDevice::injectDmx(const Bytes& frame, int delayMs) {
    Bytes body{0x00};
    body.insert(body.end(), frame.begin(), frame.end());
    const std::size_t length = body.size();
    Bytes msg{kProStart, kProLabelReceived, std::uint8_t(length), std::uint8_t(length >> 8)};
    msg.insert(msg.end(), body.begin(), body.end());
    msg.push_back(kProEnd);
    inject(msg, delayMs);
}

void SimDevice::sendProMessage(std::uint8_t label, const Bytes& data, double chipMicros) {
    Bytes msg{kProStart, label, std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
    msg.insert(msg.end(), data.begin(), data.end());
    msg.push_back(kProEnd);
    // The widget's processor fills its USB chip far faster than the line: all bytes at once.
    deliver(msg, chipMicros, 0.0);
}

void SimDevice::proMessage(std::uint8_t label, const Bytes& data, double chipMicros) {
    // The widget acts once the whole message is in its chip.
    const double now = chipMicros;
    switch (label) {
    case kProLabelParameters:
        sendProMessage(label, widgetParameters,
                       now + widgetTurnaroundMicros + double(parametersDelayMs) * 1000.0);
        break;
    case kProLabelSerial:
        sendProMessage(label, widgetSerial, now + widgetTurnaroundMicros);
        break;
    case kProLabelRdm:
    case kProLabelDiscovery: {
        recordPacket(data);
        const bool branch = isBranchRequest(data);
        Bytes answer = line.carry(data);
        // The widget passes on every packet it hears while it listens: answers held back from
        // the request before come first.
        double t = now + widgetTurnaroundMicros + kBreakMicros + double(data.size()) * kSlotMicros;
        for (const Bytes& late : line.takeLateAnswers()) {
            t += line.turnaroundMicros + kBreakMicros + double(late.size()) * kSlotMicros;
            Bytes body{0x00}; // status byte
            body.insert(body.end(), late.begin(), late.end());
            sendProMessage(kProLabelReceived, body, t + widgetTurnaroundMicros);
        }
        if (answer.empty()) {
            if (sendsNoData)
                sendProMessage(kProLabelNoData, {},
                               t + (branch ? kQuietBranchMicros : kQuietRequestMicros) +
                                   widgetTurnaroundMicros);
            break;
        }
        // An answer that starts after the response window comes behind the widget's "nothing
        // came back".
        const double quiet = branch ? kQuietBranchMicros : kQuietRequestMicros;
        if (sendsNoData && line.answerTurnaroundMicros > quiet)
            sendProMessage(kProLabelNoData, {}, t + quiet + widgetTurnaroundMicros);
        t +=
            line.answerTurnaroundMicros + (branch ? 0.0 : kBreakMicros) + double(answer.size()) * kSlotMicros;
        Bytes body{0x00}; // status byte
        body.insert(body.end(), answer.begin(), answer.end());
        sendProMessage(kProLabelReceived, body, t + widgetTurnaroundMicros);
        // Its own USB transfer, one latency period on.
        if (branch && noDataAfterDiscoveryAnswer)
            sendProMessage(kProLabelNoData, {}, t + widgetTurnaroundMicros + latencyMicros);
        break;
    }
    case kProLabelDmxOut: {
        recordPacket(data);
        if (!data.empty() && data[0] == 0x00) dmxCapture.record(std::uint64_t(std::llround(now)), data);
        line.carry(data);
        break;
    }
    case kProLabelRxOnChange:
        receiveMode = true;
        break;
    default:
        break;
    }
}

void SimDevice::lineAnswer(const Bytes& packet, double startMicros) {
    const bool branch = isBranchRequest(packet);
    Bytes answer = line.carry(packet);
    // The break was made before the write; the chip sends the packet once it has it.
    double t = startMicros + double(packet.size()) * kSlotMicros;
    lineFreeAt_ = t;
    recordEvent(LineEvent::Kind::Packet, startMicros, t);
    auto send = [&](const Bytes& bytes, bool withBreak, double turnaround) {
        const double start = t + turnaround;
        recordEvent(LineEvent::Kind::Answer, start,
                    start + (withBreak ? kBreakMicros : 0.0) + double(bytes.size()) * kSlotMicros);
        if (withBreak) {
            // An RDM response starts with a break, which the UART reads as one zero byte once the
            // line rises again.
            Bytes out{0x00};
            out.insert(out.end(), bytes.begin(), bytes.end());
            deliver(out, start + kBreakMicros, kSlotMicros);
            t = start + kBreakMicros + double(bytes.size()) * kSlotMicros;
        } else {
            deliver(bytes, start + kSlotMicros, kSlotMicros);
            t = start + double(bytes.size()) * kSlotMicros;
        }
    };
    for (const Bytes& late : line.takeLateAnswers())
        send(late, true, line.turnaroundMicros);
    if (!answer.empty()) send(answer, !branch, line.answerTurnaroundMicros);
}

} // namespace lumivex::sim
