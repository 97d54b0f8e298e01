// The seam between the engine link and a lighting engine's client library: what the link asks of
// olad (the Open Lighting Architecture's daemon), in plain C++. The real client lives in engine/;
// tests put a scripted one in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Uid.h"

namespace lumivex {

// How a request to the engine failed, one value per way the engine reports it.
enum class EngineFault : std::uint8_t {
    None,            // the engine answered
    NotConnected,    // no connection to the daemon (not running, or gone while waiting)
    UnknownUniverse, // the daemon has no such universe
    NoRdm,           // the universe has no port that carries RDM
    Malformed,       // the engine received a response it calls malformed (checksum, length, ...)
    Timeout,         // the daemon did not answer within the exchange time-out
    Unsupported,     // the engine cannot send this kind of request (discovery commands)
    Failed,          // any other failure the engine reports
};

// The answer to one RDM GET or SET, as the engine delivers it.
struct EngineRdmAnswer {
    EngineFault fault = EngineFault::Failed;
    // With fault None: false when the responder did not answer (or the request was a broadcast).
    bool answered = false;
    std::uint8_t responseType = 0;
    std::uint8_t messageCount = 0;
    std::uint8_t commandClass = 0;
    std::uint16_t pid = 0;
    std::uint16_t subDevice = 0;
    Uid source = 0;
    std::vector<std::uint8_t> data;
    // The engine's own words for a failure, for the log.
    std::string detail;
};

// One RDM GET or SET of a batch (rdmMany).
struct EngineRdmRequest {
    bool set = false;
    Uid uid = 0;
    std::uint16_t subDevice = 0;
    std::uint16_t pid = 0;
    std::vector<std::uint8_t> data;
};

struct EngineDiscoveryAnswer {
    EngineFault fault = EngineFault::Failed;
    std::vector<Uid> uids;
    std::string detail;
};

class EngineClient {
  public:
    virtual ~EngineClient() = default;
    // "host:port" of the daemon.
    virtual std::string address() const = 0;
    // Connects when not connected; true when connected afterwards.
    virtual bool connect() = 0;
    virtual bool connected() const = 0;
    // Drops the connection (the next connect opens a new one).
    virtual void disconnect() = 0;
    // One RDM GET (set false) or SET to `uid` on `universe`, waiting at most `timeoutMs`.
    virtual EngineRdmAnswer rdm(std::uint32_t universe, bool set, Uid uid, std::uint16_t subDevice,
                                std::uint16_t pid, const std::uint8_t* data, std::uint32_t length,
                                std::uint32_t timeoutMs) = 0;
    // Several RDM requests on `universe` in flight at once (the daemon queues them per universe
    // and answers them in turn): all are sent, then the answers collected, matched to their
    // requests, within `timeoutMs` for the whole batch. One answer per request, in request order;
    // a request the time ran out on answers with EngineFault::Timeout. Clients that cannot keep
    // several requests in flight send them one after another.
    virtual std::vector<EngineRdmAnswer>
    rdmMany(std::uint32_t universe, const std::vector<EngineRdmRequest>& requests, std::uint32_t timeoutMs) {
        std::vector<EngineRdmAnswer> answers;
        for (const EngineRdmRequest& r : requests)
            answers.push_back(rdm(universe, r.set, r.uid, r.subDevice, r.pid, r.data.data(),
                                  std::uint32_t(r.data.size()), timeoutMs));
        return answers;
    }
    // Full or incremental discovery on `universe`: the UIDs the engine knows afterwards.
    virtual EngineDiscoveryAnswer discover(std::uint32_t universe, bool full, std::uint32_t timeoutMs) = 0;
    // DMX levels (without start code) out on `universe`.
    virtual bool sendDmx(std::uint32_t universe, const std::uint8_t* levels, std::uint32_t count) = 0;
    // Asks for the DMX the universe receives; false when it cannot.
    virtual bool registerDmx(std::uint32_t universe) = 0;
    // The latest DMX received since the last call (levels without start code); false when none.
    virtual bool receivedDmx(std::uint32_t universe, std::vector<std::uint8_t>& levels) = 0;
};

} // namespace lumivex
