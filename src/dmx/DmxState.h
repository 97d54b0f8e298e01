// What the DMX pages keep for the whole run beyond the universe itself: the fader bank, the
// receive view and the message log's overflow while DMX packets are logged. Owned by the window
// (a child object of it), found again with DmxStateOf.
#pragma once

#include <QIODevice>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/Clock.h"
#include "views/DmxView.h"

namespace lumivex {

struct Form;

class DmxState : public QObject {
  public:
    static constexpr const char* kName = "DmxState";
    explicit DmxState(QObject* owner) : QObject(owner) { setObjectName(QString::fromLatin1(kName)); }

    // The slot number of the leftmost fader: 1 to 489 after ShowFaderBank.
    std::uint16_t FaderBankOffset = 1;
    // True while ShowFaderBank moves the faders: their handlers write the level they already show
    // back and send nothing.
    bool movingBank = false;
    // Keeps the direct link's output going on every page once it has started, at the DMX-Tx
    // page's rate, where the page shown does not send the frames itself.
    std::unique_ptr<Timer> keepTimer;

    DmxView rxView;
    // An odd packet (refused as too long, or empty) has been logged since the DMX-Rx page was
    // opened: the next ones of its kind pass without a line.
    bool refusedLogged = false;
    bool emptyLogged = false;

    // The message log holds at most `memoLineLimit` lines while DMX packets are logged; the
    // oldest `memoSpillLines` go to `spill` (CR LF ended, the program's 8-bit text), which the
    // saved log puts in front of the lines still shown. Emptying the log empties it too.
    int memoLineLimit = 4000;
    int memoSpillLines = 1000;
    // Opens the spill file when the first lines move out: a temporary file, or nothing when none
    // can be made. Tests put a device of their own here (one that runs full).
    std::function<std::unique_ptr<QIODevice>()> openSpill;
    std::unique_ptr<QIODevice> spill;
    // Bytes of `spill` that hold whole lines: what the saved log takes, and where the next lines
    // go. A write that fails leaves anything beyond it unused and the lines in the window.
    qint64 spillWhole = 0;
    std::uint64_t spilledLines = 0;
    // The window's line count at which a failed spill is tried again; 0 while writes succeed.
    int spillRetryAt = 0;
};

// The window's DMX state; made by the first call (ConnectDmxTransmit).
DmxState& DmxStateOf(Form& f);

} // namespace lumivex
