// Line set-up and packet sending for a directly driven interface.
#include "link/DirectLink.h"

namespace lumivex {

void DirectLink::SetUp() {
    port_.SetBaudRate(kDmxBaud);
    port_.SetDataCharacteristics(kFtBits8, kFtStopBits2, kFtParityNone);
    port_.SetFlowControl(kFtFlowNone, 0, 0);
    port_.Purge(FtPurge::Rx);
    port_.Purge(FtPurge::Tx);
    port_.SetTimeouts(kDirectTimeoutMs, kDirectTimeoutMs);
}

FtStatus DirectLink::SendPacket(const std::uint8_t* data, std::uint32_t count) {
    port_.SetBreakOn();
    port_.SetBreakOff();
    std::uint32_t written = 0;
    return port_.Write(data, count, &written);
}

FtStatus DirectLink::Receive(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) {
    *got = 0;
    return port_.Read(data, count, got);
}

} // namespace lumivex
