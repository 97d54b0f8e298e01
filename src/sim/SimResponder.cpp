// Simulated responder: parameter dispatch and discovery behaviour.
#include "sim/SimResponder.h"

#include <algorithm>

#include "rdm/codec/Identity.h"

namespace lumivex::sim {

void SimResponder::addParameter(std::uint16_t pid, Handler get, Handler set, bool listed) {
    params_[pid] = Entry{std::move(get), std::move(set), listed};
}

void SimResponder::addValue(std::uint16_t pid, Bytes value, bool settable,
                            std::function<bool(const Bytes&)> check) {
    values_[pid] = std::move(value);
    Handler get = [pid](SimResponder& r, const Bytes&) { return SimReply::ack(r.values_[pid]); };
    Handler set;
    if (settable) {
        set = [pid, check](SimResponder& r, const Bytes& data) {
            const Bytes& current = r.values_[pid];
            bool ok = check ? check(data) : data.size() == current.size();
            if (!ok) return SimReply::nack(check ? kNackDataOutOfRange : kNackFormatError);
            r.values_[pid] = data;
            return SimReply::ack();
        };
    }
    addParameter(pid, std::move(get), std::move(set));
}

std::vector<std::uint16_t> SimResponder::listedParameters() const {
    std::vector<std::uint16_t> out;
    for (const auto& [pid, entry] : params_) {
        if (entry.listed) out.push_back(pid);
    }
    return out;
}

SimReply SimResponder::handle(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data) {
    if (silent) return SimReply::none();
    requests.emplace_back(commandClass, pid);
    const bool isGet = commandClass == kGetCommand;
    isGet ? ++getCount : ++setCount;

    auto it = params_.find(pid);
    if (it == params_.end()) {
        if (pid == kPidSupportedParameters && isGet)
            return SimReply::ack(codec::encode(codec::PidList{listedParameters()}));
        return SimReply::nack(kNackUnknownPid);
    }
    const Handler& handler = isGet ? it->second.get : it->second.set;
    if (!handler) return SimReply::nack(kNackUnsupportedCommandClass);
    return handler(*this, data);
}

namespace {

SimReply ackTimer(std::uint16_t units) {
    return {SimReply::AckTimer, {std::uint8_t(units >> 8), std::uint8_t(units)}, 0};
}

} // namespace

SimReply SimResponder::answerSubDevice(std::uint16_t subDevice, std::uint8_t commandClass, std::uint16_t pid,
                                       const Bytes& data) {
    if (subDevice != 0) return SimReply::nack(kNackSubDeviceOutOfRange);
    return answer(commandClass, pid, data);
}

SimReply SimResponder::answer(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data) {
    if (overflow_ && !silent && overflow_->commandClass == commandClass && overflow_->pid == pid &&
        overflow_->request == data) {
        requests.emplace_back(commandClass, pid);
        return nextPiece();
    }
    overflow_.reset();
    SimReply reply;
    if (commandClass == kGetCommand && pid == kPidQueuedMessage && !hasParameter(pid) && !silent) {
        requests.emplace_back(commandClass, pid);
        ++getCount;
        if (ackTimerForever) return ackTimer(10);
        if (queued.empty()) {
            // Nothing queued: the status messages of the type asked for (none here).
            reply = SimReply::ack();
            reply.commandClass = kGetCommandResponse;
            reply.pid = kPidStatusMessages;
        } else {
            reply = std::move(queued.front());
            queued.pop_front();
        }
    } else {
        reply = handle(commandClass, pid, data);
        if (reply.kind == SimReply::NoAnswer) return reply;
        const auto timer = ackTimerPids.find(pid);
        const bool deferred = timer != ackTimerPids.end();
        if (deferred || reply.kind == SimReply::AckTimer) {
            // A handler's own ACK_TIMER has done its work: a plain ACK is queued.
            SimReply later = deferred ? reply : SimReply::ack();
            later.commandClass = std::uint8_t(commandClass + 1);
            later.pid = pid;
            if (!ackTimerForever) queued.push_back(std::move(later));
            if (deferred) return ackTimer(timer->second);
            return reply;
        }
    }
    const std::size_t piece = overflowPieceSize == 0 ? kRdmMaxPdl : overflowPieceSize;
    if (reply.kind == SimReply::Ack && reply.data.size() > piece) {
        overflow_ = Overflow{commandClass, pid, data, std::move(reply), 0};
        return nextPiece();
    }
    return reply;
}

SimReply SimResponder::nextPiece() {
    Overflow& o = *overflow_;
    const std::size_t size = overflowPieceSize == 0 ? kRdmMaxPdl : overflowPieceSize;
    const std::size_t n = std::min(size, o.reply.data.size() - o.sent);
    SimReply piece = o.reply;
    piece.data.assign(o.reply.data.begin() + std::ptrdiff_t(o.sent),
                      o.reply.data.begin() + std::ptrdiff_t(o.sent + n));
    o.sent += n;
    piece.kind = SimReply::AckOverflow;
    if (o.sent >= o.reply.data.size()) {
        if (overflowForever) {
            o.sent = 0; // round again, never a plain ACK
        } else {
            piece.kind = SimReply::Ack;
            overflow_.reset();
        }
    }
    return piece;
}

std::optional<Bytes> SimResponder::discoveryReply(Uid lower, Uid upper) const {
    const Uid answersAs = phantomUid != 0 ? phantomUid : uid;
    if (silent || muted || answersAs < lower || answersAs > upper) return std::nullopt;
    return encodeDiscoveryReply(answersAs, badDiscoveryChecksum);
}

std::optional<Bytes> SimResponder::discoveryCommand(std::uint16_t pid) {
    if (silent) return std::nullopt;
    if (pid == kPidDiscMute) {
        if (neverAcknowledgesMute) return std::nullopt;
        if (ignoresEveryOtherMute && ++mutesHeard_ % 2 == 1) return std::nullopt;
        muted = !answersWhenMuted;
    } else if (pid == kPidDiscUnMute) {
        muted = false;
    } else {
        return std::nullopt;
    }
    return Bytes{0x00, 0x00}; // control field: no flags
}

Bytes SimResponder::onLine(Bytes response) {
    if (response.size() < kRdmData + 2) return response;
    ++answersSent_;
    const std::size_t end = response.size() - 2; // the checksum's place
    if (answerLengthError > 0) {
        // One byte more than the PDL says, counted by the message length and the checksum.
        response.insert(response.begin() + std::ptrdiff_t(end), 0x00);
        response[kRdmMessageLength] = std::uint8_t(response[kRdmMessageLength] + 1);
        putBe16(&response[end + 1], rdmChecksum(response.data(), end + 1));
    }
    if (badChecksumEvery > 0 && answersSent_ % badChecksumEvery == 0) response.back() ^= 0x01;
    if (answerLengthError < 0) response.pop_back();
    response.insert(response.end(), garbageAfterAnswer.begin(), garbageAfterAnswer.end());
    return response;
}

Bytes encodeDiscoveryReply(Uid uid, bool corruptChecksum) {
    Bytes out(7, 0xFE);
    out.push_back(0xAA);
    std::uint8_t id[6];
    uidToBytes(uid, id);
    std::uint16_t sum = 0;
    for (std::uint8_t b : id) {
        const std::uint8_t hi = b | 0xAA, lo = b | 0x55;
        out.push_back(hi);
        out.push_back(lo);
        sum = std::uint16_t(sum + hi + lo);
    }
    if (corruptChecksum) sum = std::uint16_t(sum ^ 0x0101);
    const std::uint8_t c[2] = {std::uint8_t(sum >> 8), std::uint8_t(sum)};
    for (std::uint8_t b : c) {
        out.push_back(b | 0xAA);
        out.push_back(b | 0x55);
    }
    return out;
}

} // namespace lumivex::sim
