// DMX output: the frame over a directly driven interface and the DMX-Tx page's timer row.
#pragma once

namespace lumivex {

struct Form;

// Sends DmxUniverse (start code and 512 slots) as one frame after a break. A failed write logs
// "Tapline connection lost", stops DmxTimer until the DMX-Tx tab is chosen again and returns false.
bool SendDmxFrameDirect(Form& f);
// The DMX-Tx step of each DmxTimer tick on that page: over the direct link one frame, then the
// timer at 30 ms. A Pro widget repeats the universe by itself.
void DmxTxStep(Form& f);
// Registers the DMX-Tx page's row of the tab table: DmxTimer at 30 ms, ticking DmxTxStep.
void ConnectDmxTransmit(Form& f);

} // namespace lumivex
