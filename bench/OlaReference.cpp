// OLA's client library on its own, driven the way its asynchronous API is meant to be used: the
// requests are issued with callbacks and the select server is run until the callbacks came.
#include "OlaReference.h"

#include <chrono>
#include <memory>
#include <vector>

#include <ola/Callback.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#include <ola/rdm/RDMCommand.h>
#include <ola/rdm/RDMEnums.h>
#include <ola/rdm/UID.h>
#include <ola/rdm/UIDSet.h>

namespace lumivex::bench {
namespace {

struct Request {
    std::uint16_t pid;
    std::vector<std::uint8_t> data;
};

// What the report reads of a responder (the labels as a responder of the dummy plugin lists them).
const std::vector<Request> kReads = {
    {ola::rdm::PID_SUPPORTED_PARAMETERS, {}},
    {ola::rdm::PID_DEVICE_INFO, {}},
    {ola::rdm::PID_MANUFACTURER_LABEL, {}},
    {ola::rdm::PID_DEVICE_MODEL_DESCRIPTION, {}},
    {ola::rdm::PID_DEVICE_LABEL, {}},
    {ola::rdm::PID_SOFTWARE_VERSION_LABEL, {}},
    {ola::rdm::PID_DMX_PERSONALITY_DESCRIPTION, {1}},
    {ola::rdm::PID_STATUS_MESSAGES, {0x02}},
};

class Reader {
  public:
    bool connect(std::uint16_t port) {
        socket_.reset(ola::network::TCPSocket::Connect(
            ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), port)));
        if (!socket_) return false;
        client_ = std::make_unique<ola::client::OlaClient>(socket_.get());
        if (!client_->Setup()) return false;
        server_.AddReadDescriptor(socket_.get());
        return true;
    }
    ~Reader() {
        if (socket_) server_.RemoveReadDescriptor(socket_.get());
        if (client_) client_->Stop();
    }

    bool discover(std::uint32_t universe, std::vector<ola::rdm::UID>& uids) {
        bool done = false, ok = false;
        client_->RunDiscovery(universe, ola::client::DISCOVERY_FULL,
                              ola::NewSingleCallback(this, &Reader::discovered, &done, &ok, &uids));
        runUntil(done);
        return ok;
    }

    // Sends `reads` to `uid` (all at once or one after another); the ACKs among the answers.
    std::size_t read(std::uint32_t universe, const ola::rdm::UID& uid, bool inFlight) {
        std::size_t acks = 0;
        pending_ = 0;
        for (const Request& r : kReads) {
            ++pending_;
            client_->RDMGet(universe, uid, 0, r.pid, r.data.data(), unsigned(r.data.size()),
                            ola::client::SendRDMArgs(ola::NewSingleCallback(this, &Reader::answered, &acks)));
            if (!inFlight) waitAll();
        }
        waitAll();
        return acks;
    }

  private:
    void discovered(bool* done, bool* ok, std::vector<ola::rdm::UID>* uids, const ola::client::Result& result,
                    const ola::rdm::UIDSet& found) {
        *done = true;
        *ok = result.Success();
        for (auto it = found.Begin(); it != found.End(); ++it)
            uids->push_back(*it);
    }
    void answered(std::size_t* acks, const ola::client::Result& result,
                  const ola::client::RDMMetadata& metadata, const ola::rdm::RDMResponse* response) {
        --pending_;
        if (result.Success() && metadata.response_code == ola::rdm::RDM_COMPLETED_OK && response &&
            response->ResponseType() == ola::rdm::RDM_ACK)
            ++*acks;
    }
    void waitAll() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pending_ > 0 && std::chrono::steady_clock::now() < end)
            server_.RunOnce(ola::TimeInterval(0, 20000));
    }
    void runUntil(const bool& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < end)
            server_.RunOnce(ola::TimeInterval(0, 20000));
    }

    ola::io::SelectServer server_;
    std::unique_ptr<ola::network::TCPSocket> socket_;
    std::unique_ptr<ola::client::OlaClient> client_;
    std::size_t pending_ = 0;
};

} // namespace

OlaReferenceRun OlaReferenceRead(std::uint16_t port, std::uint32_t universe, bool inFlight) {
    OlaReferenceRun run;
    const auto start = std::chrono::steady_clock::now();
    Reader reader;
    if (!reader.connect(port)) return run;
    std::vector<ola::rdm::UID> uids;
    if (!reader.discover(universe, uids)) return run;
    for (const ola::rdm::UID& uid : uids)
        run.answered += reader.read(universe, uid, inFlight);
    run.responders = uids.size();
    run.ok = true;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return run;
}

} // namespace lumivex::bench
