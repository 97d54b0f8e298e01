// The settings file chooses how the RDM exchanges wait, when the window starts.
#include <fstream>

#include "support/FormFixture.h"

namespace lumivex::test {
namespace {

class ExchangeSettings : public FormFixture, public ::testing::WithParamInterface<sim::DeviceKind> {};

TEST_P(ExchangeSettings, SettingsFileRestoresTheFixedWaits) {
    for (auto [text, mode] :
         {std::pair{"", ExchangeMode::Fast}, {"FIXEDWAITS=1\r\nNOREPLYMS=8\r\n", ExchangeMode::FixedWaits}}) {
        writeWorkFile("config.lvx", text);
        makeDevice(GetParam());
        start();
        EXPECT_EQ(f().rdm.exchangeTiming().mode, mode) << text;
        EXPECT_EQ(f().rdm.exchangeTiming().directNoReplyMs, mode == ExchangeMode::Fast ? 5u : 8u) << text;
        window.reset();
        device.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ExchangeSettings,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

} // namespace
} // namespace lumivex::test
