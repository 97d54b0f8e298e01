// Relay pack parameters: trigger polarity, trigger slot, monostable time, fast and exclusive mode.
#include "params/Relays.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "params/Addressing.h"
#include "params/DeviceInfo.h"
#include "params/ParamAccess.h"
#include "rdm/codec/Relays.h"
#include "rdm/codec/Setup.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/WindowReset.h"

namespace lumivex {
namespace {

using codec::kPidExclusiveMode;
using codec::kPidFastMode;
using codec::kPidInternalPatching;
using codec::kPidMonostableTime;
using codec::kPidTriggerPolarity;

constexpr ParamOp kGetPolarity{kPidTriggerPolarity, true, "Getting Trigger Polarity of Device "};
constexpr ParamOp kSetPolarity{kPidTriggerPolarity, true, "Setting Trigger Polarity of Device "};
constexpr ParamOp kGetPatching{kPidInternalPatching, true, "Getting Internal Patching of Device "};
constexpr ParamOp kSetPatching{kPidInternalPatching, true, "Setting Internal Patching of Device "};
constexpr ParamOp kGetMonostable{kPidMonostableTime, true, "Getting Monostable Time of Device "};
constexpr ParamOp kSetMonostable{kPidMonostableTime, true, "Setting Monostable Time of Device "};
constexpr ParamOp kGetFast{kPidFastMode, true, "Getting Fast Mode of Device "};
constexpr ParamOp kSetFast{kPidFastMode, true, "Setting Fast Mode of Device "};
constexpr ParamOp kGetExclusive{kPidExclusiveMode, true, "Getting Exclusive Mode of Device "};
constexpr ParamOp kSetExclusive{kPidExclusiveMode, true, "Setting Exclusive Mode of Device "};

// The controls of one relay.
struct RelayControls {
    const char* polarityField;
    const char* polarityUpDown;
    const char* slotField;
    const char* slotUpDown;
    const char* monostableField;
    const char* monostableUpDown;
    const char* slowBox;
    const char* cutoffBox;
};
constexpr RelayControls kRelay[kMaxRelays] = {
    {"Edit35", "UpDown8", "Edit36", "UpDown9", "Edit47", "UpDown20", "CheckBox5", "CheckBox6"},
    {"Edit37", "UpDown10", "Edit38", "UpDown11", "Edit48", "UpDown21", "CheckBox7", "CheckBox8"},
    {"Edit39", "UpDown12", "Edit40", "UpDown13", "Edit49", "UpDown22", "CheckBox9", "CheckBox10"},
    {"Edit41", "UpDown14", "Edit42", "UpDown15", "Edit50", "UpDown23", "CheckBox11", "CheckBox12"},
    {"Edit43", "UpDown16", "Edit44", "UpDown17", "Edit51", "UpDown24", "CheckBox13", "CheckBox14"},
    {"Edit45", "UpDown18", "Edit46", "UpDown19", "Edit52", "UpDown25", "CheckBox15", "CheckBox16"},
};

// Polarity bytes as the program writes them.
constexpr std::uint8_t kPolarityNormal = 255;
constexpr std::uint8_t kPolarityInverted = 0;
// Mode bytes as the program writes them; a read counts bit 7.
constexpr std::uint8_t kModeOn = 255;
constexpr std::uint8_t kModeOff = 0;
constexpr std::uint8_t kModeBit = 0x80;
// Monostable up-down positions: 4 to 28 are time values, 32 stands for bistable.
constexpr int kBistablePosition = 32;
constexpr std::uint8_t kUnusedBit = 0x20;
constexpr int kMsPerStep = 25;
constexpr int kWriteReadBackMs = 100;

QString relayQs(const char* name) {
    return QString::fromLatin1(name);
}
QLineEdit* relayEdit(Form& f, const char* name) {
    return f.w<QLineEdit>(relayQs(name));
}
UpDown* upDown(Form& f, const char* name) {
    return f.w<UpDown>(relayQs(name));
}
QCheckBox* relayBox(Form& f, const char* name) {
    return f.w<QCheckBox>(relayQs(name));
}

QString polarityText(std::uint8_t byte) {
    return byte == kPolarityInverted ? QStringLiteral("Inverted") : QStringLiteral("Normal");
}

// A relay table read: the acknowledged table, with RelayCount set and the relays shown bounded
// to kMaxRelays (with a log line for the rest). Nothing when the GET failed or was skipped.
std::optional<codec::RelayTable> readTable(Form& f, Uid uid, const ParamOp& op) {
    auto table = Decode<codec::RelayTable>(f, ParamAccess(f, uid, kGetCommand, op));
    if (!table) return std::nullopt;
    const std::size_t count = table->values.size();
    f.params.Relays.RelayCount = std::uint16_t(std::min<std::size_t>(count, kMaxRelays));
    if (count > std::size_t(kMaxRelays))
        f.log.addLine("   " + std::to_string(count) + " relays reported: relays 7 to " +
                      std::to_string(count) + " are not shown");
    table->values.resize(f.params.Relays.RelayCount);
    return table;
}

// The code a monostable row stands for: 255 at position 32, else the position with the options.
std::uint8_t monostableCode(Form& f, int relay) {
    const RelayControls& c = kRelay[relay];
    const int position = upDown(f, c.monostableUpDown)->position();
    codec::MonostableCode code;
    code.bistable = position >= kBistablePosition;
    code.time =
        std::uint8_t(std::clamp(position, int(codec::MonostableCode::kMinTime), kBistablePosition - 1));
    code.slow = relayBox(f, c.slowBox)->isChecked();
    code.cutoff = relayBox(f, c.cutoffBox)->isChecked();
    return codec::encodeMonostable(code);
}

void showMonostable(Form& f, int relay) {
    const RelayControls& c = kRelay[relay];
    relayEdit(f, c.monostableField)
        ->setText(
            MonostableText(upDown(f, c.monostableUpDown)->position(), relayBox(f, c.slowBox)->isChecked()));
}

void setRelay(Form& f, Uid uid, const ParamOp& op, int relay, std::uint8_t value) {
    if (relay < 1 || relay > kMaxRelays) {
        f.log.addLine("   relay " + std::to_string(relay) + " is not one of 1 to 6: nothing sent");
        return;
    }
    ParamAccess(f, uid, kSetCommand, op, codec::encode(codec::RelaySet{std::uint8_t(relay), value}));
}

void readMode(Form& f, Uid uid, const ParamOp& op, const char* name) {
    const auto answer = Decode<codec::ByteValue>(f, ParamAccess(f, uid, kGetCommand, op));
    if (!answer) return;
    f.w<QLabel>("Label103")->setVisible(true);
    QCheckBox* mode = relayBox(f, name);
    Reveal(mode);
    mode->setChecked((answer->value & kModeBit) != 0);
}

std::uint8_t modeByte(Form& f, const char* name) {
    return relayBox(f, name)->isChecked() ? kModeOn : kModeOff;
}

// The page's GET as the record keeps it.
constexpr const char* kRelaysReadName = "relays";

} // namespace

QString MonostableText(int value, bool slow) {
    if (value == codec::MonostableCode::kBistable || value == kBistablePosition)
        return QStringLiteral("bistable");
    // The time value is bits 0-4; below 4 it counts as 4 (in both time bases).
    int time = value & 31;
    if (time < codec::MonostableCode::kMinTime) time = codec::MonostableCode::kMinTime;
    if (slow) return QString::number((time >> 2) & 7) + QStringLiteral(" sec");
    return QString::number(time * kMsPerStep) + QStringLiteral(" ms");
}

int MonostablePosition(std::uint8_t code) {
    const codec::MonostableCode m = codec::decodeMonostable(code);
    if (m.bistable) return kBistablePosition;
    return m.time >= codec::MonostableCode::kMinTime ? m.time : codec::MonostableCode::kMinTime;
}

void GetTriggerPolarity(Form& f, Uid uid) {
    const auto table = readTable(f, uid, kGetPolarity);
    if (!table) return;
    auto& relays = f.params.Relays;
    for (std::size_t i = 0; i < table->values.size(); ++i) {
        const RelayControls& c = kRelay[i];
        auto* label = f.w<QLabel>("Label92");
        label->setText(QStringLiteral("TRIGGER POLARITY"));
        label->setVisible(true);
        relays.PolarityRowShown = true;
        Reveal(relayEdit(f, c.polarityField));
        UpDown* chooser = upDown(f, c.polarityUpDown);
        Reveal(chooser);
        chooser->setMin(0);
        chooser->setMax(1);
        const std::uint8_t byte = table->values[i];
        relays.RelayPolarityBytes[i] = byte;
        chooser->setPosition(byte == kPolarityInverted ? 1 : 0);
        relayEdit(f, c.polarityField)->setText(polarityText(byte));
    }
}

void GetInternalPatching(Form& f, Uid uid) {
    const auto table = readTable(f, uid, kGetPatching);
    if (!table) return;
    const int shown = int(table->values.size());
    for (int n = 1; n <= shown; ++n) {
        f.w<QLabel>("Label93")->setVisible(true);
        Reveal(relayEdit(f, kRelay[n - 1].slotField));
        Reveal(upDown(f, kRelay[n - 1].slotUpDown));
        for (int k = 0; k < n; ++k) {
            UpDown* chooser = upDown(f, kRelay[k].slotUpDown);
            chooser->setMin(1);
            chooser->setMax(n);
            chooser->setPosition(table->values[std::size_t(k)]);
        }
    }
    // A slot the chooser cannot show (0, or beyond the relays shown) is not written back unless
    // the user chooses one.
    for (int k = 0; k < shown; ++k) {
        const std::uint8_t slot = table->values[std::size_t(k)];
        const bool known = slot >= 1 && slot <= shown;
        f.params.Relays.SlotKnown[std::size_t(k)] = known;
        if (!known)
            f.log.addLine("   relay " + std::to_string(k + 1) + ": slot " + std::to_string(slot) +
                          " is not one of 1 to " + std::to_string(shown) +
                          "; it is written only when chosen");
        relayEdit(f, kRelay[k].slotField)
            ->setText(QString::number(upDown(f, kRelay[k].slotUpDown)->position()));
    }
}

void GetMonostableTime(Form& f, Uid uid) {
    const auto table = readTable(f, uid, kGetMonostable);
    if (!table) return;
    for (std::size_t i = 0; i < table->values.size(); ++i) {
        const RelayControls& c = kRelay[i];
        f.w<QLabel>("Label94")->setVisible(true);
        for (const char* name : {c.monostableField, c.slowBox, c.cutoffBox, c.monostableUpDown})
            Reveal(f.w<QWidget>(relayQs(name)));
        const std::uint8_t code = table->values[i];
        f.params.Relays.RelayMonostableCodes[i] = code;
        const codec::MonostableCode m = codec::decodeMonostable(code);
        relayBox(f, c.slowBox)->setChecked(m.slow);
        relayBox(f, c.cutoffBox)->setChecked(m.cutoff);
        // Bit 5 is not used: a code with it shows as the same code without it.
        const int shownCode = m.bistable ? code : (code & ~kUnusedBit);
        relayEdit(f, c.monostableField)->setText(MonostableText(shownCode, m.slow));
        upDown(f, c.monostableUpDown)->setPosition(MonostablePosition(code));
    }
}

void GetFastMode(Form& f, Uid uid) {
    readMode(f, uid, kGetFast, "CheckBox17");
}

void GetExclusiveMode(Form& f, Uid uid) {
    readMode(f, uid, kGetExclusive, "CheckBox18");
}

void SetTriggerPolarity(Form& f, Uid uid, int relay, std::uint8_t value) {
    setRelay(f, uid, kSetPolarity, relay, value);
}

void SetInternalPatching(Form& f, Uid uid, int relay, std::uint8_t value) {
    setRelay(f, uid, kSetPatching, relay, value);
}

void SetMonostableTime(Form& f, Uid uid, int relay, std::uint8_t value) {
    setRelay(f, uid, kSetMonostable, relay, value);
}

void SetFastMode(Form& f, Uid uid, std::uint8_t value) {
    ParamAccess(f, uid, kSetCommand, kSetFast, {value});
}

void SetExclusiveMode(Form& f, Uid uid, std::uint8_t value) {
    ParamAccess(f, uid, kSetCommand, kSetExclusive, {value});
}

void Button30Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Relays GET", "read")) return;
    // The page's GET empties the whole window first: it replaces every read of the responder.
    ReadScope scope(f, uid, kRelaysReadName, 0, true);
    GetSupportedParameters(f, uid);
    ApplyLanguage(f);
    GetDeviceInfo(f, uid);
    GetInternalPatching(f, uid);
    GetMonostableTime(f, uid);
    GetFastMode(f, uid);
    GetExclusiveMode(f, uid);
    GetTriggerPolarity(f, uid);
    // The window was emptied: the Special page names the responder read again, as after the read-all.
    if (const auto& special = f.tabs[Tab::Special].listClick) special(f);
    // The emptied window hid the main GET and Identify buttons: they are back, as after the read-all.
    for (const char* name : {"Button2", "Button10"})
        Reveal(f.w(QString::fromLatin1(name)));
}

namespace {

// Whether the relay parameter `pid` holds values of `uid`: read from it, or changed by the user on
// one of `inputs` (one of a field's three choosers of each relay) since the page showed it.
bool relayValuesFor(Form& f, Uid uid, std::uint16_t pid, const char* RelayControls::*first,
                    const char* RelayControls::*second, const char* RelayControls::*third, const char* what) {
    for (const RelayControls& c : kRelay)
        for (auto member : {first, second, third})
            if (member && Entered(f, c.*member)) return true;
    return ValueForSet(f, uid, pid, {}, what);
}

// The address field shows the responder's DEVICE_INFO (or its start address) or what the user typed.
bool relayAddressFor(Form& f, Uid uid) {
    if (const DeviceRecord* record = ShownRecord(f, uid); record && record->latest(kPidDeviceInfo))
        return true;
    return ValueForSet(f, uid, kPidDmxStartAddress, {"Edit53"}, "DMX start address");
}

} // namespace

void Button31Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Relays SET")) return;
    auto& relays = f.params.Relays;
    if (relayBox(f, "CheckBox17")->isEnabled() &&
        ValueForSet(f, uid, kPidFastMode, {"CheckBox17"}, "Fast mode"))
        SetFastMode(f, uid, modeByte(f, "CheckBox17"));
    if (relayBox(f, "CheckBox18")->isEnabled() &&
        ValueForSet(f, uid, kPidExclusiveMode, {"CheckBox18"}, "Exclusive mode"))
        SetExclusiveMode(f, uid, modeByte(f, "CheckBox18"));
    // To all sub-devices a relay's value goes out only where the user changed it for that relay:
    // the others shown are the pattern's.
    const bool toAll = SetToAllSubDevices(f, uid);
    const auto relayEntered = [&f, toAll](std::initializer_list<const char*> controls) {
        return !toAll || std::any_of(controls.begin(), controls.end(),
                                     [&f](const char* c) { return c && Entered(f, c); });
    };
    const bool slotsOwn = relayValuesFor(f, uid, kPidInternalPatching, &RelayControls::slotUpDown, nullptr,
                                         nullptr, "Internal patching");
    for (int i = 0; slotsOwn && i < kMaxRelays; ++i) {
        const RelayControls& c = kRelay[i];
        if (!relayEdit(f, c.slotField)->isEnabled()) continue;
        if (!relayEntered({c.slotUpDown})) continue;
        if (!relays.SlotKnown[std::size_t(i)]) {
            f.log.addLine("   relay " + std::to_string(i + 1) +
                          ": trigger slot left as the responder has it");
            continue;
        }
        SetInternalPatching(f, uid, i + 1, std::uint8_t(upDown(f, c.slotUpDown)->position()));
    }
    const bool polarityOwn = relayValuesFor(f, uid, kPidTriggerPolarity, &RelayControls::polarityUpDown,
                                            nullptr, nullptr, "Trigger polarity");
    for (int i = 0; polarityOwn && i < kMaxRelays; ++i) {
        if (relayEdit(f, kRelay[i].polarityField)->isEnabled() && relayEntered({kRelay[i].polarityUpDown}))
            SetTriggerPolarity(f, uid, i + 1, relays.RelayPolarityBytes[std::size_t(i)]);
    }
    const bool monostableOwn =
        relayValuesFor(f, uid, kPidMonostableTime, &RelayControls::monostableUpDown, &RelayControls::slowBox,
                       &RelayControls::cutoffBox, "Monostable time");
    for (int i = 0; monostableOwn && i < kMaxRelays; ++i) {
        if (!relayEdit(f, kRelay[i].monostableField)->isEnabled() ||
            !relayEntered({kRelay[i].monostableUpDown, kRelay[i].slowBox, kRelay[i].cutoffBox}))
            continue;
        const std::uint8_t code = monostableCode(f, i);
        relays.RelayMonostableCodes[std::size_t(i)] = code;
        SetMonostableTime(f, uid, i + 1, code);
    }
    if (relayEdit(f, "Edit53")->isEnabled() && relayAddressFor(f, uid)) SetDmxStartAddressRelays(f, uid);
    f.clock.wait(kWriteReadBackMs);
    GetDeviceInfo(f, uid);
    GetInternalPatching(f, uid);
    GetMonostableTime(f, uid);
    GetFastMode(f, uid);
    GetExclusiveMode(f, uid);
}

void ConnectRelays(Form& f) {
    RegisterRecordedRead(kRelaysReadName, [](Form& form, Uid, std::uint32_t) { Button30Click(form); });
    OnClick(f, "Button30", Button30Click);
    OnClick(f, "Button31", Button31Click);
    for (int i = 0; i < kMaxRelays; ++i) {
        const RelayControls& c = kRelay[i];
        OnUpDown(f, c.polarityUpDown, [i](Form& form) {
            auto& relays = form.params.Relays;
            if (!relays.PolarityRowShown) return;
            const std::uint8_t byte =
                upDown(form, kRelay[i].polarityUpDown)->position() == 0 ? kPolarityNormal : kPolarityInverted;
            relays.RelayPolarityBytes[std::size_t(i)] = byte;
            relayEdit(form, kRelay[i].polarityField)->setText(polarityText(byte));
        });
        OnUpDown(f, c.slotUpDown, [i](Form& form) {
            form.params.Relays.SlotKnown[std::size_t(i)] = true;
            relayEdit(form, kRelay[i].slotField)
                ->setText(QString::number(upDown(form, kRelay[i].slotUpDown)->position()));
        });
        OnUpDown(f, c.monostableUpDown, [i](Form& form) { showMonostable(form, i); });
        OnClick(f, c.slowBox, [i](Form& form) { showMonostable(form, i); });
    }
}

} // namespace lumivex
