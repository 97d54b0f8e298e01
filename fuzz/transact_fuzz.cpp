// Transact and the discovery exchange against arbitrary answers from a Pro widget or a bare line:
// every call ends with a result code and never reads outside the message buffers.
#include <cstdlib>
#include <vector>

#include "base/LogSink.h"
#include "rdm/Rdm.h"
#include "support/ScriptedPort.h"
#include "support/StillClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    lumivex::test::ScriptedPort port;
    port.feed(std::vector<std::uint8_t>(data + 1, data + size));
    lumivex::test::StillClock clock;
    lumivex::MemoryLog log;
    lumivex::Rdm rdm(port, clock, log);
    rdm.InitTxHeader();
    rdm.SelectLink((data[0] & 1) ? lumivex::LinkTapline : lumivex::LinkProWidget);
    if (data[0] & 2) {
        const lumivex::DiscoveryOutcome r = rdm.DiscUniqueBranch(0, 0xFFFF'FFFF'FFFEull);
        if (r.result > lumivex::DiscoveryValid) std::abort();
        if (r.result == lumivex::DiscoveryValid && r.uid > lumivex::kUidMask) std::abort();
    } else {
        rdm.SetRequest(lumivex::kGetCommand, lumivex::kPidDeviceInfo);
        const lumivex::TransactOutcome r = rdm.Transact(0x7FF0'0000'0001ull);
        if (r.code > lumivex::RdmOutcome::BadChecksum) std::abort();
        if (r.result() > lumivex::TransactAck) std::abort();
        if (r == lumivex::TransactAck && rdm.ResponsePdl() > 0) {
            volatile std::uint8_t last = rdm.ResponseData()[rdm.ResponsePdl() - 1];
            (void)last;
        }
    }
    return 0;
}
