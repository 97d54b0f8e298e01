// Lock state, lock PIN and the manufacturer's timed configuration access.
#include "params/Lock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>

#include "params/ParamAccess.h"
#include "rdm/codec/Lock.h"
#include "rdm/codec/Setup.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/NackLabels.h"

namespace lumivex {
namespace {

constexpr std::uint16_t kPidConfigAccess = 0xFF08;

constexpr ParamOp kGetLock{kPidLockState, true, "Getting lock state of Device "};
constexpr ParamOp kSetLock{kPidLockState, true, "Setting Lock State of Device "};
constexpr ParamOp kSetPin{kPidLockPin, true, "Setting New Lock PIN of Device "};
// The read logs this text (it is the program's own line for this parameter).
constexpr ParamOp kGetAccess{kPidConfigAccess, true, "Getting actual personality label of Device "};
constexpr ParamOp kSetAccess{kPidConfigAccess, true, "Setting Config Access of Device "};

// Lock states with a place in LockStateNames (0 .. 9).
constexpr std::uint8_t kMaxLockStates = 9;
// A description answer is cut to 16 bytes: the state byte and 15 characters.
constexpr std::size_t kDescriptionLimit = 15;
constexpr std::uint16_t kMaxPin = 9999;
constexpr int kMaxPinDigits = 4;
// Config access values with their own meaning.
constexpr std::uint8_t kAccessLocked = 0;
constexpr std::uint8_t kAccessPermanent = 255;
// What "Set Permanent" writes: a responder keeping 250 shows 250 minutes.
constexpr std::uint16_t kAccessPermanentWritten = 250;

constexpr int kLockStateWaitMs = 100;
constexpr int kLockPinWaitMs = 200;
constexpr int kLockReadBackMs = 50;

const char* const kPinMessage = "Please enter a valid PIN between 0000 and 9999";

void enable(Form& f, std::initializer_list<const char*> names, bool on) {
    for (const char* name : names)
        f.w<QAbstractButton>(QString::fromLatin1(name))->setEnabled(on);
}

// The name of lock state `state`; states without a place show their number.
QString lockStateName(const Form& f, std::uint16_t state) {
    if (state > kMaxLockStates) return QString::number(state);
    return ShownText(f.params.Lock.LockStateNames[state], std::string::npos);
}

// The PIN of an edit; nothing (with a log line or the PIN message) when it cannot be sent. The
// PIN itself is never logged.
std::optional<std::uint16_t> pinOf(Form& f, const char* edit) {
    const PinText pin = ParsePin(f.w<QLineEdit>(QString::fromLatin1(edit))->text());
    switch (pin.kind) {
    case PinText::Kind::Valid:
        return pin.pin;
    case PinText::Kind::NotANumber:
        f.log.addLine("   PIN is not a number: nothing sent");
        return std::nullopt;
    case PinText::Kind::OutOfRange:
        f.dialogs.message(QString::fromLatin1(kPinMessage));
        return std::nullopt;
    }
    return std::nullopt;
}

// The Lock tab's reads as the record keeps them: the lock state GET (which also puts the default
// PIN into Edit30), the lock state read after its SETs, and the config access GET.
constexpr const char* kLockStateReadName = "lock-state";
constexpr const char* kLockStateBackReadName = "lock-state-read-back";
constexpr const char* kConfigAccessReadName = "config-access";

// The PINs a SET sends must have been typed for this responder since its record was drawn; the
// lock state GET's default PIN counts for the lock state SET. One log line otherwise.
bool pinsForSet(Form& f, Uid uid, std::initializer_list<const char*> edits, bool defaultPinShown) {
    bool all = true;
    for (const char* edit : edits)
        all = all && Entered(f, edit);
    if (all || defaultPinShown) return true;
    f.log.addLine("   Lock PIN of " + uidText(uid) + " was not entered: nothing sent.");
    return false;
}

// True when the record of `uid` holds the Lock tab's own lock state GET (its default PIN is shown).
bool lockStateGetRecorded(const Form& f, Uid uid) {
    const DeviceRecord* record = ShownRecord(f, uid);
    if (!record) return false;
    for (const RecordedRead& read : record->reads())
        if (read.name == kLockStateReadName) return true;
    return false;
}

} // namespace

PinText ParsePin(const QString& text) {
    PinText out;
    qsizetype start = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) start = 1;
    if (text.size() == start) return out;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return out;
    out.kind = PinText::Kind::OutOfRange;
    const qsizetype digits = text.size() - start;
    if (negative || digits > kMaxPinDigits) return out;
    out.pin = std::uint16_t(text.toUInt());
    if (out.pin > kMaxPin) return out;
    out.kind = PinText::Kind::Valid;
    return out;
}

QString DefaultLockPin(const Form& f) {
    return QString::fromStdString(DefaultLockPinSetting(f.settings));
}

void GetLockState(Form& f, Uid uid) {
    enable(f, {"Button24", "Button25", "Button26"}, false);
    // Another responder's state and names are not this one's: the fields show their start-up
    // look until the answer comes, and the names are read afresh.
    f.w<QLineEdit>("Edit23")->setText(QStringLiteral(" "));
    f.w<QLineEdit>("Edit29")->clear();
    auto& lock = f.params.Lock;
    lock.LockStateNames = {};
    if (!ParamBegin(f, uid, kGetLock)) return;
    lock.LockStateShown = 0;
    const auto answer = Decode<codec::LockState>(f, ParamExchange(f, uid, kGetCommand, kPidLockState));
    if (!answer) return;
    lock.LockStateShown = answer->state;
    const std::uint8_t count = std::min(answer->count, kMaxLockStates);
    if (answer->count > kMaxLockStates)
        f.log.addLine("   " + std::to_string(answer->count) + " lock states: the first 9 are described");
    auto* chooser = f.w<UpDown>("UpDown7");
    chooser->setMax(count);
    chooser->setPosition(answer->state);
    if (answer->state != 0) f.dialogs.message(QStringLiteral("DEVICE LOCKED. PLEASE CHECK LOCK TAB"));
    for (std::uint8_t i = 1; i <= count; ++i) {
        const std::uint8_t request[] = {i};
        const ParamReply reply = ParamExchange(f, uid, kGetCommand, kPidLockStateDescription, request, 1);
        if (const auto d = Decode<codec::LockStateDescription>(f, reply))
            lock.LockStateNames[i] =
                std::to_string(d->state) + ": " + d->description.substr(0, kDescriptionLimit);
        lock.LockStateNames[0] = "0: NO LOCK SET";
    }
    enable(f, {"Button24", "Button25", "Button26"}, true);
    const QString name = lockStateName(f, answer->state);
    // The Config tab's field is narrow: show the state's number and the start of its name.
    for (const char* field : {"Edit23", "Edit29"}) {
        auto* edit = f.w<QLineEdit>(QString::fromLatin1(field));
        edit->setText(name);
        edit->setCursorPosition(0);
    }
}

void SetLockState(Form& f, Uid uid) {
    if (!ParamBegin(f, uid, kSetLock)) return;
    const auto pin = pinOf(f, "Edit30");
    if (!pin) return;
    const auto data =
        codec::encode(codec::LockStateSet{*pin, std::uint8_t(f.w<UpDown>("UpDown7")->position())});
    ParamExchange(f, uid, kSetCommand, kPidLockState, data.data(), data.size());
    f.clock.wait(kLockStateWaitMs);
}

void SetLockPin(Form& f, Uid uid) {
    if (!ParamBegin(f, uid, kSetPin)) return;
    const PinText current = ParsePin(f.w<QLineEdit>("Edit32")->text());
    const PinText next = ParsePin(f.w<QLineEdit>("Edit33")->text());
    if (current.kind == PinText::Kind::NotANumber || next.kind == PinText::Kind::NotANumber) {
        f.log.addLine("   PIN is not a number: nothing sent");
        return;
    }
    if (current.kind != PinText::Kind::Valid || next.kind != PinText::Kind::Valid) {
        f.dialogs.message(QString::fromLatin1(kPinMessage));
        return;
    }
    const auto data = codec::encode(codec::LockPinSet{next.pin, current.pin});
    ParamExchange(f, uid, kSetCommand, kPidLockPin, data.data(), data.size());
    f.clock.wait(kLockPinWaitMs);
}

void GetConfigAccess(Form& f, Uid uid) {
    enable(f, {"Button27", "Button28", "Button29"}, false);
    const auto answer = Decode<codec::ByteValue>(f, ParamAccess(f, uid, kGetCommand, kGetAccess));
    if (!answer) return;
    const std::uint8_t value = answer->value;
    f.params.Lock.ConfigAccessValue = value;
    f.w<QSlider>("TrackBar1")->setValue(value);
    auto* shown = f.w<QLineEdit>("Edit34");
    shown->setText(QString::number(value) + QStringLiteral(" Minutes unlocked"));
    if (value == kAccessLocked) {
        shown->setText(QStringLiteral("System fully locked"));
        f.dialogs.message(QStringLiteral("DEVICE AUTO-LOCKED. PLEASE CHECK LOCK TAB"));
    } else if (value == kAccessPermanent) {
        shown->setText(QStringLiteral("permanently unlocked"));
    }
    enable(f, {"Button27", "Button28", "Button29"}, true);
}

void SetConfigAccess(Form& f, Uid uid) {
    ParamAccess(f, uid, kSetCommand, kSetAccess, {std::uint8_t(f.params.Lock.ConfigAccessValue & 0xFF)});
}

void Button24Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Lock Mode GET", "read")) return;
    ReadScope scope(f, uid, kLockStateReadName);
    GetLockState(f, uid);
    f.w<QLineEdit>("Edit30")->setText(DefaultLockPin(f));
    ClearNackLabels(f);
}

void Button25Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Lock Mode SET")) return;
    ClearNackLabels(f);
    // The state chosen must be the responder's (read) or the user's; so must the PIN.
    if (!IsPidSupported(f, kPidLockState) || (ValueForSet(f, uid, kPidLockState, {"UpDown7"}, "Lock state") &&
                                              pinsForSet(f, uid, {"Edit30"}, lockStateGetRecorded(f, uid))))
        SetLockState(f, uid);
    ShowLockNack(f);
    f.clock.wait(kLockReadBackMs);
    ReadScope scope(f, uid, kLockStateBackReadName);
    GetLockState(f, uid);
}

void Button26Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Lock PIN SET")) return;
    ClearNackLabels(f);
    if (!IsPidSupported(f, kPidLockPin) || pinsForSet(f, uid, {"Edit32", "Edit33"}, false))
        SetLockPin(f, uid);
    ShowLockNack(f);
    f.clock.wait(kLockReadBackMs);
    ReadScope scope(f, uid, kLockStateBackReadName);
    GetLockState(f, uid);
}

void Button27Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Config Access GET", "read")) return;
    ReadScope scope(f, uid, kConfigAccessReadName);
    GetConfigAccess(f, uid);
    ClearNackLabels(f);
}

namespace {

// `fromBar`: the value is the track bar's, which goes out only when it was read from the responder
// or the user moved the bar; "Set Permanent" writes its fixed value.
void writeConfigAccess(Form& f, std::uint16_t value, bool fromBar, const char* what) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, what)) return;
    if (!IsPidSupported(f, kPidConfigAccess)) {
        f.log.addLine("   " + std::string(what) + ": " + uidText(uid) +
                      " has no config access (0xFF08), nothing sent.");
        return;
    }
    ClearNackLabels(f);
    if (!fromBar || ValueForSet(f, uid, kPidConfigAccess, {"TrackBar1"}, "Config access")) {
        f.params.Lock.ConfigAccessValue = value;
        SetConfigAccess(f, uid);
    }
    ShowLockNack(f);
    f.clock.wait(kLockReadBackMs);
    ReadScope scope(f, uid, kConfigAccessReadName);
    GetConfigAccess(f, uid);
}

} // namespace

void Button28Click(Form& f) {
    writeConfigAccess(f, std::uint16_t(f.w<QSlider>("TrackBar1")->value()), true, "Set TimeLock");
}

// Writes 250, not 255: a responder that keeps 250 is shown with 250 minutes.
void Button29Click(Form& f) {
    writeConfigAccess(f, kAccessPermanentWritten, false, "Set Permanent");
}

void UpDown7Click(Form& f) {
    const int position = f.w<UpDown>("UpDown7")->position();
    f.params.Lock.LockStateShown = std::uint16_t(position);
    f.w<QLineEdit>("Edit29")->setText(lockStateName(f, std::uint16_t(position)));
}

void TrackBar1Change(Form& f) {
    f.w<QLabel>("Label62")->setText(QString::number(f.w<QSlider>("TrackBar1")->value()));
}

void ConnectLock(Form& f) {
    RegisterRecordedRead(kLockStateReadName, [](Form& g, Uid, std::uint32_t) { Button24Click(g); });
    RegisterRecordedRead(kLockStateBackReadName,
                         [](Form& g, Uid uid, std::uint32_t) { GetLockState(g, uid); });
    RegisterRecordedRead(kConfigAccessReadName, [](Form& g, Uid, std::uint32_t) { Button27Click(g); });
    OnClick(f, "Button24", Button24Click);
    OnClick(f, "Button25", Button25Click);
    OnClick(f, "Button26", Button26Click);
    OnClick(f, "Button27", Button27Click);
    OnClick(f, "Button28", Button28Click);
    OnClick(f, "Button29", Button29Click);
    OnUpDown(f, "UpDown7", UpDown7Click);
    QObject::connect(f.w<QSlider>("TrackBar1"), &QSlider::valueChanged, f.window,
                     [&f] { TrackBar1Change(f); });
}

} // namespace lumivex
