// DMX frames on the direct link.
#include "dmx/DmxTransmit.h"

#include "window/Form.h"

namespace lumivex {

void SendDmxFrameDirect(Form& f) {
    if (f.rdm.SendDmxFrameDirect(f.DmxUniverse.data()) == FtStatus::Ok) return;
    f.log.addLine("Tapline connection lost");
    f.DmxTimer->setEnabled(false);
}

} // namespace lumivex
