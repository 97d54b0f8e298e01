// DMX frames on the direct link, the universe to a Pro widget, the faders and their bank, and the
// DMX-Tx and Sensors pages' refresh.
#include "dmx/DmxTransmit.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "dmx/DmxReceive.h"
#include "dmx/DmxState.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"

namespace lumivex {
namespace {

// The direct link repeats the frame this often while the DMX-Tx page is shown, and on every other
// page once the output has started.
constexpr int kDmxTxIntervalMs = int(kDmxRepeatMs);
// The sensor values are read again this often while the Sensors page is shown.
constexpr int kSensorsIntervalMs = 1000;
constexpr int kFaders = 24;
constexpr int kFaderTop = 255; // a fader's position is 255 minus its level
// The last bank offset that still shows 24 slots of the 512.
constexpr std::uint16_t kLastBankOffset = 512 - kFaders + 1;

// The level labels of faders 1 to 24.
constexpr const char* kLevelLabels[kFaders] = {
    "Label10", "Label11", "Label16", "Label17", "Label18", "Label19", "Label20", "Label21",
    "Label22", "Label23", "Label24", "Label25", "Label26", "Label27", "Label29", "Label30",
    "Label81", "Label82", "Label83", "Label84", "Label85", "Label86", "Label87", "Label88"};

QAbstractSlider* fader(Form& f, int n) {
    return f.w<QAbstractSlider>(QStringLiteral("ScrollBar%1").arg(n));
}

// A press on a fader's arrow or groove steps once and starts the scroll bar's auto-repeat timer;
// only the release stops it. The clock's wait lets timers through but holds user input back, so
// a release that comes while the DMX-Tx page's frames go out (each one a wait on the rig) stays
// behind them while the repeat steps on: one click ran 1, 45, 218. A fader's timer therefore
// steps nothing inside a wait (a step there would also send a universe in the middle of an
// exchange), and nothing while the program sends the frames itself: one click, one step. Where
// nothing runs (a Pro widget repeats the universe by itself), holding an arrow repeats as on any
// scroll bar.
class FaderRepeatGuard : public QObject {
  public:
    FaderRepeatGuard(Form& f, QObject* owner) : QObject(owner), f_(f) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer) return QObject::eventFilter(watched, event);
        return f_.clock.waiting() || FramesRun(f_);
    }

  private:
    Form& f_;
};

// The universe once more: a frame on the direct link, label 6 to a widget.
void SendUniverse(Form& f) {
    if (f.rdm.LinkKind() == LinkTapline) {
        DmxTxStep(f);
    } else if (f.rdm.LinkKind() >= LinkProWidget) {
        f.rdm.link().sendDmx(f.DmxUniverse.data(), std::uint32_t(f.DmxUniverse.size()));
        f.rdm.NoteLoss();
    }
}

// The keep timer's tick: the frame once more, unless the DMX-Tx page sends it itself. Stops when
// the link no longer keeps the output (another interface, a failed frame, the share off).
void KeepOutputGoing(Form& f) {
    Timer* keep = DmxStateOf(f).keepTimer.get();
    if (f.rdm.LinkKind() != LinkTapline || !f.rdm.link().dmxKeptAlive()) {
        if (keep) keep->setEnabled(false);
        return;
    }
    if (CurrentTab(f) == Tab::DmxTx && f.DmxTimer->enabled()) return;
    // While a page's round of RDM steps runs, the link gives the frames their share of the line.
    if (f.round.running()) return;
    SendDmxFrameDirect(f);
}

} // namespace

DmxState& DmxStateOf(Form& f) {
    // A plain QObject (no meta-object of its own): found by its name.
    QObject* found =
        f.window->findChild<QObject*>(QString::fromLatin1(DmxState::kName), Qt::FindDirectChildrenOnly);
    return found ? *static_cast<DmxState*>(found) : *new DmxState(f.window);
}

bool SendDmxFrameDirect(Form& f) {
    Timer* keep = DmxStateOf(f).keepTimer.get();
    if (f.rdm.link().sendDmx(f.DmxUniverse.data(), std::uint32_t(f.DmxUniverse.size()))) {
        // The output has started: from now on it goes out on every page.
        if (keep && f.rdm.link().dmxKeptAlive()) keep->setEnabled(true);
        return true;
    }
    f.log.addLine("Tapline connection lost");
    f.DmxTimer->setEnabled(false);
    if (keep) keep->setEnabled(false);
    f.rdm.NoteLoss();
    return false;
}

void DmxTxStep(Form& f) {
    if (f.rdm.LinkKind() == LinkTapline && !SendDmxFrameDirect(f)) return;
    if (f.DmxTimer->interval() != kDmxTxIntervalMs) f.DmxTimer->setInterval(kDmxTxIntervalMs);
}

void SendDmxToWidget(Form& f) {
    if (f.rdm.LinkKind() < LinkProWidget) return;
    f.DmxTimer->setEnabled(false);
    // The widget keeps the last universe it got; a lost one shows on the next move.
    f.rdm.link().sendDmx(f.DmxUniverse.data(), std::uint32_t(f.DmxUniverse.size()));
    f.rdm.NoteLoss();
}

bool FramesRun(Form& f) {
    return f.rdm.LinkKind() == LinkTapline && f.DmxTimer->enabled();
}

void FaderChange(Form& f, int n) {
    DmxState& state = DmxStateOf(f);
    const int level = kFaderTop - fader(f, n)->value();
    f.w<QLabel>(QString::fromLatin1(kLevelLabels[n - 1]))->setText(QString::number(level));
    f.DmxUniverse[std::size_t(state.FaderBankOffset + n - 1)] = std::uint8_t(level);
    if (!state.movingBank) SendDmxToWidget(f);
}

void ShowFaderBank(Form& f) {
    DmxState& state = DmxStateOf(f);
    state.FaderBankOffset = std::clamp<std::uint16_t>(state.FaderBankOffset, 1, kLastBankOffset);
    state.movingBank = true;
    for (int n = 1; n <= kFaders; ++n) {
        const int slot = state.FaderBankOffset + n - 1;
        f.w<QLabel>(QStringLiteral("FLabel%1").arg(n))->setText(QString::number(slot));
        fader(f, n)->setValue(kFaderTop - f.DmxUniverse[std::size_t(slot)]);
    }
    state.movingBank = false;
}

void ConnectDmxTransmit(Form& f) {
    DmxState& state = DmxStateOf(f);
    state.keepTimer = f.clock.makeTimer();
    state.keepTimer->setInterval(kDmxTxIntervalMs);
    state.keepTimer->onTimeout = [&f] { KeepOutputGoing(f); };
    // The waits between RDM exchanges carry frames where the link keeps the output going.
    f.clock.fill = [&f](std::uint64_t us) { return f.rdm.link().waitBetweenExchanges(us); };
    TabRow& row = f.tabs[Tab::DmxTx];
    row.dmxTick = DmxTxStep;
    row.dmxIntervalMs = kDmxTxIntervalMs;
    row.refresh = ShowFaderBank;

    auto* guard = new FaderRepeatGuard(f, f.window);
    for (int n = 1; n <= kFaders; ++n) {
        QObject::connect(fader(f, n), &QAbstractSlider::valueChanged, f.window,
                         [&f, n] { FaderChange(f, n); });
        fader(f, n)->installEventFilter(guard);
    }
    QObject::connect(f.w<QAbstractSlider>("ScrollBar25"), &QAbstractSlider::valueChanged, f.window,
                     [&f](int position) {
                         DmxStateOf(f).FaderBankOffset = std::uint16_t(position);
                         ShowFaderBank(f);
                     });

    // The Sensors page: the refresh registered by the sensor operations, then the universe.
    TabRow& sensors = f.tabs[Tab::Sensors];
    // The values come as a round of steps (one sensor each); the universe goes out after its last.
    // A tick while the last round still reads starts nothing: the round's end sends the universe.
    sensors.dmxTick = [readValues = sensors.dmxTick](Form& f) {
        Uid uid = 0;
        if (!SelectedDevice(f, uid) || f.round.running()) return;
        if (readValues) readValues(f);
        f.round.then([&f] {
            if (CurrentTab(f) != Tab::Sensors) return;
            SendUniverse(f);
            if (f.DmxTimer->interval() != kSensorsIntervalMs) f.DmxTimer->setInterval(kSensorsIntervalMs);
        });
    };
    sensors.dmxIntervalMs = kSensorsIntervalMs;

    ConnectDmxReceive(f);
}

} // namespace lumivex
