// The engine client over OLA's C++ client library: one connection to olad with its own select
// server, run synchronously per request (send, then run the select server until the answer came
// or the time-out passed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/EngineClient.h"

namespace lumivex {

class OlaEngineClient final : public EngineClient {
  public:
    // olad at `host` (an IPv4 address or a host name) and `port`. Nothing is connected yet.
    OlaEngineClient(std::string host, std::uint16_t port);
    ~OlaEngineClient() override;

    std::string address() const override;
    bool connect() override;
    bool connected() const override;
    void disconnect() override;
    EngineRdmAnswer rdm(std::uint32_t universe, bool set, Uid uid, std::uint16_t subDevice, std::uint16_t pid,
                        const std::uint8_t* data, std::uint32_t length, std::uint32_t timeoutMs) override;
    // All requests written to the connection at once, then the select server run until every
    // callback came or the time ran out.
    std::vector<EngineRdmAnswer> rdmMany(std::uint32_t universe,
                                         const std::vector<EngineRdmRequest>& requests,
                                         std::uint32_t timeoutMs) override;
    EngineDiscoveryAnswer discover(std::uint32_t universe, bool full, std::uint32_t timeoutMs) override;
    bool sendDmx(std::uint32_t universe, const std::uint8_t* levels, std::uint32_t count) override;
    bool registerDmx(std::uint32_t universe) override;
    bool receivedDmx(std::uint32_t universe, std::vector<std::uint8_t>& levels) override;

    // For the tests' set-up: the devices olad has (their names), and a patch of a device's output
    // port to a universe. Both false when olad does not answer.
    bool deviceNames(std::vector<std::string>& names, std::uint32_t timeoutMs);
    bool patchOutput(std::uint32_t deviceAlias, std::uint32_t port, std::uint32_t universe,
                     std::uint32_t timeoutMs);
    // The alias of the first device whose name contains `name`; 0 when none.
    std::uint32_t deviceAlias(const std::string& name, std::uint32_t timeoutMs);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace lumivex
