// DMX frames on the direct link.
#include "dmx/DmxTransmit.h"

#include "window/Form.h"

namespace lumivex {

void SendDmxFrameDirect(Form& f) {
    if (f.rdm.link().sendDmx(f.DmxUniverse.data(), std::uint32_t(f.DmxUniverse.size()))) return;
    f.log.addLine("Tapline connection lost");
    f.DmxTimer->setEnabled(false);
}

} // namespace lumivex
