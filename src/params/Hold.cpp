// Hold modes, hold level, power state, display and pan/tilt options.
#include "params/Hold.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "params/ParamAccess.h"
#include "rdm/codec/Hold.h"
#include "rdm/codec/Setup.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"

namespace lumivex {
namespace {

// Each parameter has one entry here for its GET and one below for its SET. Both carry the same PID
// and differ only in the log text, so the direction comes from the command passed with the entry,
// not from the entry itself.
constexpr ParamOp kGetDmxHold{codec::kPidDmxHoldMode, true, "Getting DMX HOLD Mode of Device "};
constexpr ParamOp kGetDmxIn1Hold{codec::kPidDmxIn1HoldMode, true, "Getting DMXIN1 Hold Mode of Device "};
constexpr ParamOp kGetMasterHold{codec::kPidMasterHoldMode, true, "Getting Master Hold Mode of Device "};
constexpr ParamOp kGetDmxIn2Hold{codec::kPidDmxIn2HoldMode, true, "Getting DMXIN_2 Hold Mode of Device "};
constexpr ParamOp kGetHoldLevel{codec::kPidHoldLevel, true, "Getting DMX HOLD Level of Device "};
constexpr ParamOp kGetPower{kPidPowerState, true, "Getting Power State Mode of Device "};
constexpr ParamOp kGetDisplay{kPidDisplayInvert, true, "Getting Display Mode of Device "};
// The three pan/tilt options log the same texts.
constexpr ParamOp kGetPan{kPidPanInvert, true, "Getting PAN Mode of Device "};
constexpr ParamOp kGetTilt{kPidTiltInvert, true, "Getting PAN Mode of Device "};
constexpr ParamOp kGetSwap{kPidPanTiltSwap, true, "Getting PAN Mode of Device "};

// The master hold mode is set with the DMX hold mode's text.
constexpr ParamOp kSetDmxHold{codec::kPidDmxHoldMode, true, "Setting HoldMode of Device "};
constexpr ParamOp kSetDmxIn1Hold{codec::kPidDmxIn1HoldMode, true, "Setting DMXIN1 HoldMode of Device "};
constexpr ParamOp kSetMasterHold{codec::kPidMasterHoldMode, true, "Setting HoldMode of Device "};
constexpr ParamOp kSetDmxIn2Hold{codec::kPidDmxIn2HoldMode, true, "Setting DMXIN2 HoldMode of Device "};
constexpr ParamOp kSetHoldLevel{codec::kPidHoldLevel, true, "Setting DMX Hold Level of Device "};
constexpr ParamOp kSetPower{kPidPowerState, true, "Setting Power State of Device "};
constexpr ParamOp kSetDisplay{kPidDisplayInvert, true, "Setting Display Mode of Device "};
constexpr ParamOp kSetPan{kPidPanInvert, true, "Setting PAN Invert of Device "};
constexpr ParamOp kSetTilt{kPidTiltInvert, true, "Setting PAN Invert of Device "};
constexpr ParamOp kSetSwap{kPidPanTiltSwap, true, "Setting PAN Invert of Device "};

// Highest value of each table.
constexpr std::uint16_t kMaxHoldMode = 3;
// Also the mirror point between level and scroll bar: GetHoldLevel sets the bar to 255 minus the
// level and ScrollBar28Change undoes it the same way, so both places must use this constant.
constexpr std::uint16_t kMaxHoldLevel = 255;
constexpr std::uint16_t kMaxDisplayMode = 2;
constexpr std::uint16_t kMaxOption = 1;

// Power states; the chooser's last position stands for "on".
constexpr std::uint8_t kPowerOff = 0;
constexpr std::uint8_t kPowerShutdown = 1;
constexpr std::uint8_t kPowerStandby = 2;
// A state read as 3 is shown as "255: ON" like 255 itself. It has the same number as
// kPowerOnPosition, but that one is a chooser position; SetPowerState turns the position into 255
// and does not send 3.
constexpr std::uint8_t kPowerOnAlias = 3;
constexpr std::uint8_t kPowerOn = 255;
constexpr int kPowerOnPosition = 3;

constexpr std::uint8_t kDisplayOff = 0;
constexpr std::uint8_t kDisplayInverted = 1;
constexpr std::uint8_t kDisplayAuto = 2;

// Button18Click waits this long after each of its two SETs, while Button34Click waits the longer
// time below once, after both of its SETs. Either way 100 ms of waiting precede the read-back.
constexpr int kDmxHoldWaitMs = 50;
constexpr int kMasterHoldWaitMs = 100;

// A name in a narrow field: its start is shown.
void showName(QLineEdit* edit, const QString& name) {
    edit->setText(name);
    // setText leaves the cursor at the end, which would scroll a long name so that its beginning
    // is cut off.
    edit->setCursorPosition(0);
}

void enable(Form& f, const char* name) {
    f.w<QWidget>(QString::fromLatin1(name))->setEnabled(true);
}

// The one data byte of an acknowledged GET; nothing (with a log line) when it did not come. A
// longer answer is logged and its first byte used.
std::optional<std::uint8_t> readByte(Form& f, const ParamOp& op, Uid uid) {
    const ParamReply reply = ParamAccess(f, uid, kGetCommand, op);
    const auto value = Decode<codec::ByteValue>(f, reply);
    if (!value) return std::nullopt;
    // The check comes after decoding, so an answer of 3 bytes logs "response too long: 3 bytes, 1
    // expected" and still yields its first byte.
    if (reply.data.size() > codec::ByteValue::kMinSize)
        f.log.addLine("   response too long: " + std::to_string(reply.data.size()) + " bytes, 1 expected");
    return value->value;
}

// SET of one byte, when `value` lies within 0 .. max; a value beyond is logged and not sent.
void setByte(Form& f, Uid uid, const ParamOp& op, std::uint16_t value, std::uint16_t max) {
    // ParamBegin comes first: when it refuses the parameter, the SET ends here and the range is
    // not looked at, so no range line is logged.
    if (!ParamBegin(f, uid, op)) return;
    if (value > max) {
        f.log.addLine("   value " + std::to_string(value) + " out of range 0.." + std::to_string(max) +
                      ": nothing sent");
        return;
    }
    // The range check above is what makes this narrowing lossless. The largest `max` passed in is
    // 255; without the check a value of 256 would go out as 0.
    const std::uint8_t data[] = {std::uint8_t(value)};
    ParamExchange(f, uid, kSetCommand, op.pid, data, 1);
}

// Where a hold mode is shown and chosen.
struct HoldModeView {
    const char* edit;
    const char* chooser;
    const char* button;
    // Each view is shared by two parameter ids, so this label's text is replaced by the name of
    // the one that answered last.
    const char* caption;
};
constexpr HoldModeView kDmxHoldView{"Edit18", "UpDown2", "Button18", "Label37"};
constexpr HoldModeView kMasterHoldView{"Edit55", "UpDown27", "Button34", "Label109"};

// One hold-mode GET. The chooser follows the mode read as far as its range goes; the mode itself
// is kept in `choice`, which the SET writes, so a SET without touching the chooser writes back the
// mode shown (3 included).
void readHoldMode(Form& f, Uid uid, const ParamOp& op, const HoldModeView& view, const char* caption,
                  std::uint16_t& choice) {
    const auto mode = readByte(f, op, uid);
    // Without an answer nothing on the page changes, so what the other id of the pair has already
    // shown stays in place.
    if (!mode) return;
    // Stored before the mode is checked, so an unknown one is kept too. With 7 read, a SET without
    // a new choice hands 7 to setByte, which logs it as out of range 0..3 and sends nothing.
    choice = *mode;
    if (*mode > kMaxHoldMode) f.log.addLine("   hold mode " + std::to_string(*mode) + " is not a known mode");
    auto* edit = f.w<QLineEdit>(view.edit);
    // For an unknown mode HoldModeName returns an empty string, so the field goes blank and only
    // the log line tells the number.
    showName(edit, HoldModeName(*mode));
    edit->setEnabled(true);
    f.w<QLabel>(view.caption)->setText(QString::fromLatin1(caption));
    auto* chooser = f.w<UpDown>(view.chooser);
    // With a chooser that ends at 2, a mode of 3 puts it at 2 while the field still reads "3:
    // Emergency Scene". An unknown mode leaves the chooser where it stood.
    if (*mode <= kMaxHoldMode) chooser->setPosition(std::min<int>(*mode, chooser->max()));
    chooser->setEnabled(true);
    enable(f, view.button);
}

// The chooser's position for power state `value`; nothing for an undefined state.
std::optional<int> powerPosition(std::uint8_t value) {
    // States 0 to 2 are their own positions, and both 3 and 255 give position 3. Anything else,
    // such as 7, has no position, which GetPowerState uses to mark the state as undefined.
    switch (value) {
    case kPowerOff:
    case kPowerShutdown:
    case kPowerStandby:
        return value;
    case kPowerOnAlias:
    case kPowerOn:
        return kPowerOnPosition;
    default:
        return std::nullopt;
    }
}

// A display or pan/tilt check box, revealed with its caption.
QCheckBox* revealBox(Form& f, const char* name, const char* caption) {
    auto* box = f.w<QCheckBox>(QString::fromLatin1(name));
    Reveal(box);
    box->setText(QString::fromLatin1(caption));
    return box;
}

void readOption(Form& f, Uid uid, const ParamOp& op, const char* box, const char* caption) {
    const auto value = readByte(f, op, uid);
    if (!value) return;
    if (*value > kMaxOption) f.log.addLine("   option value " + std::to_string(*value) + " is not 0 or 1");
    // Any value other than 0 checks the box, so a 5 is logged and shown as on. setChecked does not
    // emit clicked, so the handlers ConnectHold attaches to the boxes do not enable Button33 here.
    revealBox(f, box, caption)->setChecked(*value != 0);
}

// One SET button serves the power chooser and the display and pan/tilt boxes; a change to any of
// them by hand enables it.
void enableSpecialSet(Form& f) {
    enable(f, "Button33");
}

// The hold reads made after the SETs, as the record keeps them.
constexpr const char* kDmxHoldReadName = "dmx-hold-mode";
// The click handlers pass these names to ReadScope and ConnectHold registers the matching read
// functions under them, so both sides must keep using the same constants.
constexpr const char* kMasterHoldReadName = "master-hold-mode";

// Whether the hold mode a SET would write belongs to `uid`: one of its two ids was read from it, or
// the user moved `chooser` since; otherwise one log line and nothing is sent.
bool holdModeForSet(Form& f, Uid uid, std::uint16_t firstPid, std::uint16_t secondPid, const char* chooser,
                    const char* what) {
    // Neither id listed: the setters skip themselves and nothing goes out anyway.
    if (!IsPidSupported(f, firstPid) && !IsPidSupported(f, secondPid)) return true;
    const DeviceRecord* record = ShownRecord(f, uid);
    // The second id wins when the record holds a reading of it, because the GET functions read it
    // last and its answer is the one left on the page. With no record, or no such reading, the
    // first id is checked.
    const std::uint16_t pid = record && record->latest(secondPid) ? secondPid : firstPid;
    return ValueForSet(f, uid, pid, {chooser}, what);
}

// The mode one of the two hold ids gets: the user's choice once the chooser was moved (it stands
// for both), else what that id answered itself; nothing when the id was neither read nor chosen
// (the other id's mode is not this one's).
std::optional<std::uint16_t> holdModeOf(Form& f, Uid uid, std::uint16_t pid, const char* chooser,
                                        std::uint16_t choice) {
    if (Entered(f, chooser)) return choice;
    if (const DeviceRecord* record = ShownRecord(f, uid))
        if (const auto read = record->value<codec::ByteValue>(pid)) return read->value;
    return std::nullopt;
}

} // namespace

// Gives an empty string outside 0..3, unlike PowerStateName, which names an unlisted value
// "undefined".
QString HoldModeName(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("0: All OFF");
    case 1:
        return QStringLiteral("1: All ON");
    case 2:
        return QStringLiteral("2: Hold Last Valid");
    case 3:
        return QStringLiteral("3: Emergency Scene");
    default:
        return {};
    }
}

QString PowerStateName(int value) {
    switch (value) {
    case kPowerOff:
        return QStringLiteral("0: OFF");
    case kPowerShutdown:
        return QStringLiteral("1: Shutdown");
    case kPowerStandby:
        return QStringLiteral("2: Standby");
    case kPowerOnAlias:
    case kPowerOn:
        return QStringLiteral("255: ON");
    default:
        return QStringLiteral("undefined");
    }
}

void GetDmxHoldMode(Form& f, Uid uid) {
    // The placeholder goes in first and the reads overwrite it, so " n/a" remains exactly when
    // neither id gives a usable answer.
    f.w<QLineEdit>("Edit18")->setText(QStringLiteral(" n/a"));
    auto& choice = f.params.Hold.HoldModeChoice;
    readHoldMode(f, uid, kGetDmxHold, kDmxHoldView, "DMX HOLD Mode", choice);
    // Both reads write the same field, caption, chooser and `choice`, so their order matters. If
    // the first id answers 1 and this one answers 2, the page shows mode 2 under "DMXIN_1 Hold
    // Mode" and the next SET writes 2 to both ids.
    readHoldMode(f, uid, kGetDmxIn1Hold, kDmxHoldView, "DMXIN_1 Hold Mode", choice);
}

void GetMasterHoldMode(Form& f, Uid uid) {
    f.w<QLineEdit>("Edit55")->setText(QStringLiteral(" n/a"));
    auto& choice = f.params.Hold.MasterHoldModeChoice;
    readHoldMode(f, uid, kGetMasterHold, kMasterHoldView, "Master HOLD Mode", choice);
    // Read second so that its answer replaces the master hold mode's; holdModeForSet relies on
    // this order when it picks the id to check.
    readHoldMode(f, uid, kGetDmxIn2Hold, kMasterHoldView, "DMXIN_2 Hold Mode", choice);
}

void GetHoldLevel(Form& f, Uid uid) {
    const auto level = readByte(f, kGetHoldLevel, uid);
    if (!level) return;
    f.params.Hold.HoldLevel = *level;
    f.w<QLabel>("Label108")->setVisible(true);
    auto* bar = f.w<QScrollBar>("ScrollBar28");
    Reveal(bar);
    // The bar runs opposite to the level: level 200 puts it at 55, and level 0 at 255. If this
    // moves the bar, valueChanged runs ScrollBar28Change, which computes the level back from the
    // position.
    bar->setValue(int(kMaxHoldLevel) - *level);
    // The SET is offered after every read, also when the bar already stood at this level.
    Reveal(f.w<QAbstractButton>("Button45"));
    auto* shown = f.w<QLabel>("Label120");
    // Set after the bar has moved, so it replaces the padded number ScrollBar28Change may just
    // have written.
    shown->setText(QString::number(*level));
    Reveal(shown);
}

void GetPowerState(Form& f, Uid uid) {
    const auto value = readByte(f, kGetPower, uid);
    if (!value) return;
    auto& hold = f.params.Hold;
    hold.PowerStateValue = *value;
    f.w<QLineEdit>("Edit72")->setText(PowerStateName(*value));
    const auto position = powerPosition(*value);
    // An undefined state such as 7 leaves the chooser at its earlier position, which does not
    // describe the device. This flag makes SetPowerState refuse to send that position until
    // UpDown44Click clears it.
    hold.PowerStateUndefinedShown = !position;
    if (position)
        f.w<UpDown>("UpDown44")->setPosition(*position);
    else
        f.log.addLine("   power state " + std::to_string(*value) + " is undefined");
    Reveal(f.w<QWidget>("Edit72"));
    auto* caption = f.w<QLabel>("Label89");
    caption->setText(QStringLiteral("Device Power State"));
    caption->setVisible(true);
    Reveal(f.w<QWidget>("UpDown44"));
    Reveal(f.w<QWidget>("Button32"));
    // Only made visible here; it is enabled once the user changes the chooser or a box.
    f.w<QWidget>("Button33")->setVisible(true);
}

void GetDisplayInvert(Form& f, Uid uid) {
    const auto value = readByte(f, kGetDisplay, uid);
    if (!value) return;
    QCheckBox* invert = revealBox(f, "CheckBox26", "Display Invert");
    QCheckBox* automatic = revealBox(f, "CheckBox27", "Display AUTO");
    // Both boxes start checked and the switch clears what does not apply: 0 clears both, 1 leaves
    // Display Invert, 2 leaves Display AUTO. An unknown value clears neither, so both boxes
    // checked together mark a mode outside 0..2.
    invert->setChecked(true);
    automatic->setChecked(true);
    switch (*value) {
    case kDisplayOff:
        invert->setChecked(false);
        automatic->setChecked(false);
        break;
    case kDisplayInverted:
        automatic->setChecked(false);
        break;
    case kDisplayAuto:
        invert->setChecked(false);
        break;
    default:
        f.log.addLine("   display mode " + std::to_string(*value) + " is not 0, 1 or 2");
        break;
    }
}

void GetPanInvert(Form& f, Uid uid) {
    readOption(f, uid, kGetPan, "CheckBox30", "PAN Invert");
}

void GetTiltInvert(Form& f, Uid uid) {
    readOption(f, uid, kGetTilt, "CheckBox31", "TILT Invert");
}

void GetPanTiltSwap(Form& f, Uid uid) {
    readOption(f, uid, kGetSwap, "CheckBox32", "PAN/TILT Swap");
}

// Button18Click calls this and SetDmxIn1HoldMode with the same mode, and ParamBegin inside setByte
// decides for each id whether anything goes out.
void SetDmxHoldMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetDmxHold, value, kMaxHoldMode);
}

void SetDmxIn1HoldMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetDmxIn1Hold, value, kMaxHoldMode);
}

void SetMasterHoldMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetMasterHold, value, kMaxHoldMode);
}

void SetDmxIn2HoldMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetDmxIn2Hold, value, kMaxHoldMode);
}

void SetHoldLevel(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetHoldLevel, value, kMaxHoldLevel);
}

void SetDisplayInvert(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetDisplay, value, kMaxDisplayMode);
}

void SetPanInvert(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetPan, value, kMaxOption);
}

void SetTiltInvert(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetTilt, value, kMaxOption);
}

void SetPanTiltSwap(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetSwap, value, kMaxOption);
}

// Takes its value from the chooser instead of a parameter and does not go through setByte, because
// the positions 0..3 are not the bytes sent.
void SetPowerState(Form& f, Uid uid) {
    if (!ParamBegin(f, uid, kSetPower)) return;
    if (f.params.Hold.PowerStateUndefinedShown) {
        f.log.addLine("   the power state shown is undefined: nothing sent");
        return;
    }
    const int position = f.w<UpDown>("UpDown44")->position();
    if (position < kPowerOff || position > kPowerOnPosition) {
        f.log.addLine("   power chooser at " + std::to_string(position) + ": nothing sent");
        return;
    }
    // Positions 0 to 2 are sent as they are and position 3 as 255. A device that reported 3 is
    // therefore written 255 when the user sets it without touching the chooser.
    const std::uint8_t data[] = {position == kPowerOnPosition ? kPowerOn : std::uint8_t(position)};
    ParamExchange(f, uid, kSetCommand, kPidPowerState, data, 1);
}

void UpDown2Click(Form& f) {
    const int position = f.w<UpDown>("UpDown2")->position();
    // Button18Click sends this stored choice, not the chooser's position, so it has to be updated
    // on every move. The next successful hold-mode read overwrites it.
    f.params.Hold.HoldModeChoice = std::uint16_t(position);
    showName(f.w<QLineEdit>("Edit18"), HoldModeName(position));
}

void UpDown27Click(Form& f) {
    const int position = f.w<UpDown>("UpDown27")->position();
    f.params.Hold.MasterHoldModeChoice = std::uint16_t(position);
    showName(f.w<QLineEdit>("Edit55"), HoldModeName(position));
}

void UpDown44Click(Form& f) {
    const int position = f.w<UpDown>("UpDown44")->position();
    // The user has now picked a defined state, so SetPowerState may send the position again.
    f.params.Hold.PowerStateUndefinedShown = false;
    f.w<QLineEdit>("Edit72")->setText(PowerStateName(position == kPowerOnPosition ? kPowerOn : position));
    enableSpecialSet(f);
}

// Writes the mode shown (the chooser's, or the one last read), to whichever id the responder has.
void Button18Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "HOLD Mode SET")) return;
    if (!holdModeForSet(f, uid, codec::kPidDmxHoldMode, codec::kPidDmxIn1HoldMode, "UpDown2",
                        "DMX hold mode"))
        return;
    const std::uint16_t choice = f.params.Hold.HoldModeChoice;
    if (const auto mode = holdModeOf(f, uid, codec::kPidDmxHoldMode, "UpDown2", choice))
        SetDmxHoldMode(f, uid, *mode);
    f.clock.wait(kDmxHoldWaitMs);
    if (const auto mode = holdModeOf(f, uid, codec::kPidDmxIn1HoldMode, "UpDown2", choice))
        SetDmxIn1HoldMode(f, uid, *mode);
    f.clock.wait(kDmxHoldWaitMs);
    ReadScope scope(f, uid, kDmxHoldReadName);
    GetDmxHoldMode(f, uid);
}

void Button34Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Master HOLD Mode SET")) return;
    if (!holdModeForSet(f, uid, codec::kPidMasterHoldMode, codec::kPidDmxIn2HoldMode, "UpDown27",
                        "Master hold mode"))
        return;
    const std::uint16_t choice = f.params.Hold.MasterHoldModeChoice;
    if (const auto mode = holdModeOf(f, uid, codec::kPidMasterHoldMode, "UpDown27", choice))
        SetMasterHoldMode(f, uid, *mode);
    if (const auto mode = holdModeOf(f, uid, codec::kPidDmxIn2HoldMode, "UpDown27", choice))
        SetDmxIn2HoldMode(f, uid, *mode);
    f.clock.wait(kMasterHoldWaitMs);
    ReadScope scope(f, uid, kMasterHoldReadName);
    GetMasterHoldMode(f, uid);
}

void Button45Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "HOLD Level SET")) return;
    if (IsPidSupported(f, codec::kPidHoldLevel) &&
        !ValueForSet(f, uid, codec::kPidHoldLevel, {"ScrollBar28"}, "Hold level"))
        return;
    SetHoldLevel(f, uid, f.params.Hold.HoldLevel);
}

// Runs for every change of the bar's value, including the one GetHoldLevel makes. A bar at 55
// gives level 200, the same number that was read, so a read does not alter HoldLevel through this
// path.
void ScrollBar28Change(Form& f) {
    const int level = int(kMaxHoldLevel) - f.w<QScrollBar>("ScrollBar28")->value();
    f.params.Hold.HoldLevel = std::uint16_t(level);
    auto* shown = f.w<QLabel>("Label120");
    shown->setText(QString::number(level) + QStringLiteral("  "));
    auto* button = f.w<QAbstractButton>("Button45");
    button->setText(QStringLiteral("SET"));
    Reveal(button);
}

void ConnectHold(Form& f) {
    // The registered functions are the same ones the click handlers call after their SETs; the
    // third argument is not used.
    RegisterRecordedRead(kDmxHoldReadName, [](Form& g, Uid uid, std::uint32_t) { GetDmxHoldMode(g, uid); });
    RegisterRecordedRead(kMasterHoldReadName,
                         [](Form& g, Uid uid, std::uint32_t) { GetMasterHoldMode(g, uid); });
    OnClick(f, "Button18", Button18Click);
    OnClick(f, "Button34", Button34Click);
    OnClick(f, "Button45", Button45Click);
    OnUpDown(f, "UpDown2", UpDown2Click);
    OnUpDown(f, "UpDown27", UpDown27Click);
    OnUpDown(f, "UpDown44", UpDown44Click);
    // The lambda holds the form by reference, so the form must outlive the connection. Passing
    // f.window as context ends the connection when the window is destroyed.
    QObject::connect(f.w<QScrollBar>("ScrollBar28"), &QScrollBar::valueChanged, f.window,
                     [&f] { ScrollBar28Change(f); });
    // Only a change by hand: the reads set the boxes without offering the SET.
    for (const char* name : {"CheckBox26", "CheckBox27", "CheckBox30", "CheckBox31", "CheckBox32"})
        QObject::connect(f.w<QCheckBox>(QString::fromLatin1(name)), &QCheckBox::clicked, f.window,
                         [&f] { enableSpecialSet(f); });
}

} // namespace lumivex
