// An engine client that answers from a script: what the next RDM request, discovery, connect
// gets, and a record of what it was asked. For the engine link's tests without olad.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "link/EngineClient.h"

namespace lumivex::test {

class ScriptedEngine : public EngineClient {
  public:
    struct Asked {
        std::uint32_t universe;
        bool set;
        Uid uid;
        std::uint16_t subDevice;
        std::uint16_t pid;
        std::vector<std::uint8_t> data;
    };

    std::string address() const override { return "127.0.0.1:9010"; }
    bool connect() override {
        ++connects;
        open = reachable;
        return open;
    }
    bool connected() const override { return open; }
    void disconnect() override { open = false; }
    EngineRdmAnswer rdm(std::uint32_t universe, bool set, Uid uid, std::uint16_t subDevice, std::uint16_t pid,
                        const std::uint8_t* data, std::uint32_t length, std::uint32_t) override {
        asked.push_back({universe, set, uid, subDevice, pid, std::vector<std::uint8_t>(data, data + length)});
        if (answers.empty() && byPid.count(pid)) return byPid.at(pid);
        if (answers.empty()) {
            EngineRdmAnswer quiet;
            quiet.fault = EngineFault::None;
            return quiet;
        }
        EngineRdmAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // A batch takes its answers from the script in request order, as one request each would;
    // `batches` records how many requests each batch held.
    std::vector<EngineRdmAnswer> rdmMany(std::uint32_t universe,
                                         const std::vector<EngineRdmRequest>& requests,
                                         std::uint32_t timeoutMs) override {
        batches.push_back(requests.size());
        std::vector<EngineRdmAnswer> out;
        for (const EngineRdmRequest& r : requests)
            out.push_back(rdm(universe, r.set, r.uid, r.subDevice, r.pid, r.data.data(),
                              std::uint32_t(r.data.size()), timeoutMs));
        return out;
    }
    EngineDiscoveryAnswer discover(std::uint32_t universe, bool full, std::uint32_t) override {
        discoveries.push_back({universe, full});
        return discovery;
    }
    bool sendDmx(std::uint32_t, const std::uint8_t* levels, std::uint32_t count) override {
        sent.assign(levels, levels + count);
        return open;
    }
    bool registerDmx(std::uint32_t) override { return open; }
    bool receivedDmx(std::uint32_t, std::vector<std::uint8_t>& levels) override {
        if (emptyFrames > 0) {
            --emptyFrames;
            levels.clear();
            return true;
        }
        if (incoming.empty()) return false;
        levels = incoming;
        incoming.clear();
        return true;
    }

    bool reachable = true;
    bool open = false;
    int connects = 0;
    std::deque<EngineRdmAnswer> answers;
    std::vector<Asked> asked;
    std::vector<std::size_t> batches;
    // With the script of `answers` used up: the answer to every request of a PID (none: quiet).
    std::map<std::uint16_t, EngineRdmAnswer> byPid;
    EngineDiscoveryAnswer discovery{EngineFault::None, {}, ""};
    std::vector<std::pair<std::uint32_t, bool>> discoveries;
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> incoming;
    int emptyFrames = 0; // frames without a level that come before `incoming`
};

// An answer of `type` from `source` to a GET (command class 0x21) of `pid` with `data`.
inline EngineRdmAnswer engineAnswer(Uid source, std::uint8_t type, std::uint16_t pid,
                                    std::vector<std::uint8_t> data, std::uint8_t commandClass = 0x21) {
    EngineRdmAnswer a;
    a.fault = EngineFault::None;
    a.answered = true;
    a.responseType = type;
    a.commandClass = commandClass;
    a.pid = pid;
    a.source = source;
    a.data = std::move(data);
    return a;
}

inline EngineRdmAnswer engineFailure(EngineFault fault, std::string detail = {}) {
    EngineRdmAnswer a;
    a.fault = fault;
    a.detail = std::move(detail);
    return a;
}

} // namespace lumivex::test
