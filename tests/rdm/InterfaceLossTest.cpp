// An interface unplugged during exchanges and the discovery search: one loss line, no link left,
// later exchanges end at once; plugged in again, the quiet look finds it with the start-up lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "rdm/Discovery.h"
#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

constexpr Uid kLossDevice = makeUid(0x7FF0, 0x00000042);
const std::string kLostLine = "USB interface lost: plug it in again, the program takes it up by itself";

class InterfaceLoss : public ::testing::TestWithParam<std::tuple<sim::DeviceKind, ExchangeMode>> {
  protected:
    InterfaceLoss() : rig(kind()) {
        rig.rdm.SetExchangeTiming({std::get<1>(GetParam())});
        rig.device.line.add(kLossDevice).addValue(kPidDeviceLabel, {'D', 'i', 'm'});
        rig.open();
    }
    static sim::DeviceKind kind() { return std::get<0>(GetParam()); }
    bool pro() const { return kind() == sim::DeviceKind::ProWidget; }
    long count(const std::string& line) const { return std::ranges::count(rig.log.lines, line); }
    RigFixture rig;
};

TEST_P(InterfaceLoss, UnplugGivesOneLossLineAndLaterExchangesEndAtOnce) {
    ASSERT_EQ(rig.get(kLossDevice, kPidDeviceLabel), TransactAck);
    int lost = 0;
    rig.rdm.onLost = [&] { ++lost; };
    rig.device.unplug();
    rig.log.lines.clear();
    EXPECT_EQ(rig.get(kLossDevice, kPidDeviceLabel).code, RdmOutcome::WriteFailed);
    const std::string name = pro() ? "RDM Pro interface" : "Tapline interface";
    ASSERT_EQ(rig.log.lines.size(), 4u);
    EXPECT_EQ(rig.log.lines[1], "Tx: " + name + " lost");
    EXPECT_EQ(rig.log.lines[2], "Rx: " + name + " lost");
    EXPECT_EQ(rig.log.lines[3], kLostLine);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(rig.rdm.LinkKind(), LinkNone);
    EXPECT_EQ(rig.rdm.counters.losses, 1u);
    EXPECT_FALSE(rig.device.isOpen()); // closed, so that it can be opened afresh

    // Nothing is sent any more: the request is traced, no time passes, no further loss.
    rig.log.lines.clear();
    const std::uint64_t before = rig.clock.nowMicros();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rig.get(kLossDevice, kPidDeviceLabel).code, RdmOutcome::NoInterface);
    EXPECT_EQ(rig.clock.nowMicros(), before);
    EXPECT_EQ(rig.log.lines.size(), 5u);
    EXPECT_EQ(lost, 1);
}

TEST_P(InterfaceLoss, PluggedInAgainItIsFoundQuietlyAndUsedAsAtStartUp) {
    rig.device.unplug();
    rig.get(kLossDevice, kPidDeviceLabel);
    rig.log.lines.clear();

    EXPECT_FALSE(rig.rdm.LookForInterface());
    EXPECT_TRUE(rig.log.lines.empty()); // the quiet look says nothing while nothing is there

    rig.device.plugIn();
    ASSERT_TRUE(rig.rdm.LookForInterface());
    const std::vector<std::string> startUp = pro()
                                                 ? std::vector<std::string>{"RDM-Pro interface initialized",
                                                                            "   SN: 45 4E - 12 34 56 78",
                                                                            "   Firmware version: 2.4",
                                                                            "   Break: 90us",
                                                                            "   MAB: 10us",
                                                                            "   Refresh rate: 40 packets/s"}
                                                 : std::vector<std::string>{"Tapline interface initialized"};
    EXPECT_EQ(rig.log.lines, startUp);
    EXPECT_EQ(rig.rdm.LinkKind(), pro() ? LinkProWidget : LinkTapline);
    EXPECT_EQ(rig.rdm.exchangeTiming().mode, std::get<1>(GetParam())); // the exchange mode stays
    EXPECT_EQ(rig.get(kLossDevice, kPidDeviceLabel), TransactAck);
}

TEST_P(InterfaceLoss, DiscoveryStopsAtTheLoss) {
    for (std::uint32_t i = 1; i <= 20; ++i)
        rig.device.line.add(makeUid(0x7FF0, 0x01000000u * i + i));
    // A few probes go out, then the device is gone.
    rig.device.unplugAfterWrites = pro() && std::get<1>(GetParam()) == ExchangeMode::FixedWaits ? 30 : 10;
    SearchState state;
    std::vector<Uid> found;
    SearchHooks hooks;
    hooks.take = [&](Uid uid) {
        found.push_back(uid);
        return true;
    };
    EXPECT_EQ(RunDiscoverySearch(rig.rdm, state, hooks), SearchEnd::InterfaceLost);
    EXPECT_EQ(count(kLostLine), 1);
    EXPECT_EQ(rig.log.lines.back(), kLostLine); // nothing is probed after it
    EXPECT_LT(found.size(), 20u);
    EXPECT_EQ(rig.rdm.LinkKind(), LinkNone);
}

INSTANTIATE_TEST_SUITE_P(LinksAndModes, InterfaceLoss,
                         ::testing::Combine(::testing::Values(sim::DeviceKind::ProWidget,
                                                              sim::DeviceKind::BareLine),
                                            ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits)));

TEST(InterfaceLossStartUp, NoDeviceAtAllIsAQuietLookButALoggedAttempt) {
    RigFixture rig(sim::DeviceKind::ProWidget);
    rig.device.vanished = true;
    EXPECT_FALSE(rig.rdm.LookForInterface());
    EXPECT_TRUE(rig.log.lines.empty());
    EXPECT_FALSE(rig.rdm.OpenInterface());
    EXPECT_EQ(rig.log.lines, (std::vector<std::string>{"no Tapline interface found"}));
    EXPECT_EQ(rig.rdm.counters.losses, 0u); // never opened, never lost
}

TEST(InterfaceLossStartUp, ABareChipAfterAWidgetTakesTheBuiltInControllerUidBack) {
    RigFixture rig(sim::DeviceKind::ProWidget);
    rig.open();
    // The widget's serial 12345678 made the controller 454E:12345678.
    ASSERT_EQ(rig.rdm.ControllerUid, makeUid(0x454E, 0x12345678));
    rig.device.unplug();
    rig.get(kLossDevice, kPidDeviceLabel);
    // Another interface in the same socket: a bare chip that does not answer the widget's label 3.
    rig.device.plugIn();
    rig.device.parametersDelayMs = 60;
    ASSERT_TRUE(rig.rdm.LookForInterface());
    EXPECT_EQ(rig.rdm.LinkKind(), LinkTapline);
    EXPECT_EQ(rig.rdm.ControllerUid, makeUid(0x7FF0, 0x00001234));
    EXPECT_EQ(uidFromBytes(&rig.rdm.TxMessage[kRdmSource]), makeUid(0x7FF0, 0x00001234));
}

} // namespace
} // namespace lumivex::test
