// The DMX-Tx page: faders over the universe, the bank, and what reaches the line on either link.
#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include "dmx/DmxState.h"
#include "dmx/DmxTransmit.h"
#include "support/ParamsTestFixture.h"
#include "support/ScrollBarParts.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

class DmxFaders : public ParamsFixture {
  protected:
    QAbstractSlider* slider(const char* name) { return w<QAbstractSlider>(name); }
    // Moves fader `n` to `level` as the user would (its position is 255 - level).
    void setLevel(int n, int level) {
        f().w<QAbstractSlider>(QStringLiteral("ScrollBar%1").arg(n))->setValue(255 - level);
    }
    std::size_t frames() { return device->dmxCapture.frames().size(); }
    // Fires the scroll bar's timers as the event loop does when they fall due (its auto-repeat:
    // first after the threshold, then every repeat): the number fired.
    static int fireTimersOf(QObject* o) {
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(o);
        for (const auto& t : timers) {
            QTimerEvent tick(t.timerId);
            QCoreApplication::sendEvent(o, &tick);
        }
        return int(timers.size());
    }
    QString level1() { return textOf(w("Label10")); }
    // A press or release of the left button at `at`, as the window system delivers it.
    static void mouse(QWidget* target, QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
};

// A click on a fader's arrow or groove while the program sends DMX frames: one step, however
// long the release is held back behind the frames (the scroll bar's auto-repeat timer falls due
// meanwhile, again and again).
TEST_F(DmxFaders, OneClickIsOneStepWhileFramesRun) {
    start(sim::DeviceKind::BareLine);
    ShowTab(f(), Tab::DmxTx);
    auto* bar = w<QScrollBar>("ScrollBar1");
    struct Case {
        const char* name;
        QStyle::SubControl part;
        const char* level; // Label10 after the click
    };
    // The top is level 255: the upper arrow and the groove above the handle raise the level.
    const Case cases[] = {{"upper arrow", QStyle::SC_ScrollBarSubLine, "1"},
                          {"groove above the handle", QStyle::SC_ScrollBarSubPage, "11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = ScrollBarPartCenter(bar, c.part);
        mouse(bar, QEvent::MouseButtonPress, at);
        EXPECT_EQ(level1(), c.level);
        for (int tick = 0; tick < 40; ++tick) {
            clock.advance(30); // a frame
            fireTimersOf(bar);
        }
        EXPECT_EQ(level1(), c.level);
        mouse(bar, QEvent::MouseButtonRelease, at);
        clock.advance(30);
        EXPECT_EQ(level1(), c.level);
        EXPECT_EQ(device->dmxCapture.frames().back().bytes[1], c.level == std::string("1") ? 1 : 11);
    }
}

// Where the program sends no frames (a Pro widget repeats the universe by itself), holding an
// arrow repeats as on any scroll bar, but never from inside a wait of the program: a step there
// would send a universe in the middle of an exchange.
TEST_F(DmxFaders, HoldingAnArrowRepeatsOutsideWaitsOnly) {
    start(sim::DeviceKind::ProWidget);
    ShowTab(f(), Tab::DmxTx);
    auto* bar = w<QScrollBar>("ScrollBar1");
    const QPoint arrow = ScrollBarPartCenter(bar, QStyle::SC_ScrollBarSubLine);
    mouse(bar, QEvent::MouseButtonPress, arrow);
    EXPECT_EQ(level1(), "1");
    ASSERT_EQ(frames(), 1u);
    int fired = 0;
    clock.duringWait = [&] { fired = fireTimersOf(bar); };
    f().clock.wait(100); // as an RDM exchange waits for its answer
    EXPECT_GT(fired, 0);
    EXPECT_EQ(level1(), "1");
    EXPECT_EQ(frames(), 1u);
    // Held on, outside a wait: the next step.
    fireTimersOf(bar);
    EXPECT_EQ(level1(), "2");
    EXPECT_EQ(frames(), 2u);
    mouse(bar, QEvent::MouseButtonRelease, arrow);
    EXPECT_EQ(fireTimersOf(bar), 0); // the repeat ended with the release
    EXPECT_EQ(level1(), "2");
}

TEST_F(DmxFaders, BankNumbersTheFadersFromItsClampedOffset) {
    struct Case {
        int position;
        const char* first; // FLabel1
        const char* last;  // FLabel24
    };
    const Case cases[] = {
        {1, "1", "24"}, {10, "10", "33"}, {489, "489", "512"}, {500, "489", "512"}, {512, "489", "512"}};
    start();
    for (const Case& c : cases) {
        slider("ScrollBar25")->setValue(c.position);
        EXPECT_EQ(textOf(w("FLabel1")), c.first) << c.position;
        EXPECT_EQ(textOf(w("FLabel24")), c.last) << c.position;
        EXPECT_EQ(DmxStateOf(f()).FaderBankOffset, std::stoi(c.first)) << c.position;
    }
}

TEST_F(DmxFaders, FaderSetsItsSlotAndLabelAndTheBankRestoresPositions) {
    start(sim::DeviceKind::BareLine);
    slider("ScrollBar25")->setValue(10);
    setLevel(1, 255); // fader 1 to the top
    EXPECT_EQ(f().DmxUniverse[10], 255);
    EXPECT_EQ(textOf(w("Label10")), "255");
    setLevel(24, 7); // fader 24: slot 33, label Label88
    EXPECT_EQ(f().DmxUniverse[33], 7);
    EXPECT_EQ(textOf(w("Label88")), "7");
    setLevel(17, 128); // fader 17: slot 26, label Label81
    EXPECT_EQ(f().DmxUniverse[26], 128);
    EXPECT_EQ(textOf(w("Label81")), "128");

    // Away: slot 100 onwards is dark; the faders show it, the universe keeps its levels.
    slider("ScrollBar25")->setValue(100);
    EXPECT_EQ(slider("ScrollBar1")->value(), 255);
    EXPECT_EQ(f().DmxUniverse[10], 255);
    // Back: the faders stand where they were left.
    slider("ScrollBar25")->setValue(10);
    EXPECT_EQ(slider("ScrollBar1")->value(), 0);
    EXPECT_EQ(slider("ScrollBar24")->value(), 248);
    EXPECT_EQ(slider("ScrollBar17")->value(), 127);
    EXPECT_EQ(f().DmxUniverse[0], 0); // the start code stays null
}

TEST_F(DmxFaders, DirectLinkSendsAFrameEveryTickWhileThePageIsShown) {
    start(sim::DeviceKind::BareLine);
    // With the output's share off the frames go out only while the page is shown.
    setDmxShare(DmxShare::Off);
    setLevel(3, 200);
    ShowTab(f(), Tab::DmxTx);
    EXPECT_TRUE(f().DmxTimer->enabled());
    EXPECT_EQ(f().DmxTimer->interval(), 30);
    const std::size_t before = frames();
    clock.advance(300);
    ASSERT_EQ(frames() - before, 10u);
    for (std::uint64_t period : device->dmxCapture.periods(before))
        EXPECT_EQ(period, 30000u);
    const sim::Bytes& last = device->dmxCapture.frames().back().bytes;
    ASSERT_EQ(last.size(), 513u);
    EXPECT_EQ(last[0], 0x00); // null start code
    EXPECT_EQ(last[3], 200);  // slot 3
    // Another page: the output stops.
    ShowTab(f(), Tab::Info);
    const std::size_t stopped = frames();
    clock.advance(300);
    EXPECT_EQ(frames(), stopped);
}

TEST_F(DmxFaders, ProWidgetGetsTheUniverseOncePerChangeAndTheTimerStops) {
    start(sim::DeviceKind::ProWidget);
    ShowTab(f(), Tab::DmxTx);
    clock.advance(100);
    EXPECT_EQ(frames(), 0u); // the widget repeats by itself: nothing while nothing changes
    setLevel(1, 1);
    ASSERT_EQ(frames(), 1u);
    EXPECT_EQ(device->dmxCapture.frames().back().bytes.size(), 513u);
    EXPECT_EQ(device->dmxCapture.frames().back().bytes[1], 1);
    EXPECT_FALSE(f().DmxTimer->enabled());
    setLevel(2, 2);
    setLevel(2, 3);
    EXPECT_EQ(frames(), 3u);
}

TEST_F(DmxFaders, ReadAllMovingTheBankSendsNothing) {
    // A responder at address 100: the read moves the bank so that slot 100 is in view.
    add(sim::makeRelayPack());
    startAndSelect(makeUid(0x7FF0, 0x20000002));
    for (int n = 1; n <= 24; ++n)
        setLevel(n, 10 + n); // slots 1 to 24
    f().DmxUniverse[100] = 99;
    ShowTab(f(), Tab::DmxTx);
    ShowTab(f(), Tab::Config);
    const std::size_t before = frames();
    click("Button2");
    EXPECT_NE(DmxStateOf(f()).FaderBankOffset, 1);
    EXPECT_EQ(frames(), before);
    // The faders show the new bank all the same.
    const int offset = DmxStateOf(f()).FaderBankOffset;
    EXPECT_EQ(slider("ScrollBar1")->value(), 255 - f().DmxUniverse[std::size_t(offset)]);
    EXPECT_EQ(textOf(w("FLabel1")), QString::number(offset));
}

} // namespace
} // namespace lumivex::test
