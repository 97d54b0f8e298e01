// The RDM engine: interface opening, Transact, packet traces and the discovery exchanges.
#include "rdm/Rdm.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Hex.h"

namespace lumivex {
namespace {

constexpr std::uint8_t kPortId = 1;
constexpr std::size_t kTraceDataLimit = 200;
// The discovery answer's separator must sit within the first 15 bytes (at most 7 preamble bytes
// in E1.20, but the line may deliver a stray leading byte).
constexpr std::size_t kSeparatorSearch = 15;
constexpr std::uint8_t kPreambleSeparator = 0xAA;

std::string nackLine(std::uint8_t reason) {
    switch (reason) {
    case kNackUnknownPid:
        return "   NACK: unknown PID";
    case kNackFormatError:
        return "   NACK: format error";
    case kNackHardwareFault:
        return "   NACK: hardware fault";
    case kNackWriteProtect:
        return "   NACK: write protect";
    case kNackUnsupportedCommandClass:
        return "   NACK: unsupported action";
    case kNackDataOutOfRange:
        return "   NACK: data out of range";
    case kNackBufferFull:
        return "   NACK: buffer full";
    case kNackPacketSizeUnsupported:
        return "   NACK: packet size";
    default:
        return "   NACK";
    }
}

} // namespace

Rdm::Rdm(FtdiPort& port, Clock& clock, LogSink& log)
    : pro(port), direct(port), port(port), clock(clock), log(log) {}

void Rdm::InitTxHeader() {
    TxMessage[kRdmStartCode] = kRdmStartCodeValue;
    TxMessage[kRdmSubStartCode] = kRdmSubStartCodeValue;
    TxMessage[kRdmTransaction] = 0;
    TxMessage[kRdmPortOrResponseType] = kPortId;
    TxMessage[kRdmMessageCount] = 0;
    TxMessage[kRdmSubDevice] = 0;
    TxMessage[kRdmSubDevice + 1] = 0;
    ControllerUid = kBuiltInControllerUid;
    uidToBytes(ControllerUid, &TxMessage[kRdmSource]);
}

bool Rdm::OpenInterface() {
    if (port.Open(0) != FtStatus::Ok) {
        log.addLine("no Tapline interface found");
        return false;
    }
    opened_ = true;
    port.ResetDevice();
    port.Purge(FtPurge::Rx);
    port.Purge(FtPurge::Tx);
    port.SetTimeouts(kOpenReadTimeoutMs, kOpenWriteTimeoutMs);

    const std::uint8_t zeros[2] = {0, 0};
    std::uint8_t params[5] = {Widget.firmwareLow, Widget.firmwareHigh, Widget.breakTime, Widget.mabTime,
                              Widget.refreshRate};
    pro.ProSend(kProLabelParameters, zeros, 2);
    if (pro.ProReceive(kProLabelParameters, params, sizeof params) != ProReceiveNothing) {
        Widget = {params[0], params[1], params[2], params[3], params[4]};
        IdentifyProWidget();
    } else {
        direct.SetUp();
        log.addLine("Tapline interface initialized");
        LinkKind = LinkTapline;
    }
    return true;
}

void Rdm::IdentifyProWidget() {
    std::uint8_t serial[6] = {0, 0, 0, 0, 0x4E, 0x45};
    const std::uint8_t zeros[2] = {0, 0};
    pro.ProSend(kProLabelSerial, zeros, 2);
    pro.ProReceive(kProLabelSerial, serial, sizeof serial);

    log.addLine("RDM-Pro interface initialized");
    LinkKind = LinkProWidget;
    log.addLine("   SN: " + hex2(serial[5]) + " " + hex2(serial[4]) + " - " + hex2(serial[3]) + " " +
                hex2(serial[2]) + " " + hex2(serial[1]) + " " + hex2(serial[0]));
    log.addLine("   Firmware version: " + std::to_string(Widget.firmwareHigh) + "." +
                std::to_string(Widget.firmwareLow));
    log.addLine("   Break: " + std::to_string(Widget.breakTime * 10) + "us");
    log.addLine("   MAB: " + std::to_string(Widget.mabTime * 10) + "us");
    log.addLine("   Refresh rate: " + std::to_string(Widget.refreshRate) + " packets/s");

    const std::uint8_t uidBytes[6] = {serial[5], serial[4], serial[3], serial[2], serial[1], serial[0]};
    ControllerUid = uidFromBytes(uidBytes);
    uidToBytes(ControllerUid, &TxMessage[kRdmSource]);
}

void Rdm::CloseInterface() {
    if (opened_) port.Close();
    opened_ = false;
}

void Rdm::SetRequest(std::uint8_t commandClass, std::uint16_t pid, const std::uint8_t* data,
                     std::uint8_t pdl) {
    pdl = std::min(pdl, kRdmMaxPdl);
    TxMessage[kRdmCommandClass] = commandClass;
    putBe16(&TxMessage[kRdmPid], pid);
    TxMessage[kRdmPdl] = pdl;
    if (pdl > 0 && data) std::memcpy(&TxMessage[kRdmData], data, pdl);
}

void Rdm::CompleteHeader(Uid destination) {
    TxMessage[kRdmTransaction] = std::uint8_t(TxMessage[kRdmTransaction] + 1);
    const std::uint8_t pdl = std::min(TxMessage[kRdmPdl], kRdmMaxPdl);
    TxMessage[kRdmPdl] = pdl;
    const std::size_t length = kRdmData + pdl;
    TxMessage[kRdmMessageLength] = std::uint8_t(length);
    uidToBytes(destination, &TxMessage[kRdmDestination]);
    putBe16(&TxMessage[length], rdmChecksum(TxMessage.data(), length));
}

std::string Rdm::TraceText(bool request) const {
    const RdmMessage& m = request ? TxMessage : RxMessage;
    std::string line = request ? "Request: CC 01 " : "Response: CC 01 ";
    const std::uint8_t length = m[kRdmMessageLength];
    line += hex2(length) + ' ';
    for (std::size_t i = kRdmDestination; i < kRdmDestination + 6; ++i)
        line += hex2(m[i]);
    line += ' ';
    for (std::size_t i = kRdmSource; i < kRdmSource + 6; ++i)
        line += hex2(m[i]);
    line += ' ';
    line += hex2(m[kRdmTransaction]) + ' ' + hex2(m[kRdmPortOrResponseType]) + ' ' +
            hex2(m[kRdmMessageCount]) + ' ' + hex2(m[kRdmSubDevice]) + hex2(m[kRdmSubDevice + 1]) + ' ' +
            hex2(m[kRdmCommandClass]) + ' ' + hex2(m[kRdmPid]) + hex2(m[kRdmPid + 1]) + ' ' +
            hex2(m[kRdmPdl]) + ' ';
    const std::size_t pdl = std::min<std::size_t>(m[kRdmPdl], kTraceDataLimit);
    for (std::size_t i = 0; i < pdl; ++i)
        line += hex2(m[kRdmData + i]) + ' ';
    // The checksum sits at the message length; a length byte of 255 still stays inside the buffer.
    line += hex2(m[length]) + hex2(m[length + 1u]);
    return line;
}

void Rdm::TracePacket(bool request) {
    log.addLine(TraceText(request));
}

TransactResult Rdm::Transact(Uid destination) {
    ++counters.transactions;
    CompleteHeader(destination);
    TracePacket(true);
    port.Purge(FtPurge::Rx);
    port.Purge(FtPurge::Tx);
    RxMessage.fill(0xFF);
    const std::uint32_t requestLength = TxMessage[kRdmMessageLength] + 2u;
    const bool broadcast = destination == kBroadcastUid;

    if (LinkKind == LinkTapline) {
        if (direct.SendPacket(TxMessage.data(), requestLength) != FtStatus::Ok)
            log.addLine("Tx: Tapline interface lost");
        // The line delivers one byte ahead of the response (the end of our own break): drop it.
        std::uint8_t lead = 0;
        std::uint32_t got = 0;
        direct.Receive(&lead, 1, &got);
        if (direct.Receive(RxMessage.data(), kRdmResponseCapacity, &got) != FtStatus::Ok) {
            log.addLine(broadcast ? "broadcast: no response" : "Rx: Tapline interface lost");
            return TransactNoResponse;
        }
    } else if (LinkKind >= LinkProWidget) {
        if (pro.ProSend(kProLabelRdm, TxMessage.data(), requestLength) != 1)
            log.addLine("Tx: RDM Pro interface lost");
        clock.wait(kProResponseWaitMs);
        if (pro.ProReceive(kProLabelReceived, RxMessage.data(), kRdmResponseCapacity) != ProReceiveOk) {
            log.addLine(broadcast ? "broadcast: no response" : "Rx: RDM Pro interface lost");
            return TransactNoResponse;
        }
    }

    if (RxMessage[kRdmStartCode] != kRdmStartCodeValue) return TransactNoResponse;
    TracePacket(false);

    // The response's own length decides where its checksum is. Whatever the length byte says, the
    // sum and the checksum stay inside the 513-byte buffer.
    const std::size_t length = RxMessage[kRdmMessageLength];
    const std::uint16_t sum = rdmChecksum(RxMessage.data(), length);
    const std::size_t at = kRdmData + RxMessage[kRdmPdl];
    if (RxMessage[at] != std::uint8_t(sum >> 8)) return TransactNoResponse;
    if (RxMessage[at + 1] != std::uint8_t(sum)) return TransactNoResponse;

    switch (RxMessage[kRdmPortOrResponseType]) {
    case kResponseAck:
        return TransactAck;
    case kResponseAckOverflow:
        log.addLine("   ACK: overflow");
        return TransactAck;
    case kResponseNackReason:
        log.addLine(nackLine(RxMessage[kRdmData + 1]));
        NackRecorded = true;
        LastNackReason = RxMessage[kRdmPdl] >= 2 ? be16(&RxMessage[kRdmData]) : RxMessage[kRdmData + 1];
        return TransactNotAck;
    default:
        return TransactNotAck;
    }
}

DiscoveryResult Rdm::DiscUniqueBranch(Uid lower, Uid upper) {
    ++counters.branches;
    std::uint8_t bounds[12];
    uidToBytes(lower, bounds);
    uidToBytes(upper, bounds + 6);
    SetRequest(kDiscoveryCommand, kPidDiscUniqueBranch, bounds, 12);
    CompleteHeader(kBroadcastUid);
    TracePacket(true);

    const std::uint32_t requestLength = TxMessage[kRdmMessageLength] + 2u;
    DiscoveryResult result = DiscoveryNoResponse;
    if (LinkKind == LinkTapline) {
        port.Purge(FtPurge::Rx);
        port.Purge(FtPurge::Tx);
        if (direct.SendPacket(TxMessage.data(), requestLength) == FtStatus::Ok) {
            std::fill_n(RxMessage.begin(), kDiscoveryCapacity, 0xFF);
            std::uint32_t got = 0;
            if (direct.Receive(RxMessage.data(), kDiscoveryCapacity, &got) == FtStatus::Ok)
                result = DecodeDiscoveryResponse(true);
        }
    } else if (LinkKind >= LinkProWidget) {
        port.Purge(FtPurge::Rx);
        port.Purge(FtPurge::Tx);
        if (pro.ProSend(kProLabelDiscovery, TxMessage.data(), requestLength) == 1) {
            std::fill_n(RxMessage.begin(), kDiscoveryCapacity, 0xFF);
            switch (pro.ProReceive(kProLabelReceived, RxMessage.data(), kDiscoveryCapacity)) {
            case ProReceiveOk:
                result = DecodeDiscoveryResponse(false);
                break;
            case ProReceiveTooLong:
                result = DiscoveryCollision;
                break;
            default:
                result = DiscoveryNoResponse;
                break;
            }
        }
    }

    switch (result) {
    case DiscoveryValid:
        log.addLine("valid Discovery Response received");
        break;
    case DiscoveryCollision:
        log.addLine("Collision detected");
        break;
    default:
        log.addLine("no response");
        break;
    }
    return result;
}

DiscoveryResult Rdm::DecodeDiscoveryResponse(bool directLink) {
    std::size_t p = 0;
    bool found = false;
    for (std::size_t i = 0; i < kSeparatorSearch; ++i) {
        if (RxMessage[i] == kPreambleSeparator) {
            p = i + 1;
            found = true;
            break;
        }
    }
    if (!found) {
        if (!directLink) return DiscoveryCollision;
        for (std::size_t i = 0; i < 16; ++i) {
            if (RxMessage[i] != 0xFF) return DiscoveryCollision;
        }
        return DiscoveryNoResponse;
    }
    std::uint8_t decoded[8];
    for (std::size_t i = 0; i < 8; ++i)
        decoded[i] = RxMessage[p + 2 * i] & RxMessage[p + 2 * i + 1];
    const std::uint16_t sum = rdmChecksum(&RxMessage[p], 12);
    const std::uint16_t carried = std::uint16_t((decoded[6] << 8) | decoded[7]);
    if (sum != carried) return DiscoveryCollision;
    FoundUid = uidFromBytes(decoded);
    return DiscoveryValid;
}

TransactResult Rdm::DiscMute(Uid uid) {
    log.addLine("Mute " + uidText(uid));
    SetRequest(kDiscoveryCommand, kPidDiscMute);
    return Transact(uid);
}

void Rdm::DiscUnMute(Uid uid) {
    log.addLine("UnMute " + uidText(uid));
    SetRequest(kDiscoveryCommand, kPidDiscUnMute);
    Transact(uid);
}

FtStatus Rdm::SendDmxFrameDirect(const std::uint8_t* universe) {
    return direct.SendPacket(universe, 513);
}

} // namespace lumivex
