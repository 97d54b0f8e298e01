// The engine link: request frames out as RDM GET/SET through olad, response frames built from
// its answers.
#include "link/EngineLink.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace lumivex {
namespace {

// Offsets and values of an RDM message (E1.20 section 6.2), as this link reads and writes them.
constexpr std::uint32_t kEngineFrameHeader = 24;
constexpr std::uint32_t kEngineFrameMaxPdl = 231;
constexpr std::uint8_t kEngineRdmStartCode = 0xCC;
constexpr std::uint8_t kEngineRdmSubStartCode = 0x01;
constexpr std::uint8_t kEngineDiscoveryCommand = 0x10;
constexpr std::uint8_t kEngineGetCommand = 0x20;
constexpr std::uint8_t kEngineSetCommand = 0x30;

enum EngineFrameOffset : std::uint32_t {
    kEngineAtStart = 0,
    kEngineAtSubStart = 1,
    kEngineAtLength = 2,
    kEngineAtDestination = 3,
    kEngineAtSource = 9,
    kEngineAtTransaction = 15,
    kEngineAtResponseType = 16,
    kEngineAtMessageCount = 17,
    kEngineAtSubDevice = 18,
    kEngineAtCommandClass = 20,
    kEngineAtPid = 21,
    kEngineAtPdl = 23,
};

std::uint16_t engineBe16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
void enginePutBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}

} // namespace

namespace {

// Reads `text` into host and port; the problem when it cannot.
std::string readEngineAddress(const std::string& text, std::string& host, std::uint16_t& port) {
    if (text.empty()) return "no host";
    // Two colons or brackets: an IPv6 address, with or without a port.
    if (text.find('[') != std::string::npos || text.find(':') != text.rfind(':')) {
        std::string address = text;
        if (const auto open = text.find('['), close = text.find(']');
            open != std::string::npos && close != std::string::npos && close > open)
            address = text.substr(open + 1, close - open - 1);
        return "'" + address + "' is an IPv6 address: olad is reached by IPv4 address or host name";
    }
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (host.empty()) return "no host before the port";
    if (host.find_first_of(" \t]") != std::string::npos) return "'" + host + "' is no host name";
    port = kOladDefaultPort;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        if (first == last || ec != std::errc() || end != last || value < 1 || value > 65535)
            return "the port '" + digits + "' is not 1 to 65535";
        port = std::uint16_t(value);
    }
    return {};
}

} // namespace

bool ParseEngineAddress(const std::string& text, EngineTarget& target) {
    std::string host;
    std::uint16_t port = 0;
    if (!readEngineAddress(text, host, port).empty()) return false;
    target.host = host;
    target.port = port;
    return true;
}

std::string EngineAddressProblem(const std::string& text) {
    std::string host;
    std::uint16_t port = 0;
    return readEngineAddress(text, host, port);
}

EngineLink::EngineLink(EngineClient& client, std::uint32_t universe)
    : client_(client), universe_(universe),
      name_("olad " + client.address() + " universe " + std::to_string(universe)) {}

bool EngineLink::ensureConnected() {
    return client_.connected() || client_.connect();
}

LinkReply EngineLink::failure(EngineFault fault, bool written, const std::string& detail) {
    // A daemon that went away or stopped answering gets a fresh connection at the next exchange.
    if (fault == EngineFault::NotConnected || fault == EngineFault::Timeout) client_.disconnect();
    detail_ = detail;
    LinkReply reply;
    reply.written = written;
    reply.status = LinkReply::Status::Failed;
    reply.fault = fault;
    return reply;
}

LinkReply EngineLink::rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                  std::uint32_t capacity, const ReplyFilter&) {
    if (length < kEngineFrameHeader + 2 || request[kEngineAtStart] != kEngineRdmStartCode ||
        request[kEngineAtSubStart] != kEngineRdmSubStartCode)
        return failure(EngineFault::Failed, false, "not an RDM request");
    const std::uint8_t commandClass = request[kEngineAtCommandClass];
    if (commandClass == kEngineDiscoveryCommand)
        return failure(EngineFault::Unsupported, false, "olad runs discovery, mute and unmute itself");
    if (commandClass != kEngineGetCommand && commandClass != kEngineSetCommand)
        return failure(EngineFault::Unsupported, false, "command class " + std::to_string(commandClass));
    const std::uint32_t pdl = std::min<std::uint32_t>(request[kEngineAtPdl], length - kEngineFrameHeader - 2);
    const Uid destination = uidFromBytes(&request[kEngineAtDestination]);
    const std::uint16_t subDevice = engineBe16(&request[kEngineAtSubDevice]);
    const std::uint16_t pid = engineBe16(&request[kEngineAtPid]);
    const std::uint8_t* data = request + kEngineFrameHeader;
    // An answer that came for this request sent ahead is taken (once); anything else goes out now.
    const auto kept = std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& a) {
        const AheadRequest& r = a.request;
        return r.destination == destination && r.subDevice == subDevice && r.commandClass == commandClass &&
               r.pid == pid && r.data.size() == pdl && std::equal(r.data.begin(), r.data.end(), data);
    });
    EngineRdmAnswer answer;
    if (kept != ahead_.end()) {
        answer = std::move(kept->answer);
        ahead_.erase(kept);
    } else {
        if (!ensureConnected()) return failure(EngineFault::NotConnected, false, "");
        answer = client_.rdm(universe_, commandClass == kEngineSetCommand, destination, subDevice, pid, data,
                             pdl, kEngineExchangeTimeoutMs);
    }
    if (answer.fault != EngineFault::None) return failure(answer.fault, true, answer.detail);
    detail_.clear();

    LinkReply result;
    result.written = true;
    result.status = LinkReply::Status::Received;
    if (!answer.answered) return result; // the responder stayed quiet (or the request was a broadcast)
    if (answer.data.size() > kEngineFrameMaxPdl)
        return failure(EngineFault::Failed, true,
                       "response of " + std::to_string(answer.data.size()) +
                           " bytes, more than one frame holds");

    std::array<std::uint8_t, kEngineFrameHeader + kEngineFrameMaxPdl + 2> frame{};
    const auto dataLength = std::uint8_t(answer.data.size());
    frame[kEngineAtStart] = kEngineRdmStartCode;
    frame[kEngineAtSubStart] = kEngineRdmSubStartCode;
    frame[kEngineAtLength] = std::uint8_t(kEngineFrameHeader + dataLength);
    std::memcpy(&frame[kEngineAtDestination], &request[kEngineAtSource], 6);
    uidToBytes(answer.source, &frame[kEngineAtSource]);
    frame[kEngineAtTransaction] = request[kEngineAtTransaction];
    frame[kEngineAtResponseType] = answer.responseType;
    frame[kEngineAtMessageCount] = answer.messageCount;
    enginePutBe16(&frame[kEngineAtSubDevice], answer.subDevice);
    frame[kEngineAtCommandClass] = answer.commandClass;
    enginePutBe16(&frame[kEngineAtPid], answer.pid);
    frame[kEngineAtPdl] = dataLength;
    std::copy(answer.data.begin(), answer.data.end(), frame.begin() + kEngineFrameHeader);
    const std::uint32_t end = kEngineFrameHeader + dataLength;
    std::uint16_t sum = 0;
    for (std::uint32_t i = 0; i < end; ++i)
        sum = std::uint16_t(sum + frame[i]);
    enginePutBe16(&frame[end], sum);

    result.length = end + 2;
    std::memcpy(reply, frame.data(), std::min(result.length, capacity));
    return result;
}

void EngineLink::sendAhead(const std::vector<AheadRequest>& requests) {
    ahead_.clear();
    if (!sendsAhead_) return;
    std::vector<EngineRdmRequest> batch;
    for (const AheadRequest& r : requests) {
        // Only GET and SET go to olad, with at most one frame's data; others are sent when asked.
        if ((r.commandClass != kEngineGetCommand && r.commandClass != kEngineSetCommand) ||
            r.data.size() > kEngineFrameMaxPdl)
            continue;
        batch.push_back({r.commandClass == kEngineSetCommand, r.destination, r.subDevice, r.pid, r.data});
        ahead_.push_back({r, {}});
    }
    // Without a connection nothing is kept: each exchange then tries and fails on its own.
    if (batch.empty() || !ensureConnected()) {
        ahead_.clear();
        return;
    }
    // Each request would have had its own time-out one after another; olad answers them in turn.
    std::vector<EngineRdmAnswer> answers =
        client_.rdmMany(universe_, batch, kEngineExchangeTimeoutMs * std::uint32_t(batch.size()));
    EngineRdmAnswer late;
    late.fault = EngineFault::Timeout;
    answers.resize(batch.size(), late);
    for (std::size_t i = 0; i < batch.size(); ++i)
        ahead_[i].answer = std::move(answers[i]);
}

LinkReply EngineLink::discoveryExchange(const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t) {
    return failure(EngineFault::Unsupported, false, "olad runs discovery itself");
}

bool EngineLink::sendDmx(const std::uint8_t* frame, std::uint32_t length) {
    // olad carries only start code 0 packets; the start code is not sent to it.
    if (length < 1 || frame[0] != 0 || !ensureConnected()) return false;
    if (client_.sendDmx(universe_, frame + 1, length - 1)) return true;
    client_.disconnect();
    return false;
}

bool EngineLink::startDmxReceive() {
    if (!ensureConnected()) return false;
    receiving_ = client_.registerDmx(universe_);
    return receiving_;
}

LinkReply EngineLink::receiveDmx(std::uint8_t* destination, std::uint32_t capacity) {
    LinkReply reply;
    std::vector<std::uint8_t> levels;
    if (!receiving_ || !client_.connected() || !client_.receivedDmx(universe_, levels)) return reply;
    reply.status = LinkReply::Status::Received;
    reply.length = std::uint32_t(levels.size()) + 1;
    if (capacity == 0) return reply;
    destination[0] = 0;
    // A frame without levels (olad can hand one over) has no buffer to copy from.
    std::copy_n(levels.begin(), std::min<std::size_t>(levels.size(), capacity - 1), destination + 1);
    return reply;
}

bool EngineLink::engineDiscovery(bool full, EngineDiscoveryAnswer& answer) {
    if (!ensureConnected()) {
        answer = {EngineFault::NotConnected, {}, ""};
        client_.disconnect();
    } else {
        answer = client_.discover(universe_, full, kEngineDiscoveryTimeoutMs);
        if (answer.fault == EngineFault::NotConnected || answer.fault == EngineFault::Timeout)
            client_.disconnect();
    }
    detail_ = answer.detail;
    return true;
}

} // namespace lumivex
