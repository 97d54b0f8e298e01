// The RDM engine: interface opening, Transact, packet traces and the discovery exchanges.
#include "rdm/Rdm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/Hex.h"
#include "base/Secret.h"
#include "link/EngineClient.h"
#include "rdm/NackReason.h"

namespace lumivex {
namespace {

constexpr std::uint8_t kPortId = 1;
constexpr std::size_t kTraceDataLimit = 200;
// The discovery answer's separator must sit within the first 15 bytes (at most 7 preamble bytes
// in E1.20, but the line may deliver a stray leading byte).
constexpr std::size_t kSeparatorSearch = kDiscoverySeparatorWithin;
constexpr std::uint8_t kPreambleSeparator = kDiscoverySeparator;

} // namespace

TransactResult TransactOutcome::result() const {
    switch (code) {
    case RdmOutcome::Ack:
    case RdmOutcome::AckOverflow:
        return TransactAck;
    case RdmOutcome::Nack:
    case RdmOutcome::AckTimer:
    case RdmOutcome::BadResponseType:
    case RdmOutcome::Incomplete:
        return TransactNotAck;
    default:
        return TransactNoResponse;
    }
}

Rdm::Rdm(FtdiPort& port, Clock& clock, LogSink& log)
    : port(port), clock(clock), log(log), watch_(port), link_(std::make_unique<NoLink>()) {}

void Rdm::SelectLink(LinkKindValue kind) {
    link_ = makeLink(kind, watch_, clock, timing_);
}

void Rdm::SetExchangeTiming(const ExchangeTiming& timing) {
    timing_ = timing;
    timing_.directNoReplyMs = std::clamp<std::uint32_t>(timing.directNoReplyMs, 1, kDirectNoReplyMaxMs);
    link_->setTiming(timing_);
}

bool Rdm::IsReplyToRequest(const std::uint8_t* reply, std::uint32_t length) const {
    if (length < kRdmData || reply[kRdmStartCode] != kRdmStartCodeValue) return true;
    const Uid asked = uidFromBytes(&TxMessage[kRdmDestination]);
    const Uid answered = uidFromBytes(&reply[kRdmSource]);
    const bool toAll = isBroadcastUid(asked);
    const bool fromAsked =
        toAll ? (asked == kBroadcastUid || uidManufacturer(answered) == uidManufacturer(asked))
              : answered == asked;
    const bool queued =
        TxMessage[kRdmCommandClass] == kGetCommand && be16(&TxMessage[kRdmPid]) == kPidQueuedMessage;
    const bool sameParameter =
        queued ? (reply[kRdmCommandClass] == kGetCommandResponse ||
                  reply[kRdmCommandClass] == kSetCommandResponse)
               : (reply[kRdmCommandClass] == std::uint8_t(TxMessage[kRdmCommandClass] + 1) &&
                  reply[kRdmPid] == TxMessage[kRdmPid] && reply[kRdmPid + 1] == TxMessage[kRdmPid + 1]);
    return fromAsked && reply[kRdmTransaction] == TxMessage[kRdmTransaction] && sameParameter;
}

ExchangeTiming ExchangeTimingFromSettings(const KeyValueList& settings) {
    ExchangeTiming timing;
    if (settings.intValue(kKeyFixedWaits) == 1) timing.mode = ExchangeMode::FixedWaits;
    const long long noReply = settings.intValue(kKeyDirectNoReply, kDirectNoReplyMs);
    timing.directNoReplyMs = std::uint32_t(std::clamp<long long>(noReply, 1, kDirectNoReplyMaxMs));
    std::string share;
    for (char c : settings.valueOr(kKeyDmxShare, ""))
        if (c != ' ' && c != '\t') share += char(std::toupper(static_cast<unsigned char>(c)));
    if (share == "OFF" || share == "0") timing.dmxShare = DmxShare::Off;
    if (share == "HIGH" || share == "2") timing.dmxShare = DmxShare::High;
    return timing;
}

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
    return openInterface(false);
}

bool Rdm::LookForInterface() {
    return openInterface(true);
}

bool Rdm::openInterface(bool quiet) {
    // A device that was open before (and went away) is closed first, so that it opens afresh.
    if (opened_) CloseInterface();
    if (engine_) return openEngine(quiet);
    if (watch_.Open(0) != FtStatus::Ok) {
        if (!quiet) log.addLine("no Tapline interface found");
        return false;
    }
    opened_ = true;
    watch_.ResetDevice();
    watch_.Purge(FtPurge::Rx);
    watch_.Purge(FtPurge::Tx);
    watch_.SetTimeouts(kOpenReadTimeoutMs, kOpenWriteTimeoutMs);

    const std::uint8_t zeros[2] = {0, 0};
    std::uint8_t params[5] = {Widget.firmwareLow, Widget.firmwareHigh, Widget.breakTime, Widget.mabTime,
                              Widget.refreshRate};
    ProWidgetLink pro(watch_, clock);
    pro.ProSend(kProLabelParameters, zeros, 2);
    const bool widget = pro.ProReceive(kProLabelParameters, params, sizeof params) != ProReceiveNothing;
    if (watch_.gone()) {
        // Pulled out while it was being opened: as if it had not been there.
        CloseInterface();
        if (!quiet) log.addLine("no Tapline interface found");
        return false;
    }
    if (widget) {
        Widget = {params[0], params[1], params[2], params[3], params[4]};
        IdentifyProWidget(pro);
        SelectLink(LinkProWidget);
    } else {
        DirectLink(watch_, clock).SetUp();
        // A widget that was open before lent the controller its UID; a bare chip has none.
        ControllerUid = kBuiltInControllerUid;
        uidToBytes(ControllerUid, &TxMessage[kRdmSource]);
        log.addLine("Tapline interface initialized");
        SelectLink(LinkTapline);
    }
    return true;
}

bool Rdm::NoteLoss() {
    if (!watch_.gone() || !opened_) return false;
    log.addLine(kInterfaceLostLine);
    CloseInterface();
    ++counters.losses;
    if (onLost) onLost();
    return true;
}

void Rdm::IdentifyProWidget(ProWidgetLink& pro) {
    std::uint8_t serial[6] = {0, 0, 0, 0, 0x4E, 0x45};
    const std::uint8_t zeros[2] = {0, 0};
    pro.ProSend(kProLabelSerial, zeros, 2);
    pro.ProReceive(kProLabelSerial, serial, sizeof serial);

    widgetSerial_ = hex2(serial[5]) + " " + hex2(serial[4]) + " - " + hex2(serial[3]) + " " +
                    hex2(serial[2]) + " " + hex2(serial[1]) + " " + hex2(serial[0]);
    log.addLine("RDM-Pro interface initialized");
    log.addLine("   SN: " + widgetSerial_);
    log.addLine("   Firmware version: " + std::to_string(Widget.firmwareHigh) + "." +
                std::to_string(Widget.firmwareLow));
    log.addLine("   Break: " + std::to_string(Widget.breakTime * 10) + "us");
    log.addLine("   MAB: " + std::to_string(Widget.mabTime * 10) + "us");
    log.addLine("   Refresh rate: " + std::to_string(Widget.refreshRate) + " packets/s");

    const std::uint8_t uidBytes[6] = {serial[5], serial[4], serial[3], serial[2], serial[1], serial[0]};
    ControllerUid = uidFromBytes(uidBytes);
    uidToBytes(ControllerUid, &TxMessage[kRdmSource]);
}

std::string Rdm::LinkStatusText() const {
    if (engine_) {
        const std::string name =
            "olad " + engine_->address() + " universe " + std::to_string(engineUniverse_);
        if (LinkKind() == LinkNone) return "no interface: " + name + " does not answer";
        return engine_->connected() ? name : name + " (not connected: the next request reconnects)";
    }
    switch (LinkKind()) {
    case LinkProWidget:
        return "Pro widget, SN " + widgetSerial_ + ", firmware " + std::to_string(Widget.firmwareHigh) + "." +
               std::to_string(Widget.firmwareLow);
    case LinkTapline:
        return "bare FTDI line";
    default:
        return "no interface: plug in a USB-DMX interface";
    }
}

void Rdm::CloseInterface() {
    if (opened_) watch_.Close();
    if (engine_) engine_->disconnect();
    opened_ = false;
    SelectLink(LinkNone);
}

void Rdm::SetRequest(std::uint8_t commandClass, std::uint16_t pid, const std::uint8_t* data,
                     std::uint8_t pdl) {
    pdl = std::min(pdl, kRdmMaxPdl);
    TxMessage[kRdmCommandClass] = commandClass;
    putBe16(&TxMessage[kRdmPid], pid);
    TxMessage[kRdmPdl] = pdl;
    if (pdl > 0 && data) std::memcpy(&TxMessage[kRdmData], data, pdl);
}

void Rdm::SetSubDevice(std::uint16_t subDevice) {
    putBe16(&TxMessage[kRdmSubDevice], subDevice);
}

std::uint16_t Rdm::subDevice() const {
    return be16(&TxMessage[kRdmSubDevice]);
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

namespace {

// What a trace line hides so that no lock PIN (E1.37-1) can be read or worked out from the log:
// the data bytes that hold a PIN and, with them, the checksum, which less the bytes shown would
// give the sum of the PIN bytes. Requests: the PIN of SET LOCK_STATE (the state after it is
// shown) and the new and current PIN of SET LOCK_PIN. Responses: all data of any answer about
// LOCK_PIN (a GET LOCK_PIN answer is the PIN), whichever PID the request or the answer names.
struct TraceMask {
    std::size_t dataBytes = 0;
    bool checksum = false;
};

constexpr std::size_t kLockStatePinBytes = 2;
static_assert(kPidLockPin == kSecretLockPin && kPidLockState == kSecretLockState);

TraceMask TraceMaskOf(const RdmMessage& m, bool request, const RdmMessage& requestMessage) {
    const std::uint16_t pid = be16(&m[kRdmPid]);
    if (request) {
        if (m[kRdmCommandClass] != kSetCommand || !CarriesSecret(pid)) return {};
        return {pid == kPidLockState ? kLockStatePinBytes : kRdmMaxPdl, true};
    }
    if (RepliesCarrySecret(pid) || RepliesCarrySecret(be16(&requestMessage[kRdmPid])))
        return {kRdmMaxPdl, true};
    return {};
}

} // namespace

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
    const TraceMask mask = TraceMaskOf(m, request, TxMessage);
    for (std::size_t i = 0; i < pdl; ++i)
        line += (i < mask.dataBytes ? std::string("**") : hex2(m[kRdmData + i])) + ' ';
    // The checksum sits at the message length; a length byte of 255 still stays inside the buffer.
    line += mask.checksum ? std::string("****") : hex2(m[length]) + hex2(m[length + 1u]);
    return line;
}

void Rdm::TracePacket(bool request) {
    log.addLine(TraceText(request));
}

TransactOutcome Rdm::Transact(Uid destination) {
    const TransactOutcome outcome = exchange(destination);
    ++counters.exchanges[std::size_t(outcome.code)];
    if (outcome.nack() && TxMessage[kRdmCommandClass] == kSetCommand) ++counters.refusedSets;
    return outcome;
}

TransactOutcome Rdm::exchange(Uid destination) {
    ++counters.transactions;
    CompleteHeader(destination);
    TracePacket(true);
    RxMessage.fill(0xFF);
    const std::uint32_t requestLength = TxMessage[kRdmMessageLength] + 2u;

    ReplyFilter accept;
    if (timing_.fast())
        accept = [this](const std::uint8_t* bytes, std::uint32_t n) { return IsReplyToRequest(bytes, n); };
    const LinkReply reply =
        link_->rdmExchange(TxMessage.data(), requestLength, RxMessage.data(), kRdmResponseCapacity, accept);
    if (reply.status == LinkReply::Status::NoInterface) return {RdmOutcome::NoInterface};
    if (reply.fault != EngineFault::None) return engineFailure(reply.fault);
    if (reply.skipped > 0) log.addLine("   reply does not match the request");
    const std::string name = link_->name();
    if (!reply.written) log.addLine("Tx: " + name + " lost");
    if (reply.status != LinkReply::Status::Received) {
        // A broadcast, and a SET to every sub-device of one responder, are carried out unanswered.
        const bool unanswered = destination == kBroadcastUid ||
                                (subDevice() == 0xFFFF && TxMessage[kRdmCommandClass] == kSetCommand);
        // A mute that goes unanswered is common in discovery (answers of several responders can
        // name a UID nobody has) and says nothing about the interface; a real loss is noted below.
        const bool mute = TxMessage[kRdmCommandClass] == kDiscoveryCommand;
        const bool unMute = mute && be16(&TxMessage[kRdmPid]) == kPidDiscUnMute;
        log.addLine(unanswered ? "broadcast: no response"
                    : unMute   ? "no answer to the un-mute"
                    : mute     ? "no answer to the mute"
                               : "Rx: " + name + " lost");
        NoteLoss();
        return {reply.written ? RdmOutcome::Timeout : RdmOutcome::WriteFailed};
    }
    return validateResponse(std::min(reply.length, kRdmResponseCapacity));
}

TransactOutcome Rdm::validateResponse(std::uint32_t received) {
    if (received == 0) return {RdmOutcome::Timeout};
    if (RxMessage[kRdmStartCode] != kRdmStartCodeValue) return {RdmOutcome::BadStartCode};
    TracePacket(false);

    // The sum covers the message length the response states; the checksum sits behind the data
    // its PDL states. Both must lie within the bytes that arrived.
    const std::size_t length = RxMessage[kRdmMessageLength];
    const std::size_t at = kRdmData + RxMessage[kRdmPdl];
    if (received < kRdmData || std::max(length, at + 2) > received) return {RdmOutcome::ShortReply};
    const std::uint16_t sum = rdmChecksum(RxMessage.data(), length);
    if (be16(&RxMessage[at]) != sum) return {RdmOutcome::BadChecksum};

    switch (RxMessage[kRdmPortOrResponseType]) {
    case kResponseAck:
        return {RdmOutcome::Ack};
    case kResponseAckOverflow:
        log.addLine("   ACK: overflow");
        return {RdmOutcome::AckOverflow};
    case kResponseNackReason: {
        // A reason with a single data byte is taken from that byte.
        const std::uint16_t reason =
            RxMessage[kRdmPdl] >= 2 ? be16(&RxMessage[kRdmData]) : RxMessage[kRdmData + 1];
        log.addLine(nackLogLine(reason));
        return {RdmOutcome::Nack, reason};
    }
    case kResponseAckTimer:
        return {RdmOutcome::AckTimer};
    default:
        return {RdmOutcome::BadResponseType};
    }
}

DiscoveryOutcome Rdm::DiscUniqueBranch(Uid lower, Uid upper) {
    ++counters.branches;
    std::uint8_t bounds[12];
    uidToBytes(lower, bounds);
    uidToBytes(upper, bounds + 6);
    SetRequest(kDiscoveryCommand, kPidDiscUniqueBranch, bounds, 12);
    CompleteHeader(kBroadcastUid);
    TracePacket(true);

    const std::uint32_t requestLength = TxMessage[kRdmMessageLength] + 2u;
    std::fill_n(RxMessage.begin(), kDiscoveryCapacity, 0xFF);
    const LinkReply reply =
        link_->discoveryExchange(TxMessage.data(), requestLength, RxMessage.data(), kDiscoveryCapacity);
    DiscoveryOutcome outcome;
    if (reply.status == LinkReply::Status::TooLong)
        outcome.result = DiscoveryCollision;
    else if (reply.status == LinkReply::Status::Received)
        outcome = DecodeDiscoveryResponse(RxMessage.data(), link_->rawLine());

    switch (outcome.result) {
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
    NoteLoss();
    return outcome;
}

DiscoveryOutcome DecodeDiscoveryResponse(const std::uint8_t* bytes, bool rawLine) {
    std::size_t p = 0;
    bool found = false;
    for (std::size_t i = 0; i < kSeparatorSearch; ++i) {
        if (bytes[i] == kPreambleSeparator) {
            p = i + 1;
            found = true;
            break;
        }
    }
    if (!found) {
        if (!rawLine) return {DiscoveryCollision};
        for (std::size_t i = 0; i < 16; ++i) {
            if (bytes[i] != 0xFF) return {DiscoveryCollision};
        }
        return {DiscoveryNoResponse};
    }
    std::uint8_t decoded[8];
    for (std::size_t i = 0; i < 8; ++i)
        decoded[i] = bytes[p + 2 * i] & bytes[p + 2 * i + 1];
    const std::uint16_t sum = rdmChecksum(&bytes[p], 12);
    const std::uint16_t carried = std::uint16_t((decoded[6] << 8) | decoded[7]);
    if (sum != carried) return {DiscoveryCollision};
    return {DiscoveryValid, uidFromBytes(decoded)};
}

TransactOutcome Rdm::DiscMute(Uid uid) {
    log.addLine("Mute " + uidText(uid));
    SetRequest(kDiscoveryCommand, kPidDiscMute);
    return Transact(uid);
}

void Rdm::DiscUnMute(Uid uid) {
    log.addLine("UnMute " + uidText(uid));
    SetRequest(kDiscoveryCommand, kPidDiscUnMute);
    Transact(uid);
}

} // namespace lumivex
