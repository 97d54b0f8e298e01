// The command line's lines and the work done on each.
#include "cli/CliLine.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

#include "cli/DemoState.h"
#include "cli/SteadyClock.h"
#include "link/LibFtdiPort.h"
#include "rdm/Discovery.h"
#include "rdm/EngineSearch.h"
#include "rdm/NackReason.h"
#include "rdm/TransactWhole.h"
#include "rdm/codec/Identity.h"
#include "sim/DemoRig.h"
#include "sim/VirtualClock.h"
#ifdef LUMIVEX_WITH_OLA
#include "engine/OlaEngineClient.h"
#endif

namespace lumivex::cli {
namespace {

// A line over an FTDI port (real or the rig's), or over olad, with its own clock.
class OwnedLine : public CliLine {
  public:
    std::string open() override {
        // A host that cannot even be found is named as such, not as a daemon that does not answer.
        if (!host_.empty())
            if (std::string problem = OladHostProblem(host_); !problem.empty()) return problem;
        rdm_->InitTxHeader();
        if (rdm_->OpenInterface()) return {};
        if (rdm_->UsesEngine()) return rdm_->EngineMissingText();
        return missing_;
    }
    Rdm& rdm() override { return *rdm_; }
    Clock& clock() override { return *clock_; }
    std::string linkText() override { return rdm_->LinkStatusText(); }
    std::string keep() override {
        if (!rig_ || stateFile_.empty()) return {};
        return SaveDemoState(rig_->device.line, stateFile_);
    }

    std::filesystem::path stateFile_;
    std::string host_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<sim::DemoRig> rig_;
    std::unique_ptr<FtdiPort> port_;
    std::unique_ptr<EngineClient> client_;
    std::unique_ptr<Rdm> rdm_;
    std::string missing_;
};

} // namespace

void LineLog::addLine(std::string_view line) {
    lines_.emplace_back(line);
    if (lines_.size() > kKeptLines) lines_.pop_front();
}

std::string LineLog::last(std::string_view prefix) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        const std::size_t first = it->find_first_not_of(' ');
        if (first != std::string::npos && std::string_view(*it).substr(first).starts_with(prefix))
            return it->substr(first);
    }
    return {};
}

PortLine::PortLine(FtdiPort& port, Clock& clock) : clock_(clock), rdm_(port, clock, log) {}

std::string PortLine::open() {
    rdm_.InitTxHeader();
    return rdm_.OpenInterface() ? std::string() : std::string("no interface found");
}

std::string OladHostProblem(const std::string& host) {
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) freeaddrinfo(found);
    if (status == 0) return {};
    return "cannot resolve host " + host + " (" + gai_strerror(status) + ")";
}

std::unique_ptr<CliLine> OpenProgramLine(const LineAddress& where) {
    auto line = std::make_unique<OwnedLine>();
    switch (where.kind) {
    case LineKind::Demo: {
        auto clock = std::make_unique<sim::VirtualClock>();
        line->rig_ = std::make_unique<sim::DemoRig>(*clock, false);
        line->clock_ = std::move(clock);
        if (!where.stateDir.empty()) {
            line->stateFile_ = DemoStateFile(where.stateDir, where.universe);
            line->notes = LoadDemoState(line->rig_->device.line, line->stateFile_);
        }
        line->rdm_ = std::make_unique<Rdm>(line->rig_->device, *line->clock_, line->log);
        break;
    }
    case LineKind::Ftdi: {
        line->clock_ = std::make_unique<SteadyClock>();
        auto port = std::make_unique<LibFtdiPort>();
        port->ChooseDevice(where.serial);
        line->port_ = std::move(port);
        line->rdm_ = std::make_unique<Rdm>(*line->port_, *line->clock_, line->log);
        line->missing_ = where.serial.empty()
                             ? "no FTDI interface found"
                             : "no FTDI interface with serial number " + where.serial + " found";
        break;
    }
    case LineKind::Olad: {
        line->clock_ = std::make_unique<SteadyClock>();
        // olad needs no FTDI device: the port stays closed.
        line->port_ = std::make_unique<sim::SimDevice>(*line->clock_, sim::DeviceKind::None);
        line->rdm_ = std::make_unique<Rdm>(*line->port_, *line->clock_, line->log);
#ifdef LUMIVEX_WITH_OLA
        line->host_ = where.host;
        line->client_ = std::make_unique<OlaEngineClient>(where.host, where.port);
        line->rdm_->UseEngine(line->client_.get(), where.universe);
#else
        line->missing_ = "this build has no OLA client: olad cannot be reached";
#endif
        break;
    }
    }
    return line;
}

RecordedExchange Exchange(CliLine& line, Uid uid, std::uint8_t commandClass, std::uint16_t pid,
                          const std::vector<std::uint8_t>& data, std::uint16_t subDevice) {
    Rdm& rdm = line.rdm();
    RecordedExchange x;
    x.commandClass = commandClass;
    x.pid = pid;
    x.request = data;
    rdm.SetRequest(commandClass, pid, data.data(),
                   std::uint8_t(std::min<std::size_t>(data.size(), kRdmMaxPdl)));
    putBe16(&rdm.TxMessage[kRdmSubDevice], subDevice);
    WholeReply whole = TransactWhole(rdm, uid);
    putBe16(&rdm.TxMessage[kRdmSubDevice], 0);
    x.outcome = whole.outcome;
    x.data = std::move(whole.data);
    x.tickMs = line.clock().tickMs();
    return x;
}

std::string OutcomeText(const TransactOutcome& outcome) {
    switch (outcome.code) {
    case RdmOutcome::Ack:
    case RdmOutcome::AckOverflow:
        return "ACK";
    case RdmOutcome::AckTimer:
        return "ACK_TIMER without the queued reply";
    case RdmOutcome::Nack: {
        std::string line = nackLogLine(outcome.nackReason);
        line.erase(0, line.find_first_not_of(' '));
        if (line != "NACK") return line;
        // Reasons without a log line of their own: the label's words, else the number.
        const std::string label = nackLabelText(outcome.nackReason);
        if (label != nackLabelText(0xFFFF)) return "NACK: " + label;
        char code[8];
        std::snprintf(code, sizeof code, "%04X", unsigned(outcome.nackReason));
        return "NACK, reason 0x" + std::string(code);
    }
    case RdmOutcome::BadResponseType:
        return "a response type RDM does not define";
    case RdmOutcome::NoInterface:
        return "no interface";
    case RdmOutcome::WriteFailed:
        return "the request could not be sent";
    case RdmOutcome::Timeout:
        return "no answer";
    case RdmOutcome::BadStartCode:
        return "an answer that is no RDM message";
    case RdmOutcome::ShortReply:
        return "an answer cut short";
    case RdmOutcome::BadChecksum:
        return "an answer with a bad checksum";
    case RdmOutcome::Incomplete:
        return "an incomplete reply";
    case RdmOutcome::EngineGone:
        return "no connection to olad";
    case RdmOutcome::EngineTimeout:
        return "olad did not answer in time";
    case RdmOutcome::EngineUnknownUniverse:
        return "olad has no such universe";
    case RdmOutcome::EngineNoRdm:
        return "not reachable over RDM on this universe";
    case RdmOutcome::EngineMalformed:
        return "a malformed response";
    case RdmOutcome::EngineUnsupported:
        return "a request olad does not send";
    case RdmOutcome::EngineFailed:
        break;
    }
    return "an engine failure";
}

bool LineFailed(const TransactOutcome& outcome) {
    switch (outcome.code) {
    case RdmOutcome::NoInterface:
    case RdmOutcome::WriteFailed:
    case RdmOutcome::EngineGone:
    case RdmOutcome::EngineTimeout:
    case RdmOutcome::EngineUnknownUniverse:
    case RdmOutcome::EngineNoRdm:
        return true;
    default:
        return false;
    }
}

DiscoveryEnd DiscoverLine(CliLine& line, std::vector<Uid>& found) {
    Rdm& rdm = line.rdm();
    found.clear();
    SearchHooks hooks;
    hooks.take = [&found](Uid uid) {
        found.push_back(uid);
        return true;
    };
    SearchEnd end;
    if (EngineRunsDiscovery(rdm)) {
        end = RunEngineDiscovery(rdm, true, hooks);
    } else {
        UnMuteAll(rdm, line.clock());
        SearchState state;
        end = RunDiscoverySearch(rdm, state, hooks);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    switch (end) {
    case SearchEnd::Finished:
        return {};
    case SearchEnd::EngineFailed: {
        // "Discovery stopped: olad HOST:PORT universe N: why": the line names itself in the report.
        std::string why = line.log.last("Discovery stopped: ");
        if (why.empty()) return {"discovery failed", true};
        why.erase(0, std::string_view("Discovery stopped: ").size());
        const std::string link = std::string(line.rdm().link().name()) + ": ";
        if (why.starts_with(link)) why.erase(0, link.size());
        return {why, true};
    }
    case SearchEnd::InterfaceLost:
        return {"the interface was lost during discovery", true};
    case SearchEnd::ListFull:
        return {"discovery stopped: too many responders", false};
    case SearchEnd::Stopped:
        return {std::string(kStoppedByUser) + " during discovery: " + std::to_string(found.size()) +
                    (found.size() == 1 ? " responder found" : " responders found"),
                false, true};
    case SearchEnd::NotSingledOut:
    case SearchEnd::ProbeBudget:
        break;
    }
    return {"discovery stopped: something on the line answers that cannot be singled out", false};
}

bool ReadResponder(CliLine& line, Uid uid, DeviceRecord& record, bool* stopped) {
    record.beginRead("report", 0, line.clock().tickMs(), true);
    bool lineGone = false;
    // A stop ends the read as a line that is gone would: before the next exchange. Its GETs make
    // no request and leave no answer in the record.
    bool cut = false;
    if (stopped) *stopped = false;
    auto get = [&](std::uint16_t pid, std::vector<std::uint8_t> data = {}) {
        if (cut || line.rdm().StopRequested()) {
            cut = lineGone = true;
            if (stopped) *stopped = true;
            return TransactOutcome{RdmOutcome::Incomplete};
        }
        RecordedExchange x = Exchange(line, uid, kGetCommand, pid, data);
        const TransactOutcome outcome = x.outcome;
        record.add(std::move(x), false);
        if (LineFailed(outcome)) lineGone = true;
        return outcome;
    };

    // A link that keeps several requests in flight gets them in two groups: the parameter list
    // with DEVICE_INFO (asked of every responder), then everything that depends on the two. The
    // exchanges below take their answers in the usual order and record and log them as always;
    // whatever no exchange took is dropped at the end.
    const bool ahead = line.rdm().link().sendsAhead();
    struct DropAhead {
        CliLine& line;
        bool on;
        ~DropAhead() {
            if (on) line.rdm().link().sendAhead({});
        }
    } dropAhead{line, ahead};
    std::vector<AheadRequest> group;
    const auto plan = [&](std::uint16_t pid, std::vector<std::uint8_t> data = {}) {
        group.push_back({uid, 0, kGetCommand, pid, std::move(data)});
    };
    const auto sendAhead = [&] {
        if (ahead && !line.rdm().StopRequested()) line.rdm().link().sendAhead(group);
        group.clear();
    };
    plan(kPidSupportedParameters);
    plan(kPidDeviceInfo);
    sendAhead();

    get(kPidSupportedParameters);
    if (lineGone) return cut;
    std::vector<std::uint16_t> listed;
    if (auto list = record.value<codec::PidList>(kPidSupportedParameters)) listed = list->pids;
    const auto supports = [&listed](std::uint16_t pid) {
        return std::find(listed.begin(), listed.end(), pid) != listed.end();
    };

    const TransactOutcome info = get(kPidDeviceInfo);
    if (lineGone) return cut;
    // A responder that answers neither of the two is not asked any further.
    if (info.code == RdmOutcome::Timeout && !record.latest(kPidSupportedParameters)) return true;

    const auto device = record.value<codec::DeviceInfo>(kPidDeviceInfo);
    const bool describe = device && device->personality > 0 && supports(kPidDmxPersonalityDescription);
    if (ahead) {
        for (const std::uint16_t pid : {kPidManufacturerLabel, kPidDeviceModelDescription, kPidDeviceLabel})
            if (supports(pid)) plan(pid);
        plan(kPidSoftwareVersionLabel);
        if (describe) plan(kPidDmxPersonalityDescription, {device->personality});
        if (supports(kPidStatusMessages)) plan(kPidStatusMessages, {kStatusAdvisory});
        sendAhead();
    }

    for (const std::uint16_t pid : {kPidManufacturerLabel, kPidDeviceModelDescription, kPidDeviceLabel}) {
        if (supports(pid)) get(pid);
        if (lineGone) return cut;
    }
    get(kPidSoftwareVersionLabel);
    if (lineGone) return cut;
    if (describe) {
        get(kPidDmxPersonalityDescription, {device->personality});
        if (lineGone) return cut;
    }
    // Asking for advisories brings back advisories, warnings and errors.
    if (supports(kPidStatusMessages)) get(kPidStatusMessages, {kStatusAdvisory});
    return !lineGone || cut;
}

} // namespace lumivex::cli
