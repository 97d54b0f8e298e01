// The one interface the RDM engine talks to, whatever USB-DMX interface is plugged in: an RDM
// exchange, a discovery exchange, DMX out and DMX in. The kind is chosen once, when the
// interface is opened; the engine never asks which kind it has for an exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "link/EngineClient.h"
#include "link/FtdiPort.h"

namespace lumivex {

// Which interface is open, as the program shows and tests it: 0 none, 1 a bare FTDI chip
// driven directly (Tapline), 2 a Pro widget.
enum LinkKindValue : std::uint8_t { LinkNone = 0, LinkTapline = 1, LinkProWidget = 2 };

// What came back from one exchange.
struct LinkReply {
    enum class Status : std::uint8_t {
        Received,    // bytes arrived; `length` says how many (0: the line stayed quiet)
        Failed,      // the interface gave nothing usable (read failed, frame broken or missing)
        TooLong,     // the interface announced more bytes than it ever sends
        NoInterface, // nothing is open: nothing was sent
    };
    // The request left completely.
    bool written = false;
    Status status = Status::Failed;
    // Bytes of the reply as the interface counted them; only min(length, capacity) were copied.
    std::uint32_t length = 0;
    // Replies that came in while the exchange waited but were not the answer to its request
    // (fast exchanges only).
    std::uint32_t skipped = 0;
    // Engine links: how the engine failed (status Failed), None otherwise.
    EngineFault fault = EngineFault::None;
};

// How an exchange waits for its reply.
enum class ExchangeMode : std::uint8_t {
    // Return as soon as the reply (or the widget's "nothing came back") is in; take only the
    // reply to this request. The default.
    Fast,
    // The fixed waits the program was built with: 100 ms after every request to a Pro widget,
    // a 250-byte read that ends at the 50 ms read time-out on a bare chip. For a widget or a
    // line that needs them.
    FixedWaits,
};

// A bare chip's fast no-reply time-out, counted from the moment the request has left the line:
// a responder starts its answer within 2 ms (E1.20), the break of the answer reaches the chip's
// UART within another 0.25 ms, the chip's latency timer (1 ms) and the next USB transfer (up to
// 1 ms) hand it to the host; what is left covers the host's scheduling. README: "Timing".
inline constexpr std::uint32_t kDirectNoReplyMs = 5;
// The most the direct no-reply time-out may be set to: the read time-out of the fixed waits.
inline constexpr std::uint32_t kDirectNoReplyMaxMs = 50;

// How much of a bare line the DMX output gets while RDM work runs, once the user has started the
// output: none (no frame from the start of the work to its end), a frame at least every
// kDmxGapLowMs, or at least every kDmxGapHighMs. Waits between exchanges get frames at the DMX-Tx
// page's rate whenever the output runs and the share is not off: the line is idle then.
enum class DmxShare : std::uint8_t { Off, Low, High };
inline constexpr std::uint32_t kDmxGapLowMs = 200;
inline constexpr std::uint32_t kDmxGapHighMs = 100;
// The rate of the frames on the DMX-Tx page, and in the waits between exchanges.
inline constexpr std::uint32_t kDmxRepeatMs = 30;

struct ExchangeTiming {
    ExchangeMode mode = ExchangeMode::Fast;
    // Direct link, fast mode: how long to wait for the first byte of an answer after the request
    // has left the line (1 to kDirectNoReplyMaxMs).
    std::uint32_t directNoReplyMs = kDirectNoReplyMs;
    // Direct link: the DMX output's part of the line while RDM works.
    DmxShare dmxShare = DmxShare::Low;

    bool fast() const { return mode == ExchangeMode::Fast; }
};

// Tells a fast exchange whether a complete reply that came in answers its request. Not set: any
// reply is taken.
using ReplyFilter = std::function<bool(const std::uint8_t* reply, std::uint32_t length)>;

// A request a link may send ahead of its exchange (Link::sendAhead).
struct AheadRequest {
    Uid destination = 0;
    std::uint16_t subDevice = 0;
    std::uint8_t commandClass = 0; // GET (0x20) or SET (0x30)
    std::uint16_t pid = 0;
    std::vector<std::uint8_t> data;
};

class Link {
  public:
    virtual ~Link() = default;

    virtual LinkKindValue kind() const = 0;
    // The interface's name in the lost-interface log lines ("Tx: " + name + " lost").
    virtual const char* name() const = 0;
    // True when replies are the line's raw bytes (a quiet line reads as nothing or 0xFF); false
    // when an interface delivers only what it took for a reply.
    virtual bool rawLine() const = 0;

    // How the exchanges wait from now on.
    virtual void setTiming(const ExchangeTiming& timing) { timing_ = timing; }
    const ExchangeTiming& timing() const { return timing_; }

    // Sends one RDM request (start code to checksum) and collects the reply into `reply`. In fast
    // mode a reply that `accept` refuses is counted in `skipped` and the exchange waits on.
    virtual LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                  std::uint32_t capacity, const ReplyFilter& accept = {}) = 0;
    // Sends one DISC_UNIQUE_BRANCH request and collects what the line answered.
    virtual LinkReply discoveryExchange(const std::uint8_t* request, std::uint32_t length,
                                        std::uint8_t* reply, std::uint32_t capacity) = 0;
    // Sends one DMX frame (start code and slots). True when it was written completely.
    virtual bool sendDmx(const std::uint8_t* frame, std::uint32_t length) = 0;
    // True while the link itself keeps the DMX output going between RDM exchanges: a frame was
    // sent (the last one succeeded) and the share is not off. A Pro widget repeats the universe
    // by itself and never says so here.
    virtual bool dmxKeptAlive() const { return false; }
    // Waits `us` through the clock between two exchanges, putting the DMX output on the line
    // meanwhile where the link keeps it going. False when it did nothing (the caller waits).
    virtual bool waitBetweenExchanges(std::uint64_t /*us*/) { return false; }
    // Asks the interface to pass on every DMX packet it receives. False when it cannot receive.
    virtual bool startDmxReceive() = 0;
    // The next received DMX packet (start code and slots) into `destination`.
    virtual LinkReply receiveDmx(std::uint8_t* destination, std::uint32_t capacity) = 0;

    // Links to an engine that runs discovery itself: full (every responder unmuted first) or
    // incremental discovery, the UIDs the engine knows afterwards in `answer`. False on links
    // that leave discovery to the program's DISC_UNIQUE_BRANCH probes.
    virtual bool engineDiscovery(bool /*full*/, EngineDiscoveryAnswer& /*answer*/) { return false; }
    // True for links that can keep several requests in flight at once (sendAhead does something).
    virtual bool sendsAhead() const { return false; }
    // Sends `requests` together now, without waiting for one answer before the next request; the
    // answers are kept. Each later rdmExchange of a request equal to a kept one (destination,
    // sub-device, command class, PID, data) takes its kept answer instead of sending it again, in
    // whatever order the exchanges come; every other exchange goes out as usual. Replaces what an
    // earlier call kept (an empty list drops it). Nothing on links that do not send ahead.
    virtual void sendAhead(const std::vector<AheadRequest>& /*requests*/) {}
    // Engine links: the engine's own words for the last failure (may be empty).
    virtual std::string faultDetail() const { return {}; }

  protected:
    ExchangeTiming timing_;
};

// No interface open: every exchange fails at once without touching a device.
class NoLink final : public Link {
  public:
    LinkKindValue kind() const override { return LinkNone; }
    const char* name() const override { return "no interface"; }
    bool rawLine() const override { return false; }
    LinkReply rdmExchange(const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t,
                          const ReplyFilter&) override {
        return nothing();
    }
    LinkReply discoveryExchange(const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t) override {
        return nothing();
    }
    bool sendDmx(const std::uint8_t*, std::uint32_t) override { return false; }
    bool startDmxReceive() override { return false; }
    LinkReply receiveDmx(std::uint8_t*, std::uint32_t) override { return nothing(); }

  private:
    static LinkReply nothing() { return {false, LinkReply::Status::NoInterface, 0, 0}; }
};

// Makes the link of `kind` over `port`, waiting as `timing` says. Waits go through `clock`.
std::unique_ptr<Link> makeLink(LinkKindValue kind, FtdiPort& port, Clock& clock,
                               const ExchangeTiming& timing = {});

// Modelled time of `bytes` slots on the line at 250 kbaud (11 bits each), after a break and
// mark-after-break of 188 us, in microseconds: what a request occupies the line for.
inline constexpr std::uint64_t kLineSlotMicros = 44;
inline constexpr std::uint64_t kLineBreakMicros = 188;
constexpr std::uint64_t linePacketMicros(std::uint32_t bytes) {
    return kLineBreakMicros + kLineSlotMicros * bytes;
}

} // namespace lumivex
