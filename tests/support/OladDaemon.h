// A real olad for the engine tests and the engine benchmark: started through scripts/olad-test.sh
// (an unprivileged user, the loopback address only, every plugin but the dummy plugin switched
// off) on a free port, checked to have the dummy device alone, its port patched to universe 1;
// stopped again when done. Each daemon is its own node: several run side by side, each on its own
// port with its dummy device patched to the universe it was made for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/OlaEngineClient.h"

namespace lumivex::test {

class OladDaemon {
  public:
    static constexpr std::uint32_t kUniverse = 1;
    static constexpr std::uint32_t kSetUpTimeoutMs = 3000;

    explicit OladDaemon(std::uint32_t universe = kUniverse) : universe_(universe) {
        char pattern[] = "/tmp/lumivex-olad-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dir_ = made;
    }
    ~OladDaemon() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Starts olad; empty on success, else why not. `skip` says whether the reason is one to skip
    // the tests for (olad missing or not starting) rather than to fail them (other plugins ran, no
    // dummy device, the patch failed).
    std::string start(bool& skip) {
        skip = true;
        if (dir_.empty()) return "no temporary folder for olad";
        if (port_ == 0) port_ = freePort();
        if (port_ == 0) return "no free port on 127.0.0.1";
        const int status = run("start");
        if (status == 77) return "olad could not be started: " + scriptErrors();
        skip = false;
        if (status != 0) return "olad set-up failed: " + scriptErrors();
        running_ = true;
        OlaEngineClient client("127.0.0.1", port_);
        if (!client.connect()) return "olad does not take connections on 127.0.0.1:" + std::to_string(port_);
        std::vector<std::string> names;
        if (!client.deviceNames(names, kSetUpTimeoutMs)) return "olad did not list its devices";
        if (names != std::vector<std::string>{"Dummy Device"}) {
            std::string all;
            for (const std::string& n : names)
                all += "'" + n + "' ";
            return "olad has other devices than the dummy device: " + all;
        }
        const std::uint32_t alias = client.deviceAlias("Dummy Device", kSetUpTimeoutMs);
        if (alias == 0 || !client.patchOutput(alias, 0, universe_, kSetUpTimeoutMs))
            return "the dummy device's port could not be patched to universe " + std::to_string(universe_);
        return {};
    }

    void stop() {
        if (!running_) return;
        run("stop");
        running_ = false;
    }

    std::uint16_t port() const { return port_; }
    std::uint32_t universe() const { return universe_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    static std::uint16_t freePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        std::uint16_t port = 0;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port = ntohs(a.sin_port);
        close(s);
        return port;
    }

    int run(const char* action) {
        const std::string command = std::string("'") + LUMIVEX_OLAD_SCRIPT + "' " + action + " '" +
                                    dir_.string() + "' " + std::to_string(port_) + " 2>'" +
                                    (dir_ / "script.err").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string scriptErrors() const {
        std::ifstream in(dir_ / "script.err");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::uint32_t universe_;
    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    bool running_ = false;
};

} // namespace lumivex::test
