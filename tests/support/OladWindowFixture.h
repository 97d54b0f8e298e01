// The window on a real olad: each test starts its own daemon (skipped where olad cannot start)
// and a client on it; startOn() builds the window on the engine link.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/OlaEngineClient.h"
#include "support/FormFixture.h"
#include "support/OladDaemon.h"

namespace lumivex::test {

class OladWindowFixture : public FormFixture {
  protected:
    void SetUp() override {
        // The start script reads the daemon's responder counts from the environment.
        for (const auto& [name, value] : daemonEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
        bool skip = false;
        const std::string problem = daemon.start(skip);
        for (const auto& entry : daemonEnvironment)
            unsetenv(entry.first.c_str());
        if (!problem.empty()) {
            if (skip) GTEST_SKIP() << problem;
            FAIL() << problem;
        }
        client = std::make_unique<OlaEngineClient>("127.0.0.1", daemon.port());
    }
    // The window goes before the daemon and the client it talks to.
    ~OladWindowFixture() override { window.reset(); }

    // Builds the window on `engine` (the daemon's client unless a test wraps it).
    void startOn(EngineClient& engine, std::uint32_t universe = OladDaemon::kUniverse) {
        makeDevice(sim::DeviceKind::None);
        create();
        f().rdm.UseEngine(&engine, universe);
        clock.advance(300);
    }

    // Set by a test's constructor: variables the start script reads (OLAD_TEST_...).
    std::vector<std::pair<std::string, std::string>> daemonEnvironment;
    OladDaemon daemon;
    // Empty when the daemon did not start (the test is skipped or has failed).
    std::unique_ptr<OlaEngineClient> client;
};

} // namespace lumivex::test
