// Pro widget framing against arbitrary bytes from the interface: results stay 0..2 and nothing is
// written past the capacity.
#include <cstdlib>
#include <vector>

#include "link/ProWidgetLink.h"
#include "support/ScriptedPort.h"
#include "support/StillClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t label = data[0] % 12;
    const std::uint32_t capacity = data[1];
    lumivex::test::ScriptedPort port;
    port.feed(std::vector<std::uint8_t>(data + 2, data + size));
    lumivex::test::StillClock clock;
    lumivex::ProWidgetLink link(port, clock);
    std::vector<std::uint8_t> dest(capacity + 16, 0xA5);
    for (int i = 0; i < 64 && !port.incoming.empty(); ++i) {
        const int r = link.ProReceive(label, dest.data(), capacity);
        if (r < 0 || r > 2) std::abort();
        // A label-5 message carries up to a start code and 512 slots after its status byte.
        if (link.ReceivedDmxLength > lumivex::kProMaxReceivedDmx - 1) std::abort();
        for (std::size_t k = capacity; k < dest.size(); ++k) {
            if (dest[k] != 0xA5) std::abort();
        }
    }
    return 0;
}
