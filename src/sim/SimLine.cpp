// The simulated line: carries requests to responders and models collisions and line time.
#include "sim/SimLine.h"

#include <algorithm>
#include <utility>

namespace lumivex::sim {
namespace {

bool addressed(Uid destination, Uid uid) {
    if (destination == kBroadcastUid || destination == uid) return true;
    return uidDevice(destination) == 0xFFFFFFFFu && uidManufacturer(destination) == uidManufacturer(uid);
}

// Several drivers on the line at once: their outputs OR together.
void orInto(Bytes& into, const Bytes& add) {
    if (into.size() < add.size()) into.resize(add.size(), 0x00);
    for (std::size_t i = 0; i < add.size(); ++i)
        into[i] |= add[i];
}

} // namespace

bool isBranchRequest(const Bytes& packet) {
    return packet.size() > kRdmPid + 1 && packet[0] == kRdmStartCodeValue &&
           packet[kRdmCommandClass] == kDiscoveryCommand && be16(&packet[kRdmPid]) == kPidDiscUniqueBranch;
}

std::vector<Bytes> SimLine::takeLateAnswers() {
    return std::exchange(dueNow_, {});
}

SimResponder& SimLine::add(std::unique_ptr<SimResponder> responder) {
    responders_.push_back(std::move(responder));
    return *responders_.back();
}

SimResponder* SimLine::find(Uid uid) {
    for (auto& r : responders_) {
        if (r->uid == uid) return r.get();
    }
    return nullptr;
}

Bytes SimLine::carry(const Bytes& packet) {
    // Answers held back from the packet before come out now, whatever this packet is.
    dueNow_ = std::exchange(heldBack_, {});
    lineMicros += kBreakMicros + double(packet.size()) * kSlotMicros;
    if (packet.empty()) return {};
    if (packet[0] == 0x00) {
        lastDmxFrame = packet;
        ++dmxFrames;
        return {};
    }
    // A request shorter than its header and checksum, or with a bad checksum, is ignored by
    // every responder, as on a real line.
    if (packet.size() < kRdmData + 2 || packet[0] != kRdmStartCodeValue) return {};
    const std::size_t length = packet[kRdmMessageLength];
    if (length < kRdmData || packet.size() < length + 2) return {};
    if (rdmChecksum(packet.data(), length) != be16(&packet[length])) return {};

    ++requests;
    const Uid destination = uidFromBytes(&packet[kRdmDestination]);
    const std::uint8_t commandClass = packet[kRdmCommandClass];
    const std::uint16_t pid = be16(&packet[kRdmPid]);
    const std::uint8_t pdl = packet[kRdmPdl];
    if (length != kRdmData + pdl) return {};
    const Bytes data(packet.begin() + kRdmData, packet.begin() + kRdmData + pdl);

    Bytes answerBytes;
    answerTurnaroundMicros = turnaroundMicros;
    // The answer starts when the latest of the responders that answer starts.
    auto answering = [this](const SimResponder& r) {
        answerTurnaroundMicros = std::max(answerTurnaroundMicros, turnaroundMicros + r.lateMicros);
    };
    if (commandClass == kDiscoveryCommand && pid == kPidDiscUniqueBranch) {
        ++branches;
        if (pdl != 12) return {};
        const Uid lower = uidFromBytes(&data[0]), upper = uidFromBytes(&data[6]);
        for (auto& r : responders_) {
            auto reply = r->discoveryReply(lower, upper);
            if (!reply) continue;
            orInto(answerBytes, *reply);
            answering(*r);
        }
    } else if (commandClass == kDiscoveryCommand) {
        if (pid == kPidDiscMute) ++mutes;
        // Broadcasts are carried out but never answered; two responders with the same UID both
        // answer, and their answers collide.
        const bool unicast = destination != kBroadcastUid && uidDevice(destination) != 0xFFFFFFFFu;
        for (auto& r : responders_) {
            if (!addressed(destination, r->uid)) continue;
            auto answer = r->discoveryCommand(pid);
            if (!answer || !unicast) continue;
            orInto(answerBytes,
                   buildResponse(packet, r->uid, SimReply::ack(*answer), r->badResponseChecksum));
            answering(*r);
        }
    } else if (commandClass == kGetCommand || commandClass == kSetCommand) {
        for (auto& r : responders_) {
            if (!addressed(destination, r->uid)) continue;
            SimReply reply = r->answerSubDevice(be16(&packet[kRdmSubDevice]), commandClass, pid, data);
            // Broadcasts are carried out but never answered; answers of responders with the same
            // UID collide.
            if (destination == r->uid && reply.kind != SimReply::NoAnswer) {
                orInto(answerBytes, r->onLine(buildResponse(packet, r->uid, reply, r->badResponseChecksum)));
                answering(*r);
            }
        }
    }
    const bool branch = commandClass == kDiscoveryCommand && pid == kPidDiscUniqueBranch;
    if (!answerBytes.empty() && !branch) {
        if (transactionShift != 0) {
            // The checksum follows the changed byte, so only the number is wrong.
            const std::uint8_t before = answerBytes[kRdmTransaction];
            const std::uint8_t after = std::uint8_t(before + transactionShift);
            answerBytes[kRdmTransaction] = after;
            const std::size_t end = answerBytes.size() - 2;
            putBe16(&answerBytes[end], std::uint16_t(be16(&answerBytes[end]) + after - before));
        }
        if (answerFault) answerFault(answerBytes);
        if (lateAnswers > 0 && !answerBytes.empty()) {
            --lateAnswers;
            heldBack_.push_back(std::move(answerBytes));
            answerBytes.clear();
        }
    }
    // An answer to anything but a branch starts with its own break.
    if (!answerBytes.empty())
        lineMicros +=
            answerTurnaroundMicros + (branch ? 0.0 : kBreakMicros) + double(answerBytes.size()) * kSlotMicros;
    else
        lineMicros += (commandClass == kDiscoveryCommand && pid == kPidDiscUniqueBranch)
                          ? kQuietBranchMicros
                          : kQuietRequestMicros;
    return answerBytes;
}

Bytes buildResponse(const Bytes& request, Uid responderUid, const SimReply& reply, bool corruptChecksum) {
    Bytes data = reply.data;
    std::uint8_t type = kResponseAck;
    switch (reply.kind) {
    case SimReply::Ack:
        type = kResponseAck;
        break;
    case SimReply::AckOverflow:
        type = kResponseAckOverflow;
        break;
    case SimReply::AckTimer:
        type = kResponseAckTimer;
        if (data.size() != 2) data = {0x00, 0x0A}; // ready in 1 s (units of 100 ms)
        break;
    case SimReply::Nack:
        type = kResponseNackReason;
        data = {std::uint8_t(reply.nackReason >> 8), std::uint8_t(reply.nackReason)};
        break;
    case SimReply::NoAnswer:
        return {};
    }
    if (data.size() > kRdmMaxPdl) data.resize(kRdmMaxPdl);
    Bytes out(kRdmData + data.size() + 2, 0);
    out[kRdmStartCode] = kRdmStartCodeValue;
    out[kRdmSubStartCode] = kRdmSubStartCodeValue;
    out[kRdmMessageLength] = std::uint8_t(kRdmData + data.size());
    std::copy_n(&request[kRdmSource], 6, &out[kRdmDestination]);
    uidToBytes(responderUid, &out[kRdmSource]);
    out[kRdmTransaction] = request[kRdmTransaction];
    out[kRdmPortOrResponseType] = type;
    out[kRdmMessageCount] = 0;
    out[kRdmSubDevice] = request[kRdmSubDevice];
    out[kRdmSubDevice + 1] = request[kRdmSubDevice + 1];
    out[kRdmCommandClass] =
        reply.commandClass != 0 ? reply.commandClass : std::uint8_t(request[kRdmCommandClass] + 1);
    out[kRdmPid] = request[kRdmPid];
    out[kRdmPid + 1] = request[kRdmPid + 1];
    if (reply.pid != 0) putBe16(&out[kRdmPid], reply.pid);
    out[kRdmPdl] = std::uint8_t(data.size());
    std::copy(data.begin(), data.end(), out.begin() + kRdmData);
    std::uint16_t sum = rdmChecksum(out.data(), kRdmData + data.size());
    if (corruptChecksum) sum = std::uint16_t(sum + 1);
    putBe16(&out[kRdmData + data.size()], sum);
    return out;
}

} // namespace lumivex::sim
