// What the DMX pages keep for the whole run beyond the universe itself: the fader bank, the
// receive view and the message log's overflow while DMX packets are logged. Owned by the window
// (a child object of it), found again with DmxStateOf.
#pragma once

#include <QObject>
#include <QTemporaryFile>
#include <cstdint>
#include <memory>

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

    DmxView rxView;

    // The message log holds at most `memoLineLimit` lines while DMX packets are logged; the
    // oldest `memoSpillLines` go to `spill` (CR LF ended, the program's 8-bit text), which the
    // saved log puts in front of the lines still shown. Emptying the log empties it too.
    int memoLineLimit = 4000;
    int memoSpillLines = 1000;
    std::unique_ptr<QTemporaryFile> spill;
    std::uint64_t spilledLines = 0;
};

// The window's DMX state; made by the first call (ConnectDmxTransmit).
DmxState& DmxStateOf(Form& f);

} // namespace lumivex
