// The window answers the user while a page works: a click waits at most for the exchange under
// way, never for a whole refresh, and nothing the user starts runs inside another operation.
//
// In virtual time a click is a timer of the clock that falls due at the moment the user clicks:
// like input on the real clock, it is handled when the window's thread is back in its event loop,
// never inside a wait.
#include <QTableWidget>

#include "params/Sensors.h"
#include "sim/SensorRig.h"
#include "support/ParamsTestFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kBox = makeUid(0x7FF0, 0x50000005);
constexpr Uid kHead = makeUid(0x7FF1, 0x30000003);

class InputBetweenExchanges : public ParamsFixture {
  protected:
    // The user's click at `atMs` from now: `what` runs when the window gets to it.
    void clickAt(std::uint64_t atMs, std::function<void()> what) {
        postedUs = clock.nowMicros() + atMs * 1000;
        click_ = clock.makeTimer();
        click_->setInterval(int(atMs));
        click_->onTimeout = [this, what = std::move(what)] {
            click_->setEnabled(false);
            handledUs = clock.nowMicros();
            what();
        };
        click_->setEnabled(true);
    }
    // The rig of the demo's sensor box (49 sensors) and the moving head, discovered, the box
    // selected on the Sensors page.
    void startOnSensorBox(sim::DeviceKind kind) {
        makeDevice(kind);
        add(sim::makeSensorBox(kBox));
        add(sim::makeMovingHead(kHead));
        start(kind);
        click("Button1");
        ShowTab(f(), Tab::Sensors);
        select(kBox);
        ASSERT_EQ(w<QTableWidget>("SensorGrid")->rowCount(), 50);
    }
    // The modelled times of the GETs of `pid` from the packet index on, in milliseconds.
    std::vector<double> requestTimes(std::uint16_t pid, std::size_t from) {
        std::vector<double> out;
        for (const std::uint64_t us : requestMicros(pid, kGetCommand, from))
            out.push_back(double(us) / 1000.0);
        return out;
    }

    std::uint64_t postedUs = 0;
    std::uint64_t handledUs = 0;

  private:
    std::unique_ptr<Timer> click_;
};

class InputDuringSensorRefresh : public InputBetweenExchanges,
                                 public ::testing::WithParamInterface<sim::DeviceKind> {};

// A click on another responder while the page refreshes the box's 49 values: handled within one
// exchange, and the refresh ends there; the page lists the other responder's sensors.
TEST_P(InputDuringSensorRefresh, ClickIsHandledBeforeTheRefreshEnds) {
    startOnSensorBox(GetParam());
    // Up to the first refresh (one second after the page was opened), 20 ms into it.
    const std::size_t mark = packetMark();
    while (!f().round.running())
        clock.advance(1);
    const std::size_t clickMark = packetMark();
    clickAt(20, [this] { select(kHead); });
    clock.advance(1000);
    ASSERT_GT(handledUs, 0u);
    const double waitedMs = double(handledUs - postedUs) / 1000.0;
    EXPECT_LE(waitedMs, 10.0) << "one exchange at most";
    // The box's values stopped with the click: far fewer than 49, none after it.
    const std::vector<double> boxValues = requestTimes(kPidSensorValue, mark);
    std::size_t afterClick = 0;
    for (const double t : boxValues)
        afterClick += t * 1000.0 > double(handledUs) ? 1 : 0;
    EXPECT_LT(boxValues.size() - afterClick, 20u);
    EXPECT_GT(requests(kPidSensorDefinition, kGetCommand, clickMark).size(), 0u);
    Uid listed = 0;
    ASSERT_TRUE(SensorGridDevice(f(), listed));
    EXPECT_EQ(listed, kHead);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, InputDuringSensorRefresh,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& info) {
                             return info.param == sim::DeviceKind::ProWidget ? std::string("ProWidget")
                                                                             : std::string("BareLine");
                         });

// A refresh left alone reads every value and then sends the universe once; a tick that comes while
// a slow line still reads starts no second round beside it.
TEST_F(InputBetweenExchanges, RefreshReadsEveryValueThenTheUniverseAndNeverTwoRoundsAtOnce) {
    startOnSensorBox(sim::DeviceKind::BareLine);
    // With the output's share off the round's universe is the only frame.
    setDmxShare(DmxShare::Off);
    const std::size_t frames = device->dmxCapture.frames().size();
    std::size_t mark = packetMark();
    clock.advance(1000);
    clock.advance(500);
    EXPECT_EQ(requests(kPidSensorValue, kGetCommand, mark).size(), 49u);
    EXPECT_EQ(device->dmxCapture.frames().size() - frames, 1u);
    // Each USB call takes 15 ms: a round takes well over a second.
    device->usbRequestMicros = 15'000;
    mark = packetMark();
    clock.advance(2500);
    const std::vector<sim::Bytes> values = requests(kPidSensorValue, kGetCommand, mark);
    ASSERT_GE(values.size(), 49u);
    for (std::size_t i = 0; i < 49; ++i)
        EXPECT_EQ(dataOf(values[i]), sim::Bytes{std::uint8_t(i)}) << i; // one round, in order
}

// While the program sends DMX frames itself (bare line), a click waits for the frame under way
// at most: it is handled before the next frame.
TEST_F(InputBetweenExchanges, ClickDuringFramesIsHandledBeforeTheNextFrame) {
    start(sim::DeviceKind::BareLine);
    ShowTab(f(), Tab::DmxTx);
    clock.advance(95);
    const auto& frames = device->dmxCapture.frames();
    const std::size_t before = frames.size();
    ASSERT_GT(before, 0u);
    clickAt(30 - (clock.now() % 30) + 1, [] {}); // just after a frame has started
    clock.advance(100);
    ASSERT_GT(handledUs, 0u);
    std::size_t framesBetween = 0;
    for (std::size_t i = before; i < frames.size(); ++i)
        framesBetween += frames[i].atMicros > postedUs && frames[i].atMicros < handledUs ? 1 : 0;
    EXPECT_EQ(framesBetween, 0u);
    EXPECT_LT(handledUs - postedUs, 30'000u);
}

// A click on GET while a read-all runs starts nothing inside it: the read-all ends whole, then the
// click's read-all runs, its requests all after the first one's.
TEST_F(InputBetweenExchanges, GetDuringAReadAllWaitsForItsEnd) {
    add(sim::makeMovingHead(kHead));
    startAndSelect(kHead);
    ShowTab(f(), Tab::Config);
    const std::size_t mark = packetMark();
    bool clicked = false;
    // The click comes 5 ms into the read-all, which takes far longer.
    clickAt(5, [&] {
        clicked = true;
        click("Button2");
    });
    click("Button2");
    EXPECT_FALSE(clicked);
    const std::size_t firstEnd = packetMark();
    const std::uint64_t firstEndUs = clock.nowMicros();
    const std::size_t firstCount = parameterRequestsSince(mark);
    ASSERT_GT(firstCount, 10u);
    EXPECT_GT(firstEndUs, postedUs + 50'000);
    clock.advance(10);
    EXPECT_TRUE(clicked);
    EXPECT_GE(handledUs, firstEndUs);
    EXPECT_EQ(parameterRequestsSince(firstEnd), firstCount); // a whole read-all of its own
}

} // namespace
} // namespace lumivex::test
