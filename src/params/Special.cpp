// The Special tab's manufacturer parameters and its GET and SET buttons.
#include "params/Special.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>

#include "params/DeviceInfo.h"
#include "params/Hold.h"
#include "params/ParamAccess.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Special.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

using namespace codec;

constexpr ParamOp kGetFullPidList{kPidFullPidList, true, "Getting Full PID List of Device "};
constexpr ParamOp kSetFullPidList{kPidFullPidList, true, "Setting Full PID List of Device "};
constexpr ParamOp kGetSubdevice{kPidSubdeviceMode, true, "Getting Subdevice Mode of Device "};
constexpr ParamOp kSetSubdevice{kPidSubdeviceMode, true, "Setting SubDevice Enable of Device "};
constexpr ParamOp kGet16Bit{kPid16BitMode, true, "Getting 16 Bit Mode "};
constexpr ParamOp kSet16Bit{kPid16BitMode, true, "Setting 16Bit Mode "};
constexpr ParamOp kGet16BitReceive{kPid16BitReceiveMode, true, "Getting 16 Bit receive Mode "};
constexpr ParamOp kSet16BitReceive{kPid16BitReceiveMode, true, "Setting 16Bit Receive Mode "};
constexpr ParamOp kGetDaliDecades{kPidDaliDecades, true, "Getting DALI Decades of Device "};
constexpr ParamOp kSetDaliDecades{kPidDaliDecades, true, "Setting DALI Decades of Device "};
constexpr ParamOp kGetDaliRepeat{kPidDaliRepeat, true, "Getting DALI Repeat Mode of Device "};
constexpr ParamOp kSetDaliRepeat{kPidDaliRepeat, true, "Setting DALI Repeat Mode of Device "};
constexpr ParamOp kGetDiagnostic{kPidDiagnosticData, true, "Getting RDM Diagnostic Data of Device "};

constexpr std::uint8_t kOn = 255;
constexpr std::uint8_t kOff = 0;
constexpr std::uint8_t kOnBit = 0x80;
// The pause after each step of the SET button.
constexpr int kStepPauseMs = 50;
// The longest manufacturer serial the responder takes.
constexpr std::size_t kSerialLimit = 20;
// DISPLAY_INVERT values.
constexpr std::uint16_t kDisplayOff = 0;
constexpr std::uint16_t kDisplayOn = 1;
constexpr std::uint16_t kDisplayAuto = 2;

QString specialQs(const char* name) {
    return QString::fromLatin1(name);
}
QCheckBox* specialBox(Form& f, const char* name) {
    return f.w<QCheckBox>(specialQs(name));
}
QLineEdit* specialEdit(Form& f, const char* name) {
    return f.w<QLineEdit>(specialQs(name));
}
bool enabled(Form& f, const char* name) {
    return f.w<QWidget>(specialQs(name))->isEnabled();
}
std::uint8_t onOff(Form& f, const char* name) {
    return specialBox(f, name)->isChecked() ? kOn : kOff;
}

void enableSet(Form& f) {
    f.w<QPushButton>("Button33")->setEnabled(true);
}

// A switch read: the box revealed with its caption and ticked when `on` says so.
void readSwitch(Form& f, Uid uid, const ParamOp& op, const char* name, const char* caption,
                bool (*on)(std::uint8_t)) {
    const auto answer = Decode<ByteValue>(f, ParamAccess(f, uid, kGetCommand, op));
    if (!answer) return;
    QCheckBox* shown = specialBox(f, name);
    Reveal(shown);
    shown->setText(specialQs(caption));
    ShowSpecialButtons(f);
    shown->setChecked(on(answer->value));
}

bool bit7(std::uint8_t v) {
    return (v & kOnBit) != 0;
}
bool exactlyOn(std::uint8_t v) {
    return v == kOn;
}

void setByte(Form& f, Uid uid, const ParamOp& op, std::uint16_t value) {
    ParamAccess(f, uid, kSetCommand, op, {std::uint8_t(value & 0xFF)});
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The one-time manufacturer serial: written only when the user edited it since it was last read
// or written, and only a text of 1 to 20 characters.
void writeSerial(Form& f, Uid uid) {
    auto& special = f.params.Special;
    if (!special.SerialEdited) {
        f.log.addLine("   manufacturer serial unchanged: not written (a one-time setting)");
        return;
    }
    const std::string serial = toCp1252(specialEdit(f, "Edit70")->text());
    if (serial.empty()) {
        f.log.addLine("   manufacturer serial is empty: not written");
        return;
    }
    if (serial.size() > kSerialLimit) {
        f.log.addLine("   manufacturer serial has " + std::to_string(serial.size()) +
                      " characters, at most 20 fit: not written");
        return;
    }
    SetSerialNumber(f, uid);
    special.SerialEdited = false;
}

// LANGUAGE with the chooser's language, unless its code is not two letters.
void writeLanguage(Form& f, Uid uid) {
    const auto& codes = f.params.LanguageCodes;
    const int position = std::clamp(f.w<UpDown>("UpDown45")->position(), 0, int(codes.size()) - 1);
    const std::uint16_t code = codes[std::size_t(position)];
    if (!isLetter(char(code >> 8)) || !isLetter(char(code & 0xFF))) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X", unsigned(code));
        f.log.addLine(std::string("   language code 0x") + text + " is not two letters: not written");
        return;
    }
    SetLanguage(f, uid);
}

QString hexBytes(const std::vector<std::uint8_t>& bytes) {
    QString text;
    for (std::uint8_t b : bytes)
        text += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

void GetFullPidList(Form& f, Uid uid) {
    readSwitch(f, uid, kGetFullPidList, "CheckBox19", "Full PID Command List", bit7);
}

void GetSubdeviceMode(Form& f, Uid uid) {
    readSwitch(f, uid, kGetSubdevice, "CheckBox20", "SubDevices Enabled", bit7);
}

void Get16BitMode(Form& f, Uid uid) {
    readSwitch(f, uid, kGet16Bit, "CheckBox23", "80E2: 16Bit_Mode", exactlyOn);
}

void Get16BitReceiveMode(Form& f, Uid uid) {
    readSwitch(f, uid, kGet16BitReceive, "CheckBox23", "80E3: 16Bit_Receive_Mode", exactlyOn);
}

void GetDaliDecades(Form& f, Uid uid) {
    QLineEdit* field = specialEdit(f, "Edit56");
    field->setText(QStringLiteral(" n/a"));
    const auto answer = Decode<ByteValue>(f, ParamAccess(f, uid, kGetCommand, kGetDaliDecades));
    if (!answer) return;
    f.params.Special.DaliDecadesValue = answer->value;
    auto* chooser = f.w<UpDown>("UpDown28");
    chooser->setPosition(answer->value);
    f.params.Special.DaliDecadesKnown = chooser->position() == answer->value;
    if (!f.params.Special.DaliDecadesKnown)
        f.log.addLine("   DALI decades " + std::to_string(answer->value) + " is not one of " +
                      std::to_string(chooser->min()) + " to " + std::to_string(chooser->max()) +
                      ": shown as " + std::to_string(chooser->position()) + ", written only when chosen");
    field->setText(QString::number(chooser->position()));
    f.w<QLabel>("Label113")->setText(QStringLiteral("DALI Decades"));
    Reveal(field);
    chooser->setEnabled(true);
    ShowSpecialButtons(f);
}

void GetDaliRepeat(Form& f, Uid uid) {
    const auto answer = Decode<ByteValue>(f, ParamAccess(f, uid, kGetCommand, kGetDaliRepeat));
    if (!answer) return;
    QCheckBox* repeat = specialBox(f, "CheckBox24");
    Reveal(repeat);
    repeat->setText(QStringLiteral("DALI REPEAT"));
    ShowSpecialButtons(f);
    // Bit 7 counts, as with the other switches the program writes as 255 or 0.
    repeat->setChecked(bit7(answer->value));
    f.params.Special.DaliRepeatValue = repeat->isChecked() ? kOn : kOff;
}

void GetDiagnosticData(Form& f, Uid uid) {
    QLineEdit* data = specialEdit(f, "Edit106");
    auto* label = f.w<QLabel>("Label106");
    auto* chooser = f.w<UpDown>("UpDown26");
    data->clear();
    label->clear();
    data->setVisible(false);
    specialEdit(f, "Edit105")->setVisible(false);
    chooser->setVisible(false);
    if (!ParamBegin(f, uid, kGetDiagnostic)) return;
    const int block = chooser->position();
    if (block < DiagnosticRequest::kFirstBlock || block > DiagnosticRequest::kLastBlock) {
        f.log.addLine("   data block " + std::to_string(block) + " is not one of 1 to 10: nothing sent");
        return;
    }
    const Bytes request = encode(DiagnosticRequest{std::uint8_t(block)});
    const ParamReply reply =
        ParamExchange(f, uid, kGetCommand, kPidDiagnosticData, request.data(), request.size());
    if (!reply.ack() && reply.result != TransactNotAck) return;
    // Any answer keeps the block chooser: after an empty block or a refused one the user picks
    // another and presses GET again.
    label->setText(QStringLiteral("RDM Diagnostic Data"));
    for (QWidget* w : {static_cast<QWidget*>(data), static_cast<QWidget*>(specialEdit(f, "Edit105")),
                       static_cast<QWidget*>(chooser)})
        Reveal(w);
    Reveal(f.w<QPushButton>("Button32"));
    specialEdit(f, "Edit105")->setText(QString::number(block));
    if (reply.ack() && reply.data.empty()) {
        f.log.addLine("   diagnostic data block " + std::to_string(block) + " is empty");
        return;
    }
    const auto answer = Decode<DiagnosticBlock>(f, reply);
    if (!answer) return;
    if (reply.data.size() > DiagnosticBlock::kMaxSize)
        f.log.addLine("   diagnostic data block " + std::to_string(block) + " has " +
                      std::to_string(reply.data.size()) + " bytes: the first 32 are shown");
    data->setText(hexBytes(answer->data));
}

void SetFullPidList(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetFullPidList, value);
}

void SetSubdeviceMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSetSubdevice, value);
}

void Set16BitMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSet16Bit, value);
}

void Set16BitReceiveMode(Form& f, Uid uid, std::uint16_t value) {
    setByte(f, uid, kSet16BitReceive, value);
}

void SetDaliDecades(Form& f, Uid uid, std::uint16_t value) {
    f.params.Special.DaliDecadesValue = value;
    setByte(f, uid, kSetDaliDecades, value);
}

void SetDaliRepeat(Form& f, Uid uid, std::uint16_t value) {
    f.params.Special.DaliRepeatValue = value;
    setByte(f, uid, kSetDaliRepeat, value);
}

namespace {

// The page's GET as the record keeps it; its context is the diagnostic block asked for.
constexpr const char* kSpecialReadName = "special";

// A switch byte as the responder answered its read.
std::uint8_t recordedSwitch(const DeviceRecord& record, std::uint16_t pid) {
    const auto byte = record.value<ByteValue>(pid);
    return byte ? byte->value : kOff;
}

// The 16-bit modes share one box, which shows the mode read last. A mode is written only when
// the user changed the box (both take it) or when it was read: then it goes back as read, never
// as the box shows the other mode.
void write16BitModes(Form& f, Uid uid) {
    const bool changed = Entered(f, "CheckBox23");
    const DeviceRecord* record = ShownRecord(f, uid);
    struct Mode {
        std::uint16_t pid;
        void (*set)(Form&, Uid, std::uint16_t);
        const char* what;
    };
    for (const Mode& mode : {Mode{kPid16BitMode, Set16BitMode, "16 bit mode"},
                             Mode{kPid16BitReceiveMode, Set16BitReceiveMode, "16 bit receive mode"}}) {
        if (changed) {
            mode.set(f, uid, onOff(f, "CheckBox23"));
        } else if (record && record->value<ByteValue>(mode.pid)) {
            mode.set(f, uid, recordedSwitch(*record, mode.pid));
        } else if (IsPidSupported(f, mode.pid)) {
            ValueForSet(f, uid, mode.pid, {}, mode.what);
        }
    }
}

} // namespace

void Button32Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Special GET", "read")) return;
    ReadScope scope(f, uid, kSpecialReadName, std::uint32_t(f.w<UpDown>("UpDown26")->position()));
    GetDeviceInfo(f, uid);
    GetFullPidList(f, uid);
    GetSubdeviceMode(f, uid);
    GetDiagnosticData(f, uid);
    GetDaliDecades(f, uid);
    GetDaliRepeat(f, uid);
    Get16BitMode(f, uid);
    Get16BitReceiveMode(f, uid);
    GetPowerState(f, uid);
    GetLanguage(f, uid);
    GetDisplayInvert(f, uid);
    GetPanInvert(f, uid);
    GetTiltInvert(f, uid);
    GetPanTiltSwap(f, uid);
}

void Button33Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Special SET")) return;
    // Each step runs only while its control is enabled (a read enabled it) and holds a value read
    // from this responder or set by the user since, then pauses.
    auto step = [&f, uid](const char* control, std::uint16_t pid, std::initializer_list<const char*> inputs,
                          const char* what, auto&& write) {
        if (!enabled(f, control)) return;
        if (pid != 0 && !ValueForSet(f, uid, pid, inputs, what)) return;
        write();
        f.clock.wait(kStepPauseMs);
    };
    step("CheckBox19", kPidFullPidList, {"CheckBox19"}, "Full PID list",
         [&] { SetFullPidList(f, uid, onOff(f, "CheckBox19")); });
    step("CheckBox20", kPidSubdeviceMode, {"CheckBox20"}, "SubDevice mode",
         [&] { SetSubdeviceMode(f, uid, onOff(f, "CheckBox20")); });
    step("CheckBox23", 0, {}, "", [&] { write16BitModes(f, uid); });
    step("CheckBox24", kPidDaliRepeat, {"CheckBox24"}, "DALI repeat mode",
         [&] { SetDaliRepeat(f, uid, onOff(f, "CheckBox24")); });
    step("Edit56", kPidDaliDecades, {"UpDown28"}, "DALI decades", [&] {
        if (!f.params.Special.DaliDecadesKnown) {
            f.log.addLine("   DALI decades left as the responder has them");
            return;
        }
        SetDaliDecades(f, uid, std::uint16_t(f.w<UpDown>("UpDown28")->position()));
    });
    // Only typed: the serial's own check says so.
    step("Edit70", 0, {}, "", [&] { writeSerial(f, uid); });
    step("Edit72", kPidPowerState, {"UpDown44"}, "Power state", [&] { SetPowerState(f, uid); });
    step("Edit73", kPidLanguage, {"UpDown45"}, "Language", [&] { writeLanguage(f, uid); });
    step("CheckBox26", kPidDisplayInvert, {"CheckBox26", "CheckBox27"}, "Display invert", [&] {
        const std::uint16_t value = specialBox(f, "CheckBox27")->isChecked()   ? kDisplayAuto
                                    : specialBox(f, "CheckBox26")->isChecked() ? kDisplayOn
                                                                               : kDisplayOff;
        SetDisplayInvert(f, uid, value);
    });
    step("CheckBox30", kPidPanInvert, {"CheckBox30"}, "PAN invert",
         [&] { SetPanInvert(f, uid, specialBox(f, "CheckBox30")->isChecked() ? 1 : 0); });
    step("CheckBox31", kPidTiltInvert, {"CheckBox31"}, "TILT invert",
         [&] { SetTiltInvert(f, uid, specialBox(f, "CheckBox31")->isChecked() ? 1 : 0); });
    step("CheckBox32", kPidPanTiltSwap, {"CheckBox32"}, "PAN/TILT swap",
         [&] { SetPanTiltSwap(f, uid, specialBox(f, "CheckBox32")->isChecked() ? 1 : 0); });
}

void ConnectSpecial(Form& f) {
    RegisterRecordedRead(kSpecialReadName, [](Form& form, Uid, std::uint32_t block) {
        form.w<UpDown>("UpDown26")->setPosition(int(block));
        Button32Click(form);
    });
    OnClick(f, "Button32", Button32Click);
    OnClick(f, "Button33", Button33Click);
    for (const char* name :
         {"CheckBox19", "CheckBox20", "CheckBox23", "CheckBox24", "CheckBox28", "CheckBox29", "CheckBox33"})
        OnClick(f, name, enableSet);
    OnUpDown(f, "UpDown26", [](Form& form) {
        specialEdit(form, "Edit105")->setText(QString::number(form.w<UpDown>("UpDown26")->position()));
    });
    OnUpDown(f, "UpDown28", [](Form& form) {
        specialEdit(form, "Edit56")->setText(QString::number(form.w<UpDown>("UpDown28")->position()));
        form.params.Special.DaliDecadesKnown = true;
        enableSet(form);
    });
    // Only the user's typing counts as an edit; a read that fills the field does not.
    QObject::connect(specialEdit(f, "Edit70"), &QLineEdit::textEdited, f.window, [&f] {
        f.params.Special.SerialEdited = true;
        enableSet(f);
    });
}

} // namespace lumivex
