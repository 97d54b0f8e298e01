// Transact and the discovery exchange against arbitrary answers from a Pro widget or a bare line:
// every call ends with a result code and never reads outside the message buffers.
#include <cstdlib>
#include <vector>

#include "support/ScriptedPort.h"
#include "base/Clock.h"
#include "base/LogSink.h"
#include "rdm/Rdm.h"

namespace {

class StillClock : public lumivex::Clock {
  public:
    std::uint64_t tickMs() override { return now; }
    void wait(int ms) override { now += std::uint64_t(ms); }
    std::unique_ptr<lumivex::Timer> makeTimer() override { return nullptr; }
    std::uint64_t now = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    lumivex::test::ScriptedPort port;
    port.feed(std::vector<std::uint8_t>(data + 1, data + size));
    StillClock clock;
    lumivex::MemoryLog log;
    lumivex::Rdm rdm(port, clock, log);
    rdm.InitTxHeader();
    rdm.LinkKind = (data[0] & 1) ? lumivex::LinkTapline : lumivex::LinkProWidget;
    if (data[0] & 2) {
        const auto r = rdm.DiscUniqueBranch(0, 0xFFFF'FFFF'FFFEull);
        if (r > lumivex::DiscoveryValid) std::abort();
    } else {
        rdm.SetRequest(lumivex::kGetCommand, lumivex::kPidDeviceInfo);
        const auto r = rdm.Transact(0x7FF0'0000'0001ull);
        if (r > lumivex::TransactAck) std::abort();
        if (r == lumivex::TransactAck && rdm.ResponsePdl() > 0) {
            volatile std::uint8_t last = rdm.ResponseData()[rdm.ResponsePdl() - 1];
            (void)last;
        }
    }
    return 0;
}
