// DMX output over a directly driven interface.
#pragma once

namespace lumivex {

struct Form;

// Sends DmxUniverse (start code and 512 slots) as one frame after a break. A failed write logs
// "Tapline connection lost" and stops DmxTimer until the DMX-Tx tab is chosen again.
void SendDmxFrameDirect(Form& f);

} // namespace lumivex
