// The engine link: RDM, discovery and DMX through olad, the Open Lighting Architecture's daemon,
// which reaches any universe it has a port for (USB interfaces, Art-Net, sACN, ...). The program
// hands it request frames like to any link; it sends them as RDM GET/SET to the chosen universe
// and builds a response frame from the engine's answer, so the engine validates, traces and
// decodes it as if it had come from a line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "link/EngineClient.h"
#include "link/Link.h"

namespace lumivex {

// Where the engine is and which universe the program works on.
struct EngineTarget {
    std::string host = "127.0.0.1";
    std::uint16_t port = 9010;
    std::uint32_t universe = 1;
};

// The port olad listens on for its clients unless told otherwise.
inline constexpr std::uint16_t kOladDefaultPort = 9010;
// The most one exchange waits for olad's answer (olad itself gives a responder well under a
// second); discovery on a universe with many responders takes longer.
inline constexpr std::uint32_t kEngineExchangeTimeoutMs = 2000;
inline constexpr std::uint32_t kEngineDiscoveryTimeoutMs = 30000;

// "host:port" → target; false (target unchanged) when it is no host with a port 1 to 65535.
// A missing port takes kOladDefaultPort. olad is reached over IPv4: an IPv6 address ("::1",
// "[::1]:9010") is refused, as is a host with blanks or brackets.
bool ParseEngineAddress(const std::string& text, EngineTarget& target);
// Why `text` is no address ParseEngineAddress takes ("the port '0' is not 1 to 65535", "'::1' is
// an IPv6 address: olad is reached by IPv4 address or host name"); empty when it is one.
std::string EngineAddressProblem(const std::string& text);

class EngineLink final : public Link {
  public:
    // `client` talks to the daemon (not owned); the link works on `universe`. The engine sends
    // with its own source UID; a response frame is addressed back to the request's source.
    EngineLink(EngineClient& client, std::uint32_t universe);

    LinkKindValue kind() const override { return LinkProWidget; }
    const char* name() const override { return name_.c_str(); }
    bool rawLine() const override { return false; }

    // Connects when the connection is down (so an exchange after the daemon came back reconnects),
    // sends the request as GET or SET and writes a response frame for the answer into `reply`:
    // the request's transaction number, the responder as source, the request's source as
    // destination. No answer from the responder: received, length 0. The engine's failures come
    // back with `fault` set.
    LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                          std::uint32_t capacity, const ReplyFilter& accept = {}) override;
    // olad runs discovery itself (engineDiscovery): a branch request is refused.
    LinkReply discoveryExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                std::uint32_t capacity) override;
    bool sendDmx(const std::uint8_t* frame, std::uint32_t length) override;
    bool startDmxReceive() override;
    LinkReply receiveDmx(std::uint8_t* destination, std::uint32_t capacity) override;

    // olad queues the requests of a universe and answers them in turn: several go out at once.
    // Off: every exchange waits for its answer before the next request (for comparisons).
    bool sendsAhead() const override { return sendsAhead_; }
    void setSendsAhead(bool on) { sendsAhead_ = on; }
    void sendAhead(const std::vector<AheadRequest>& requests) override;
    // Answers kept from sendAhead that no exchange has taken yet.
    std::size_t keptAnswers() const { return ahead_.size(); }

    bool engineDiscovery(bool full, EngineDiscoveryAnswer& answer) override;
    std::string faultDetail() const override { return detail_; }

    std::uint32_t universe() const { return universe_; }

  private:
    bool ensureConnected();
    LinkReply failure(EngineFault fault, bool written, const std::string& detail);

    struct Ahead {
        AheadRequest request;
        EngineRdmAnswer answer;
    };

    EngineClient& client_;
    std::vector<Ahead> ahead_;
    bool sendsAhead_ = true;
    std::uint32_t universe_;
    std::string name_;
    std::string detail_;
    bool receiving_ = false;
};

} // namespace lumivex
