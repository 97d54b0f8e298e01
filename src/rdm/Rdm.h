// The RDM engine: the two message buffers, the open link, the one request/response operation
// and the discovery exchanges. Everything runs on the caller's thread and blocks until done.
#pragma once

#include <array>
#include <cstdint>

#include "base/Clock.h"
#include "base/LogSink.h"
#include "base/Uid.h"
#include "link/DirectLink.h"
#include "link/FtdiPort.h"
#include "link/ProWidgetLink.h"
#include "rdm/RdmMessage.h"

namespace lumivex {

enum TransactResult : std::uint8_t { TransactNoResponse = 0, TransactNotAck = 1, TransactAck = 2 };
enum DiscoveryResult : std::uint8_t { DiscoveryNoResponse = 0, DiscoveryCollision = 1, DiscoveryValid = 2 };

// Which interface is open. Users test only for == 1 or >= 2.
enum LinkKindValue : std::uint8_t { LinkNone = 0, LinkTapline = 1, LinkProWidget = 2 };

// Manufacturer id used in the built-in controller UID: from the range 0x7FF0-0x7FFF that E1.20
// reserves for prototyping and experimental use, so it can never clash with a registered maker.
inline constexpr std::uint16_t kPrototypeManufacturerId = 0x7FF0;
inline constexpr Uid kBuiltInControllerUid = makeUid(kPrototypeManufacturerId, 0x00001234);

// Time-outs of the exchanges.
inline constexpr std::uint32_t kOpenReadTimeoutMs = 50;
inline constexpr std::uint32_t kOpenWriteTimeoutMs = 100;
// A Pro widget needs time to run the RDM exchange on its line before it can answer.
inline constexpr int kProResponseWaitMs = 100;
// Capacity for one RDM response: 257 bytes would be the longest legal message; the program
// has always read 250.
inline constexpr std::uint32_t kRdmResponseCapacity = 250;
// A discovery response is 24 bytes at most (7 preamble, separator, 16 encoded); 40 leave room.
inline constexpr std::uint32_t kDiscoveryCapacity = 40;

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
    // "no Tapline interface found") when the device cannot be opened; otherwise sets LinkKind.
    bool OpenInterface();
    // Closes the device if it was opened.
    void CloseInterface();

    // Writes command class, PID, PDL and data into TxMessage (the usual first step of a parameter
    // operation). `data` may be null when pdl is 0.
    void SetRequest(std::uint8_t commandClass, std::uint16_t pid, const std::uint8_t* data = nullptr,
                    std::uint8_t pdl = 0);

    // Completes the header, traces, sends over the open link, validates and logs failures.
    TransactResult Transact(Uid destination);

    // Appends one trace line for TxMessage (request) or RxMessage (response).
    void TracePacket(bool request);
    std::string TraceText(bool request) const;

    // DISC_UNIQUE_BRANCH over [lower, upper]; a valid answer's UID lands in FoundUid.
    DiscoveryResult DiscUniqueBranch(Uid lower, Uid upper);
    TransactResult DiscMute(Uid uid);
    void DiscUnMute(Uid uid);

    // Decodes a discovery response at the start of RxMessage; `direct` selects the rule for
    // answers without a separator.
    DiscoveryResult DecodeDiscoveryResponse(bool direct);

    // Response accessors; data bytes beyond the response's PDL were not received.
    std::uint8_t ResponseType() const { return RxMessage[kRdmPortOrResponseType]; }
    std::uint8_t ResponsePdl() const { return RxMessage[kRdmPdl]; }
    const std::uint8_t* ResponseData() const { return RxMessage.data() + kRdmData; }

    // Sends one DMX frame (DmxUniverse, 513 bytes) over the direct link.
    FtStatus SendDmxFrameDirect(const std::uint8_t* universe);

    RdmMessage TxMessage{};
    RdmMessage RxMessage{};
    Uid ControllerUid = kBuiltInControllerUid;
    std::uint8_t LinkKind = LinkNone;
    WidgetParameters Widget;
    Uid FoundUid = 0;
    // The reason of the last NACK_REASON answer, kept until the NACK labels are cleared.
    bool NackRecorded = false;
    std::uint16_t LastNackReason = 0;

    ProWidgetLink pro;
    DirectLink direct;
    FtdiPort& port;
    Clock& clock;
    LogSink& log;

    // Counters for benchmarks and tests.
    struct Counters {
        std::uint64_t transactions = 0;
        std::uint64_t branches = 0;
    } counters;

  private:
    void CompleteHeader(Uid destination);
    void IdentifyProWidget();
    bool opened_ = false;
};

} // namespace lumivex
