// The RDM engine: the two message buffers, the open link, the one request/response operation
// and the discovery exchanges. Everything runs on the caller's thread and blocks until done.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "base/KeyValueList.h"
#include "base/LogSink.h"
#include "base/StopRequest.h"
#include "base/Uid.h"
#include "link/DirectLink.h"
#include "link/EngineLink.h"
#include "link/FtdiPort.h"
#include "link/Link.h"
#include "link/PortWatch.h"
#include "link/ProWidgetLink.h"
#include "rdm/RdmMessage.h"

namespace lumivex {

enum TransactResult : std::uint8_t { TransactNoResponse = 0, TransactNotAck = 1, TransactAck = 2 };
enum DiscoveryResult : std::uint8_t { DiscoveryNoResponse = 0, DiscoveryCollision = 1, DiscoveryValid = 2 };

// How one exchange ended, one code per way it can end.
enum class RdmOutcome : std::uint8_t {
    Ack,             // ACK
    AckOverflow,     // ACK_OVERFLOW: more data waits at the responder
    AckTimer,        // ACK_TIMER: the responder will have it later
    Nack,            // NACK_REASON, with the reason
    BadResponseType, // a response type E1.20 does not define
    NoInterface,     // no interface is open
    WriteFailed,     // the request did not leave and nothing came back
    Timeout,         // nothing came back (or the interface lost the reply)
    BadStartCode,    // something came back that is not an RDM message
    ShortReply,      // the message says it is longer than the bytes that arrived
    BadChecksum,     // the checksum does not match
    // Never from Transact itself, only from TransactWhole: an ACK_TIMER whose queued reply did
    // not come (or answered another parameter), or an ACK_OVERFLOW chain past its bound.
    Incomplete,
    // The engine link's own failures (olad): no connection to the daemon, the daemon did not
    // answer in time, no such universe, no RDM on the universe, a response the engine calls
    // malformed, a request the engine cannot send (discovery commands), any other failure.
    EngineGone,
    EngineTimeout,
    EngineUnknownUniverse,
    EngineNoRdm,
    EngineMalformed,
    EngineUnsupported,
    EngineFailed,
};
// The number of RdmOutcome codes.
inline constexpr std::size_t kRdmOutcomeCount = std::size_t(RdmOutcome::EngineFailed) + 1;

// The outcome of Transact. It reads as the TransactResult the operations test: ACK and
// ACK_OVERFLOW are TransactAck; NACK, ACK_TIMER, unknown response types and an incomplete reply
// TransactNotAck;
// everything else TransactNoResponse.
struct TransactOutcome {
    RdmOutcome code = RdmOutcome::NoInterface;
    // The NACK reason (with RdmOutcome::Nack).
    std::uint16_t nackReason = 0;

    TransactResult result() const;
    operator TransactResult() const { return result(); }
    bool nack() const { return code == RdmOutcome::Nack; }
};

// The outcome of a DISC_UNIQUE_BRANCH: the result and, when valid, the UID that answered.
struct DiscoveryOutcome {
    DiscoveryResult result = DiscoveryNoResponse;
    Uid uid = 0;

    operator DiscoveryResult() const { return result; }
};

// Manufacturer id used in the built-in controller UID: from the range 0x7FF0-0x7FFF that E1.20
// reserves for prototyping and experimental use, so it can never clash with a registered maker.
inline constexpr std::uint16_t kPrototypeManufacturerId = 0x7FF0;
inline constexpr Uid kBuiltInControllerUid = makeUid(kPrototypeManufacturerId, 0x00001234);

// The one line logged when the open interface is lost (unplugged) during any exchange.
inline constexpr const char* kInterfaceLostLine =
    "USB interface lost: plug it in again, the program takes it up by itself";

// Time-outs of the exchanges.
inline constexpr std::uint32_t kOpenReadTimeoutMs = kProReadTimeoutMs;
inline constexpr std::uint32_t kOpenWriteTimeoutMs = kProWriteTimeoutMs;
// Capacity for one RDM response: the longest legal message, 24 bytes of header, 231 of data and
// 2 of checksum.
inline constexpr std::uint32_t kRdmResponseCapacity = kRdmData + kRdmMaxPdl + 2;
// A discovery response is 24 bytes at most (7 preamble, separator, 16 encoded); 40 leave room.
inline constexpr std::uint32_t kDiscoveryCapacity = 40;

// Decodes a discovery answer: the first kDiscoveryCapacity bytes at `bytes` (unreceived bytes
// hold 0xFF). `rawLine` selects the rule for answers without a separator: on a raw line only
// bytes other than 0xFF make a collision, from an interface any such answer is one.
DiscoveryOutcome DecodeDiscoveryResponse(const std::uint8_t* bytes, bool rawLine);

// The settings-file keys of the exchange timing (read only; the program never writes them):
//   FIXEDWAITS  1: the fixed waits (100 ms per exchange over a Pro widget, a 250-byte read that
//               ends at the 50 ms read time-out over a bare chip), for an interface or a line that
//               needs them; anything else: fast exchanges
//   NOREPLYMS   a bare chip's no-reply time-out in fast mode, in milliseconds after the request
//               has left the line (1 to 50; default 5)
//   DMXSHARE    how much of a bare line the DMX output gets while RDM work runs, once the user
//               has started it: OFF (or 0) none, as long as the work runs; LOW (or 1, the
//               default) a frame at least every 200 ms; HIGH (or 2) at least every 100 ms
inline constexpr std::string_view kKeyFixedWaits = "FIXEDWAITS";
inline constexpr std::string_view kKeyDirectNoReply = "NOREPLYMS";
inline constexpr std::string_view kKeyDmxShare = "DMXSHARE";

// The exchange timing the settings ask for; missing or unusable values take the defaults.
ExchangeTiming ExchangeTimingFromSettings(const KeyValueList& settings);

struct WidgetParameters {
    std::uint8_t firmwareLow = 0;
    std::uint8_t firmwareHigh = 0;
    std::uint8_t breakTime = 0;   // units of 10 us
    std::uint8_t mabTime = 0;     // units of 10 us
    std::uint8_t refreshRate = 0; // packets per second
};

class Rdm {
  public:
    Rdm(FtdiPort& port, Clock& clock, LogSink& log);

    // Writes the fixed request header and the controller UID into TxMessage.
    void InitTxHeader();

    // One attempt to open FTDI device 0 and find out what it is. Returns false (and logs
    // "no Tapline interface found") when the device cannot be opened; otherwise the link is
    // chosen and LinkKind says which.
    bool OpenInterface();
    // The same attempt without a log line when no device can be opened: the quiet search for an
    // interface after start-up or after a loss. An interface it finds is initialised and logged as
    // at start-up.
    bool LookForInterface();
    // From now on the interface is olad, the Open Lighting Architecture's daemon, through `client`
    // (not owned; null: the FTDI device again), on `universe`: OpenInterface connects to it and
    // logs one line naming the engine and the universe, or "no Tapline interface found" when the
    // daemon is not there. An engine link reconnects by itself at the next exchange after a loss.
    void UseEngine(EngineClient* client, std::uint32_t universe);
    bool UsesEngine() const { return engine_ != nullptr; }
    // "olad HOST:PORT universe N does not answer: ..." (UsesEngine() only).
    std::string EngineMissingText() const;
    // Closes the device if it was opened; no link is left.
    void CloseInterface();
    // Puts the link of `kind` over the port in place (OpenInterface does this).
    void SelectLink(LinkKindValue kind);
    // How exchanges wait for their replies, from now on (the open link and every later one).
    void SetExchangeTiming(const ExchangeTiming& timing);
    const ExchangeTiming& exchangeTiming() const { return timing_; }

    // Called after every use of the open link (the exchanges here call it themselves): when the
    // device has gone (unplugged), logs kInterfaceLostLine once, closes it, leaves no link
    // (LinkKind 0, later exchanges end at once) and calls onLost. True when it was lost now.
    bool NoteLoss();
    // Runs after a loss has been noted (the window stops its timers and starts looking for an
    // interface).
    std::function<void()> onLost;

    // One short line naming the link in use for the window's status line: "Pro widget, SN ...,
    // firmware ...", "bare FTDI line", "olad HOST:PORT universe N" (with "not connected" while
    // the daemon is away) or "no interface".
    std::string LinkStatusText() const;

    // Which interface is open (LinkKindValue).
    std::uint8_t LinkKind() const { return link_->kind(); }
    Link& link() { return *link_; }

    // Writes command class, PID, PDL and data into TxMessage (the usual first step of a parameter
    // operation). `data` may be null when pdl is 0.
    void SetRequest(std::uint8_t commandClass, std::uint16_t pid, const std::uint8_t* data = nullptr,
                    std::uint8_t pdl = 0);
    // The sub-device the requests from now on address (0: the root device, as after start-up;
    // 0xFFFF: every sub-device, for a SET that no one answers).
    void SetSubDevice(std::uint16_t subDevice);
    std::uint16_t subDevice() const;

    // Completes the header, traces, sends over the open link, validates, and logs failures and
    // NACK reasons. The response (or the 0xFF filler) is left in RxMessage.
    // In fast mode only the reply to this request is taken: replies that IsReplyToRequest refuses
    // are passed over while the exchange waits, and logged once ("   reply does not match the
    // request"). With fixed waits nothing is compared.
    TransactOutcome Transact(Uid destination);

    // True unless `reply` is a complete RDM header that answers another request than the one in
    // TxMessage: another source UID (for a request to one responder; a manufacturer broadcast
    // takes any responder of that manufacturer), transaction number, command class (the
    // request's + 1) or PID. Bytes that are no RDM header are left to the validation. The reply
    // to GET QUEUED_MESSAGE carries the queued message's own PID and command class (GET or SET
    // response): any of those is taken.
    bool IsReplyToRequest(const std::uint8_t* reply, std::uint32_t length) const;

    // Appends one trace line for TxMessage (request) or RxMessage (response). No lock PIN reaches
    // the log, nor anything it could be worked out from: the PIN bytes of SET LOCK_STATE and
    // SET LOCK_PIN requests show as **, all data of an answer about LOCK_PIN too, and the
    // checksum of those messages as ****.
    void TracePacket(bool request);
    std::string TraceText(bool request) const;

    // DISC_UNIQUE_BRANCH over [lower, upper].
    DiscoveryOutcome DiscUniqueBranch(Uid lower, Uid upper);
    TransactOutcome DiscMute(Uid uid);
    void DiscUnMute(Uid uid);

    // Response accessors; data bytes beyond the response's PDL were not received.
    std::uint8_t ResponseType() const { return RxMessage[kRdmPortOrResponseType]; }
    std::uint8_t ResponsePdl() const { return RxMessage[kRdmPdl]; }
    const std::uint8_t* ResponseData() const { return RxMessage.data() + kRdmData; }

    RdmMessage TxMessage{};
    RdmMessage RxMessage{};
    Uid ControllerUid = kBuiltInControllerUid;
    WidgetParameters Widget;

    FtdiPort& port;
    Clock& clock;
    LogSink& log;
    // The user's request to stop the long work under way (not owned; none: work is never
    // stopped). The operations that make many exchanges look at it between two of them.
    StopRequest* stop = nullptr;
    bool StopRequested() { return stop && stop->requested(); }

    // Counters for benchmarks and tests (and refusedSets for the operations).
    struct Counters {
        std::uint64_t transactions = 0;
        std::uint64_t branches = 0;
        // Interfaces lost (unplugged) since the start: an operation that sees it grow stops.
        std::uint64_t losses = 0;
        // How each exchange (Transact) and each request carried to its whole reply
        // (TransactWhole) ended, by RdmOutcome.
        std::array<std::uint64_t, kRdmOutcomeCount> exchanges{};
        std::array<std::uint64_t, kRdmOutcomeCount> wholeReplies{};
        // SET requests the responder refused (NACK): an operation made of many SETs reads how
        // many of its own were refused from it.
        std::uint64_t refusedSets = 0;
    } counters;

  private:
    void CompleteHeader(Uid destination);
    TransactOutcome exchange(Uid destination);
    void IdentifyProWidget(ProWidgetLink& pro);
    bool openInterface(bool quiet);
    TransactOutcome validateResponse(std::uint32_t received);
    bool openEngine(bool quiet);
    // Logs the engine's failure and gives its outcome.
    TransactOutcome engineFailure(EngineFault fault);
    EngineClient* engine_ = nullptr;
    std::uint32_t engineUniverse_ = 1;
    // The daemon's address was logged after a failed start-up attempt.
    bool engineMissNamed_ = false;
    // The open Pro widget's serial number as the start-up lines show it ("45 4E - 12 34 56 78").
    std::string widgetSerial_;
    // The port as the links use it: it notices a device that has gone.
    PortWatch watch_;
    std::unique_ptr<Link> link_;
    ExchangeTiming timing_;
    bool opened_ = false;
};

} // namespace lumivex
