// The engine client over OLA's C++ client library.
#include "engine/OlaEngineClient.h"

#include "link/EngineLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#include <ola/rdm/RDMCommand.h>
#include <ola/rdm/RDMHelper.h>
#include <ola/rdm/UID.h>
#include <ola/rdm/UIDSet.h>

namespace lumivex {
namespace {

// olad's answer to a request for a universe it does not have.
constexpr const char* kOlaMissingUniverse = "Universe doesn't exist";
// How long one turn of the select server may block while a request waits.
constexpr int kOlaPollMs = 20;

ola::rdm::UID olaUid(Uid uid) {
    return ola::rdm::UID(uidManufacturer(uid), uidDevice(uid));
}
Uid fromOlaUid(const ola::rdm::UID& uid) {
    return makeUid(uid.ManufacturerId(), uid.DeviceId());
}

EngineFault olaResultFault(const ola::client::Result& result) {
    return result.Error().find(kOlaMissingUniverse) != std::string::npos ? EngineFault::UnknownUniverse
                                                                         : EngineFault::Failed;
}

// The IPv4 address of `host` (dotted or a name).
bool olaResolve(const std::string& host, ola::network::IPV4Address& address) {
    if (ola::network::IPV4Address::FromString(host, &address)) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    address = ola::network::IPV4Address(in->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

// A connected TCP socket to `address`:`port`, or -1 when the connection was refused or did not
// come within `timeoutMs` (a host that does not answer must not hold the window for minutes).
int olaConnectWithin(const ola::network::IPV4Address& address, std::uint16_t port, std::uint32_t timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address.AsInt();
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (result < 0 && errno == EINPROGRESS) {
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&wait, 1, int(timeoutMs)) == 1 &&
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            result = 0;
    }
    if (result < 0) {
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, flags);
    return fd;
}

} // namespace

struct OlaEngineClient::State {
    std::string host;
    std::uint16_t port = 0;
    ola::io::SelectServer selectServer;
    std::unique_ptr<ola::network::TCPSocket> socket;
    std::unique_ptr<ola::client::OlaClient> client;
    bool open = false;

    // The request being waited for: answers to earlier ones (that timed out) are dropped.
    std::uint64_t current = 0;
    bool done = false;
    EngineRdmAnswer rdmAnswer;
    EngineDiscoveryAnswer discoveryAnswer;
    bool setOk = false;
    std::string setError;
    std::vector<std::string> names;
    std::vector<std::uint32_t> aliases;

    bool dmxFresh = false;
    std::uint32_t dmxUniverse = 0;
    std::vector<std::uint8_t> dmx;

    void closed() { open = false; }

    std::uint64_t begin() {
        done = false;
        return ++current;
    }

    // Runs the select server until the answer came, the connection closed or `timeoutMs` passed.
    // False on the time-out or the close.
    bool wait(std::uint32_t timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done && open) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            const long slice = std::min<long>(left.count(), kOlaPollMs);
            selectServer.RunOnce(ola::TimeInterval(0, slice * 1000));
        }
        return done;
    }

    void rdmDone(std::uint64_t id, const ola::client::Result& result,
                 const ola::client::RDMMetadata& metadata, const ola::rdm::RDMResponse* response) {
        if (id != current) return;
        done = true;
        fill(rdmAnswer, result, metadata, response);
    }

    // The batch being waited for: its answers by request, and how many are still out.
    std::vector<EngineRdmAnswer> batchAnswers;
    std::vector<bool> batchCame;
    std::size_t batchLeft = 0;

    void batchDone(std::uint64_t id, std::size_t index, const ola::client::Result& result,
                   const ola::client::RDMMetadata& metadata, const ola::rdm::RDMResponse* response) {
        if (id != current || index >= batchAnswers.size() || batchCame[index]) return;
        fill(batchAnswers[index], result, metadata, response);
        batchCame[index] = true;
        if (--batchLeft == 0) done = true;
    }

    static void fill(EngineRdmAnswer& a, const ola::client::Result& result,
                     const ola::client::RDMMetadata& metadata, const ola::rdm::RDMResponse* response) {
        a = {};
        if (!result.Success()) {
            a.fault = olaResultFault(result);
            a.detail = result.Error();
            return;
        }
        a.fault = EngineFault::None;
        switch (metadata.response_code) {
        case ola::rdm::RDM_COMPLETED_OK:
            break;
        case ola::rdm::RDM_WAS_BROADCAST:
        case ola::rdm::RDM_TIMEOUT:
            return; // no answer
        case ola::rdm::RDM_FAILED_TO_SEND:
        case ola::rdm::RDM_UNKNOWN_UID:
        case ola::rdm::RDM_PLUGIN_DISCOVERY_NOT_SUPPORTED:
            a.fault = EngineFault::NoRdm;
            a.detail = ola::rdm::StatusCodeToString(metadata.response_code);
            return;
        default:
            a.fault = EngineFault::Malformed;
            a.detail = ola::rdm::StatusCodeToString(metadata.response_code);
            return;
        }
        if (!response) {
            a.fault = EngineFault::Malformed;
            a.detail = "no response";
            return;
        }
        a.answered = true;
        a.responseType = response->ResponseType();
        a.messageCount = response->MessageCount();
        a.commandClass = std::uint8_t(response->CommandClass());
        a.pid = response->ParamId();
        a.subDevice = response->SubDevice();
        a.source = fromOlaUid(response->SourceUID());
        a.data.assign(response->ParamData(), response->ParamData() + response->ParamDataSize());
    }

    void discoveryDone(std::uint64_t id, const ola::client::Result& result, const ola::rdm::UIDSet& uids) {
        if (id != current) return;
        done = true;
        discoveryAnswer = {};
        if (!result.Success()) {
            discoveryAnswer.fault = olaResultFault(result);
            discoveryAnswer.detail = result.Error();
            return;
        }
        discoveryAnswer.fault = EngineFault::None;
        for (auto it = uids.Begin(); it != uids.End(); ++it)
            discoveryAnswer.uids.push_back(fromOlaUid(*it));
    }

    void setDone(std::uint64_t id, const ola::client::Result& result) {
        if (id != current) return;
        done = true;
        setOk = result.Success();
        setError = result.Error();
    }

    void devicesDone(std::uint64_t id, const ola::client::Result& result,
                     const std::vector<ola::client::OlaDevice>& devices) {
        if (id != current) return;
        done = true;
        setOk = result.Success();
        names.clear();
        aliases.clear();
        for (const auto& d : devices) {
            names.push_back(d.Name());
            aliases.push_back(d.Alias());
        }
    }

    void dmxArrived(const ola::client::DMXMetadata& metadata, const ola::DmxBuffer& buffer) {
        if (metadata.universe != dmxUniverse) return;
        dmx.assign(buffer.GetRaw(), buffer.GetRaw() + buffer.Size());
        dmxFresh = true;
    }
};

OlaEngineClient::OlaEngineClient(std::string host, std::uint16_t port) : state_(std::make_unique<State>()) {
    state_->host = std::move(host);
    state_->port = port;
    // A request written to a daemon that has just gone must fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
}

OlaEngineClient::~OlaEngineClient() {
    disconnect();
}

std::string OlaEngineClient::address() const {
    return state_->host + ":" + std::to_string(state_->port);
}

bool OlaEngineClient::connected() const {
    return state_->open;
}

bool OlaEngineClient::connect() {
    State& s = *state_;
    if (s.open) return true;
    disconnect();
    ola::network::IPV4Address address;
    if (!olaResolve(s.host, address)) return false;
    const int fd = olaConnectWithin(address, s.port, kEngineExchangeTimeoutMs);
    if (fd < 0) return false;
    s.socket = std::make_unique<ola::network::TCPSocket>(fd);
    s.socket->SetNoDelay();
    s.client = std::make_unique<ola::client::OlaClient>(s.socket.get());
    if (!s.client->Setup()) {
        disconnect();
        return false;
    }
    s.client->SetCloseHandler(ola::NewSingleCallback(&s, &State::closed));
    s.client->SetDMXCallback(ola::NewCallback(&s, &State::dmxArrived));
    s.selectServer.AddReadDescriptor(s.socket.get());
    s.open = true;
    return true;
}

void OlaEngineClient::disconnect() {
    State& s = *state_;
    if (s.socket) s.selectServer.RemoveReadDescriptor(s.socket.get());
    if (s.client) s.client->Stop();
    // Answers still pending are dropped with the client.
    ++s.current;
    s.client.reset();
    s.socket.reset();
    s.open = false;
}

EngineRdmAnswer OlaEngineClient::rdm(std::uint32_t universe, bool set, Uid uid, std::uint16_t subDevice,
                                     std::uint16_t pid, const std::uint8_t* data, std::uint32_t length,
                                     std::uint32_t timeoutMs) {
    State& s = *state_;
    EngineRdmAnswer lost;
    lost.fault = EngineFault::NotConnected;
    if (!s.open) return lost;
    const std::uint64_t id = s.begin();
    ola::client::SendRDMArgs args(ola::NewSingleCallback(&s, &State::rdmDone, id));
    if (set)
        s.client->RDMSet(universe, olaUid(uid), subDevice, pid, data, length, args);
    else
        s.client->RDMGet(universe, olaUid(uid), subDevice, pid, data, length, args);
    const bool answered = s.wait(timeoutMs);
    // A request the closing connection failed is a lost daemon, not a failure of its own.
    if (!s.open && (!answered || s.rdmAnswer.fault == EngineFault::Failed)) return lost;
    if (answered) return s.rdmAnswer;
    EngineRdmAnswer late;
    late.fault = EngineFault::Timeout;
    return late;
}

std::vector<EngineRdmAnswer> OlaEngineClient::rdmMany(std::uint32_t universe,
                                                      const std::vector<EngineRdmRequest>& requests,
                                                      std::uint32_t timeoutMs) {
    State& s = *state_;
    EngineRdmAnswer lost;
    lost.fault = EngineFault::NotConnected;
    if (!s.open) return std::vector<EngineRdmAnswer>(requests.size(), lost);
    if (requests.empty()) return {};
    const std::uint64_t id = s.begin();
    s.batchAnswers.assign(requests.size(), EngineRdmAnswer{});
    s.batchCame.assign(requests.size(), false);
    s.batchLeft = requests.size();
    // All go out before the first answer is waited for; each callback knows its request.
    for (std::size_t i = 0; i < requests.size() && s.open; ++i) {
        const EngineRdmRequest& r = requests[i];
        ola::client::SendRDMArgs args(ola::NewSingleCallback(&s, &State::batchDone, id, i));
        if (r.set)
            s.client->RDMSet(universe, olaUid(r.uid), r.subDevice, r.pid, r.data.data(),
                             unsigned(r.data.size()), args);
        else
            s.client->RDMGet(universe, olaUid(r.uid), r.subDevice, r.pid, r.data.data(),
                             unsigned(r.data.size()), args);
    }
    s.wait(timeoutMs);
    std::vector<EngineRdmAnswer> answers(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (s.batchCame[i] && !(!s.open && s.batchAnswers[i].fault == EngineFault::Failed))
            answers[i] = std::move(s.batchAnswers[i]);
        else if (!s.open)
            answers[i] = lost; // the daemon went away before this one was answered
        else
            answers[i].fault = EngineFault::Timeout;
    }
    // Answers still out belong to no request any more.
    ++s.current;
    return answers;
}

EngineDiscoveryAnswer OlaEngineClient::discover(std::uint32_t universe, bool full, std::uint32_t timeoutMs) {
    State& s = *state_;
    if (!s.open) return {EngineFault::NotConnected, {}, ""};
    const std::uint64_t id = s.begin();
    s.client->RunDiscovery(universe, full ? ola::client::DISCOVERY_FULL : ola::client::DISCOVERY_INCREMENTAL,
                           ola::NewSingleCallback(&s, &State::discoveryDone, id));
    const bool answered = s.wait(timeoutMs);
    if (!s.open && (!answered || s.discoveryAnswer.fault == EngineFault::Failed))
        return {EngineFault::NotConnected, {}, ""};
    if (answered) return s.discoveryAnswer;
    return {s.open ? EngineFault::Timeout : EngineFault::NotConnected, {}, ""};
}

bool OlaEngineClient::sendDmx(std::uint32_t universe, const std::uint8_t* levels, std::uint32_t count) {
    State& s = *state_;
    if (!s.open) return false;
    ola::DmxBuffer buffer(levels, count);
    s.client->SendDMX(universe, buffer, ola::client::SendDMXArgs());
    // Lets the select server notice a closed connection.
    s.selectServer.RunOnce(ola::TimeInterval(0, 0));
    return s.open;
}

bool OlaEngineClient::registerDmx(std::uint32_t universe) {
    State& s = *state_;
    if (!s.open) return false;
    s.dmxUniverse = universe;
    s.dmxFresh = false;
    const std::uint64_t id = s.begin();
    s.client->RegisterUniverse(universe, ola::client::REGISTER,
                               ola::NewSingleCallback(&s, &State::setDone, id));
    return s.wait(kEngineExchangeTimeoutMs) && s.setOk;
}

bool OlaEngineClient::receivedDmx(std::uint32_t universe, std::vector<std::uint8_t>& levels) {
    State& s = *state_;
    if (!s.open || universe != s.dmxUniverse) return false;
    s.selectServer.RunOnce(ola::TimeInterval(0, 0));
    if (!s.dmxFresh) return false;
    s.dmxFresh = false;
    levels = s.dmx;
    return true;
}

bool OlaEngineClient::deviceNames(std::vector<std::string>& names, std::uint32_t timeoutMs) {
    State& s = *state_;
    if (!s.open) return false;
    const std::uint64_t id = s.begin();
    s.client->FetchDeviceInfo(ola::OLA_PLUGIN_ALL, ola::NewSingleCallback(&s, &State::devicesDone, id));
    if (!s.wait(timeoutMs) || !s.setOk) return false;
    names = s.names;
    return true;
}

std::uint32_t OlaEngineClient::deviceAlias(const std::string& name, std::uint32_t timeoutMs) {
    std::vector<std::string> names;
    if (!deviceNames(names, timeoutMs)) return 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].find(name) != std::string::npos) return state_->aliases[i];
    return 0;
}

bool OlaEngineClient::patchOutput(std::uint32_t deviceAlias, std::uint32_t port, std::uint32_t universe,
                                  std::uint32_t timeoutMs) {
    State& s = *state_;
    if (!s.open) return false;
    const std::uint64_t id = s.begin();
    s.client->Patch(deviceAlias, port, ola::client::OUTPUT_PORT, ola::client::PATCH, universe,
                    ola::NewSingleCallback(&s, &State::setDone, id));
    return s.wait(timeoutMs) && s.setOk;
}

} // namespace lumivex
