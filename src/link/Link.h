// The one interface the RDM engine talks to, whatever USB-DMX interface is plugged in: an RDM
// exchange, a discovery exchange, DMX out and DMX in. The kind is chosen once, when the
// interface is opened; the engine never asks which kind it has for an exchange.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Clock.h"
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

    // Sends one RDM request (start code to checksum) and collects the reply into `reply`.
    virtual LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                  std::uint32_t capacity) = 0;
    // Sends one DISC_UNIQUE_BRANCH request and collects what the line answered.
    virtual LinkReply discoveryExchange(const std::uint8_t* request, std::uint32_t length,
                                        std::uint8_t* reply, std::uint32_t capacity) = 0;
    // Sends one DMX frame (start code and slots). True when it was written completely.
    virtual bool sendDmx(const std::uint8_t* frame, std::uint32_t length) = 0;
    // Asks the interface to pass on every DMX packet it receives. False when it cannot receive.
    virtual bool startDmxReceive() = 0;
    // The next received DMX packet (start code and slots) into `destination`.
    virtual LinkReply receiveDmx(std::uint8_t* destination, std::uint32_t capacity) = 0;
};

// No interface open: every exchange fails at once without touching a device.
class NoLink final : public Link {
  public:
    LinkKindValue kind() const override { return LinkNone; }
    const char* name() const override { return "no interface"; }
    bool rawLine() const override { return false; }
    LinkReply rdmExchange(const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t) override {
        return nothing();
    }
    LinkReply discoveryExchange(const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t) override {
        return nothing();
    }
    bool sendDmx(const std::uint8_t*, std::uint32_t) override { return false; }
    bool startDmxReceive() override { return false; }
    LinkReply receiveDmx(std::uint8_t*, std::uint32_t) override { return nothing(); }

  private:
    static LinkReply nothing() { return {false, LinkReply::Status::NoInterface, 0}; }
};

// Makes the link of `kind` over `port`. Waits go through `clock`.
std::unique_ptr<Link> makeLink(LinkKindValue kind, FtdiPort& port, Clock& clock);

} // namespace lumivex
