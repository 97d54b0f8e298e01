// DMX frames on the direct link and the DMX-Tx page's refresh.
#include "dmx/DmxTransmit.h"

#include "window/Form.h"

namespace lumivex {
namespace {

// The direct link repeats the frame this often while the DMX-Tx page is shown.
constexpr int kDmxTxIntervalMs = 30;

} // namespace

bool SendDmxFrameDirect(Form& f) {
    if (f.rdm.link().sendDmx(f.DmxUniverse.data(), std::uint32_t(f.DmxUniverse.size()))) return true;
    f.log.addLine("Tapline connection lost");
    f.DmxTimer->setEnabled(false);
    return false;
}

void DmxTxStep(Form& f) {
    if (f.rdm.LinkKind() == LinkTapline && !SendDmxFrameDirect(f)) return;
    if (f.DmxTimer->interval() != kDmxTxIntervalMs) f.DmxTimer->setInterval(kDmxTxIntervalMs);
}

void ConnectDmxTransmit(Form& f) {
    TabRow& row = f.tabs[Tab::DmxTx];
    row.dmxTick = DmxTxStep;
    row.dmxIntervalMs = kDmxTxIntervalMs;
}

} // namespace lumivex
