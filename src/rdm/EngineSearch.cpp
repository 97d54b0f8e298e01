// Discovery through an engine link.
#include "rdm/EngineSearch.h"

#include <algorithm>

#include "rdm/Rdm.h"

namespace lumivex {
namespace {

const char* engineSearchFaultText(EngineFault fault) {
    switch (fault) {
    case EngineFault::NotConnected:
        return "no connection to olad";
    case EngineFault::Timeout:
        return "olad did not answer in time";
    case EngineFault::UnknownUniverse:
        return "olad has no such universe";
    case EngineFault::NoRdm:
        return "no RDM on this universe";
    default:
        return "engine failure";
    }
}

} // namespace

bool EngineRunsDiscovery(Rdm& rdm) {
    return rdm.UsesEngine() && rdm.LinkKind() != LinkNone;
}

SearchEnd RunEngineDiscovery(Rdm& rdm, bool full, const SearchHooks& hooks,
                             const std::function<bool(Uid)>& listed) {
    EngineDiscoveryAnswer answer;
    rdm.link().engineDiscovery(full, answer);
    if (answer.fault != EngineFault::None) {
        std::string why = std::string(rdm.link().name()) + ": " + engineSearchFaultText(answer.fault);
        if (!answer.detail.empty()) why += " (" + answer.detail + ")";
        rdm.log.addLine("Discovery stopped: " + why);
        return SearchEnd::EngineFailed;
    }
    // Each UID once, even where the engine's list names one twice.
    std::sort(answer.uids.begin(), answer.uids.end());
    answer.uids.erase(std::unique(answer.uids.begin(), answer.uids.end()), answer.uids.end());
    for (const Uid uid : answer.uids) {
        if (isBroadcastUid(uid)) {
            rdm.log.addLine("   " + uidText(uid) + " is a broadcast UID: left out of the list.");
            continue;
        }
        if (listed && listed(uid)) continue;
        if (hooks.progress) hooks.progress(uid);
        if (!hooks.take(uid)) {
            rdm.log.addLine("Device list is full. Abort discovery...");
            return SearchEnd::ListFull;
        }
        rdm.log.addLine("Device found: " + uidText(uid));
    }
    return SearchEnd::Finished;
}

} // namespace lumivex
