// DMX frames on a directly driven interface.
#include "dmx/DmxTransmit.h"
#include "support/FormFixture.h"

namespace lumivex::test {
namespace {

class DirectDmx : public FormFixture {};

TEST_F(DirectDmx, FrameGoesOutWholeAfterABreak) {
    start(sim::DeviceKind::BareLine);
    f().DmxUniverse[1] = 255;
    f().DmxUniverse[512] = 7;
    SendDmxFrameDirect(f());
    ASSERT_FALSE(device->linePackets.empty());
    EXPECT_EQ(device->linePackets.back(), sim::Bytes(f().DmxUniverse.begin(), f().DmxUniverse.end()));
    EXPECT_EQ(device->line.dmxFrames, 1u);
}

TEST_F(DirectDmx, LostInterfaceStopsTheRefresh) {
    start(sim::DeviceKind::BareLine);
    f().DmxTimer->setInterval(30);
    f().DmxTimer->setEnabled(true);
    device->vanished = true;
    SendDmxFrameDirect(f());
    // The frame's own line, then the one line for the unplugged interface.
    EXPECT_EQ(log().mid(log().size() - 2),
              (QStringList{"Tapline connection lost",
                           "USB interface lost: plug it in again, the program takes it up by itself"}));
    EXPECT_FALSE(f().DmxTimer->enabled());
}

} // namespace
} // namespace lumivex::test
