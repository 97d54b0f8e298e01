// How long the user's input waits while a page works periodically: the window on the demo's rig
// in modelled time, a click posted every 50 to 150 ms of it for 30 s, and the time from each
// click to the moment the window's thread is back in its event loop and handles it. The real
// clock's wait holds input back, so a click that falls into an exchange, or into a tick handler
// that makes many, waits for its end; a timer of the virtual clock fires exactly then (never
// inside a wait), which is how the click is modelled. Also the steps one click on a fader's arrow
// makes, with the scroll bar's auto-repeat timer let through inside every wait, as the real
// clock's wait lets timers through.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "params/Sensors.h"
#include "sim/Fixtures.h"
#include "sim/HoldRig.h"
#include "sim/ManufacturerPids.h"
#include "sim/SensorRig.h"
#include "sim/SimDevice.h"
#include "sim/SimDmx.h"
#include "sim/VirtualClock.h"
#include "support/ScrollBarParts.h"
#include "window/TabTable.h"

using namespace lumivex;

namespace {

// Virtual time whose waits let the scroll bar's timer events through, as the real clock's do.
class ModelClock : public sim::VirtualClock {
  public:
    void wait(int ms) override {
        VirtualClock::wait(ms);
        if (inWait) inWait();
    }
    void waitMicros(std::uint64_t us) override {
        VirtualClock::waitMicros(us);
        if (inWait) inWait();
    }
    std::function<void()> inWait;
};

class NoNetwork : public HttpClient {
  public:
    bool isOnline() override { return false; }
    bool canConnect(const QString&, std::uint16_t, int) override { return false; }
    HttpReply get(const QUrl&, int) override { return {}; }
};

double percentileMs(std::vector<std::uint64_t> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return double(v[i]) / 1000.0;
}

enum class Page { Sensors, DmxTx, DmxRx, InterfaceSearch };

const char* pageName(Page p) {
    switch (p) {
    case Page::Sensors:
        return "Sensors";
    case Page::DmxTx:
        return "DMX-Tx";
    case Page::DmxRx:
        return "DMX-Rx";
    case Page::InterfaceSearch:
        return "interface-search";
    }
    return "?";
}

// The demo's rig on either kind of interface: its fixtures, the sensor box with 49 sensors and a
// DMX source.
struct Rig {
    ModelClock clock;
    sim::SimDevice device;
    sim::DmxInputFeed dmxSource;
    RecordingDialogs dialogs;
    NoNetwork http;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> window;

    explicit Rig(sim::DeviceKind kind) : device(clock, kind) {
        device.keepRecords = false;
        sim::addDemoRig(device.line);
        sim::describeDemoRig(device.line);
        sim::addDemoHold(device.line, clock);
        device.line.add(sim::makeSensorBox());
        device.inputFeed = &dmxSource;
        window = std::make_unique<TForm1>(device, clock, dialogs, http,
                                          std::filesystem::path(dir.path().toStdString()));
        clock.advance(300);
    }
    Form& f() { return window->form(); }
    void select(Uid uid) {
        auto* list = f().w<QListWidget>("ListBox1");
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text() == QString::fromStdString(uidText(uid))) list->setCurrentRow(row);
        }
    }
};

// Clicks at pseudo-random moments, 50 to 150 ms apart; each one's wait until it is handled.
class Clicks {
  public:
    explicit Clicks(sim::VirtualClock& clock) : clock_(clock), timer_(clock.makeTimer()) {
        timer_->onTimeout = [this] { handled(); };
    }
    void start() {
        nextUs_ = clock_.nowMicros();
        schedule();
    }
    void stop() { timer_->setEnabled(false); }
    const std::vector<std::uint64_t>& waits() const { return waits_; }

  private:
    void schedule() {
        seed_ = seed_ * 1103515245u + 12345u;
        nextUs_ += (50 + (seed_ >> 8) % 100) * 1000; // whole milliseconds, as the timers count
        const std::uint64_t now = clock_.nowMicros();
        const int ms = nextUs_ > now ? int((nextUs_ - now + 999) / 1000) : 1;
        timer_->setEnabled(false);
        timer_->setInterval(std::max(ms, 1));
        timer_->setEnabled(true);
    }
    void handled() {
        const std::uint64_t now = clock_.nowMicros();
        waits_.push_back(now > nextUs_ ? now - nextUs_ : 0);
        schedule();
    }

    sim::VirtualClock& clock_;
    std::unique_ptr<Timer> timer_;
    std::vector<std::uint64_t> waits_;
    std::uint64_t nextUs_ = 0;
    std::uint32_t seed_ = 2026;
};

void prepare(Rig& rig, Page page) {
    Form& f = rig.f();
    const Uid box = makeUid(0x7FF0, 0x50000005);
    switch (page) {
    case Page::Sensors:
        rig.f().w<QPushButton>("Button1")->click();
        rig.select(box);
        ShowTab(f, Tab::Sensors);
        GetSensorDefinitions(f, box);
        GetSensorValues(f, box);
        break;
    case Page::DmxTx:
        ShowTab(f, Tab::DmxTx);
        break;
    case Page::DmxRx:
        ShowTab(f, Tab::DmxRx);
        break;
    case Page::InterfaceSearch:
        rig.device.unplug();
        rig.clock.advance(3000); // the loss is seen, the quiet search runs
        break;
    }
}

void latency(Page page, sim::DeviceKind kind, const char* link) {
    Rig rig(kind);
    prepare(rig, page);
    Clicks clicks(rig.clock);
    clicks.start();
    rig.clock.advance(30'000);
    clicks.stop();
    const auto& w = clicks.waits();
    std::printf("input latency %s %s: p50 %.1f ms, p99 %.1f ms, max %.1f ms (%zu clicks)\n", pageName(page),
                link, percentileMs(w, 0.5), percentileMs(w, 0.99), percentileMs(w, 1.0), w.size());
}

void mouse(QWidget* target, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// One click on fader 1's upper arrow on a page that works periodically: the press, and the release
// 120 ms later as the user lets go, handled when the event loop next gets it. The scroll bar's
// auto-repeat (first after 500 ms, then every 50 ms) falls due wherever timers run: between
// handlers and inside the clock's waits.
void faderClick(Page page, sim::DeviceKind kind, const char* link) {
    Rig rig(kind);
    prepare(rig, page);
    ShowTab(rig.f(), Tab::DmxTx);
    auto* bar = rig.f().w<QScrollBar>("ScrollBar1");
    int steps = 0;
    QObject::connect(bar, &QAbstractSlider::valueChanged, [&steps] { ++steps; });
    const QPoint at = test::ScrollBarPartCenter(bar, QStyle::SC_ScrollBarSubLine);
    std::uint64_t pressedUs = 0;
    bool held = false;
    std::uint64_t nextRepeatUs = 0;
    const auto repeatIfDue = [&] {
        if (!held || rig.clock.nowMicros() < nextRepeatUs) return;
        nextRepeatUs = rig.clock.nowMicros() + 50'000;
        for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(bar)) {
            QTimerEvent tick(t.timerId);
            QCoreApplication::sendEvent(bar, &tick);
        }
    };
    rig.clock.inWait = repeatIfDue;
    auto topLevel = rig.clock.makeTimer();
    topLevel->setInterval(1);
    topLevel->onTimeout = repeatIfDue;
    auto release = rig.clock.makeTimer();
    release->setInterval(120);
    release->onTimeout = [&] {
        mouse(bar, QEvent::MouseButtonRelease, at);
        held = false;
        release->setEnabled(false);
    };
    rig.clock.advance(7); // somewhere between two ticks
    pressedUs = rig.clock.nowMicros();
    nextRepeatUs = pressedUs + 500'000;
    held = true;
    mouse(bar, QEvent::MouseButtonPress, at);
    topLevel->setEnabled(true);
    release->setEnabled(true);
    rig.clock.advance(2000);
    std::printf("fader click %s %s: %d step%s\n", pageName(page), link, steps, steps == 1 ? "" : "s");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Modelled time from a click to its handler while a page works, 30 s per line\n");
    const std::pair<sim::DeviceKind, const char*> links[] = {{sim::DeviceKind::ProWidget, "pro-widget"},
                                                             {sim::DeviceKind::BareLine, "bare-line"}};
    for (const auto& [kind, link] : links) {
        for (Page page : {Page::Sensors, Page::DmxTx, Page::DmxRx, Page::InterfaceSearch})
            latency(page, kind, link);
    }
    for (const auto& [kind, link] : links)
        faderClick(Page::DmxTx, kind, link);
    return 0;
}
