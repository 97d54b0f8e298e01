// The RDM engine's side of the engine link: opening olad as the interface and the log lines of
// its failures.
#include <memory>
#include <string>

#include "rdm/Rdm.h"

namespace lumivex {
namespace {

struct EngineFaultRow {
    RdmOutcome outcome;
    const char* text;
};

EngineFaultRow engineFaultRow(EngineFault fault) {
    switch (fault) {
    case EngineFault::NotConnected:
        return {RdmOutcome::EngineGone, "no connection to olad"};
    case EngineFault::Timeout:
        return {RdmOutcome::EngineTimeout, "olad did not answer in time"};
    case EngineFault::UnknownUniverse:
        return {RdmOutcome::EngineUnknownUniverse, "olad has no such universe"};
    case EngineFault::NoRdm:
        return {RdmOutcome::EngineNoRdm, "not reachable over RDM on this universe"};
    case EngineFault::Malformed:
        return {RdmOutcome::EngineMalformed, "malformed response"};
    case EngineFault::Unsupported:
        return {RdmOutcome::EngineUnsupported, "request not sent"};
    default:
        return {RdmOutcome::EngineFailed, "engine failure"};
    }
}

} // namespace

void Rdm::UseEngine(EngineClient* client, std::uint32_t universe) {
    CloseInterface();
    engine_ = client;
    engineUniverse_ = universe;
}

bool Rdm::openEngine(bool quiet) {
    if (!engine_->connect()) {
        if (quiet) return false;
        log.addLine("no Tapline interface found");
        // Which daemon did not answer, once until it has answered again.
        if (!engineMissNamed_) log.addLine("   " + EngineMissingText());
        engineMissNamed_ = true;
        return false;
    }
    engineMissNamed_ = false;
    auto link = std::make_unique<EngineLink>(*engine_, engineUniverse_);
    link->setTiming(timing_);
    log.addLine("OLA engine: " + std::string(link->name()));
    // The engine sends with its own source UID; the program's requests keep the built-in one.
    ControllerUid = kBuiltInControllerUid;
    uidToBytes(ControllerUid, &TxMessage[kRdmSource]);
    link_ = std::move(link);
    return true;
}

std::string Rdm::EngineMissingText() const {
    return "olad " + engine_->address() + " universe " + std::to_string(engineUniverse_) +
           " does not answer: is olad running there?";
}

TransactOutcome Rdm::engineFailure(EngineFault fault) {
    const EngineFaultRow row = engineFaultRow(fault);
    const std::string detail = link_->faultDetail();
    log.addLine("Rx: " + std::string(link_->name()) + ": " + row.text +
                (detail.empty() ? "" : " (" + detail + ")"));
    return {row.outcome};
}

} // namespace lumivex
