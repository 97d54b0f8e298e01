// DMX start address, personality, identify, identify mode, factory defaults and resets.
#include "params/Addressing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/KeyValueList.h"
#include "params/DeviceInfo.h"
#include "params/ParamAccess.h"
#include "params/Status.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/NackLabels.h"
#include "window/Text.h"

namespace lumivex {
namespace {

constexpr int kFirstDmxAddress = 1;
constexpr int kLastDmxAddress = 512;
// Characters shown of a personality description (bytes 3 to 35 of the answer).
constexpr std::size_t kPersonalityTextLimit = 33;
constexpr std::uint8_t kResetWarm = 0x01;
constexpr std::uint8_t kResetCold = 0xFF;
constexpr std::uint8_t kIdentifyModeLoud = 255;

// Waits after the SETs before the read-back (the responder needs a moment to apply the change).
constexpr int kAddressValueWaitMs = 50;
constexpr int kAddressReadBackMs = 100;
constexpr int kPersonalityReadBackMs = 100;
constexpr int kFactoryDefaultsWaitMs = 200;
constexpr int kResetReadBackMs = 500;

constexpr ParamOp kSetAddress{kPidDmxStartAddress, false, "Setting DMX Address of Device "};
constexpr ParamOp kSetAddressValue{kPidDmxStartAddress, false, "Setting DMX Address Param of Device "};
constexpr ParamOp kSetPersonality{kPidDmxPersonality, true, "Setting personality of Device "};
constexpr ParamOp kPersonalityDescription{kPidDmxPersonalityDescription, false,
                                          "Getting personality label of Device "};
constexpr NumberRow kGetIdentify{
    {kPidIdentifyDevice, false, "Getting Identify Status of Device "}, NumberWidth::Bits8, "Edit6"};
constexpr ParamOp kToggleIdentify{kPidIdentifyDevice, false, "Identifying 0x"};
constexpr CheckRow kGetIdentifyMode{
    {kPidIdentifyMode, true, "Getting Identify Mode of Device "}, "CheckBox25", "LOUD IDENTIFY"};
constexpr ParamOp kSetIdentifyMode{kPidIdentifyMode, true, "Setting Identify Mode of Device "};
constexpr ParamOp kFactoryDefaults{kPidFactoryDefaults, false, "Set Mfr Defaults of Device "};
constexpr ParamOp kResetWarmOp{kPidResetDevice, false, "Setting Warm Reset of Device "};
constexpr ParamOp kResetColdOp{kPidResetDevice, true, "Setting Warm Reset of Device "};

void sendAddress(Form& f, Uid uid, int address) {
    const codec::Bytes data = codec::encode(codec::DmxStartAddress{std::uint16_t(address)});
    ParamExchange(f, uid, kSetCommand, kPidDmxStartAddress, data.data(), data.size());
}

// A start address whose footprint would run past the universe's last slot is still sent (the user
// asked for it), but one line and the field's colour say where it ends. The footprint is the one
// the responder's last DEVICE_INFO gave; a broadcast has none.
void warnBeyondUniverse(Form& f, Uid uid, const char* field, int address) {
    auto* edit = f.w<QLineEdit>(QString::fromLatin1(field));
    const DeviceRecord* record = ShownRecord(f, uid);
    const auto info = record ? record->value<codec::DeviceInfo>(kPidDeviceInfo) : std::nullopt;
    const int last = info ? address + int(info->footprint) - 1 : address;
    if (last <= kLastDmxAddress) {
        if (FieldColor(edit) == kColorYellow) SetFieldColor(edit, kColorWhite);
        return;
    }
    SetFieldColor(edit, kColorYellow);
    f.log.addLine("   start address " + std::to_string(address) + " with a footprint of " +
                  std::to_string(info->footprint) + " ends at slot " + std::to_string(last) +
                  ", beyond the universe's " + std::to_string(kLastDmxAddress) + ": sent as asked");
}

// The address write of both tabs: the field's text, its range message. With `guarded`, the
// field's text is sent only when it shows the responder's own address (a DEVICE_INFO of it was
// read) or the user typed it for this responder.
void setAddressFromField(Form& f, Uid uid, const char* field, const char* rangeMessage, bool guarded) {
    ParamBegin(f, uid, kSetAddress);
    if (guarded && !ValueForSet(f, uid, kPidDeviceInfo, {field}, "DMX address")) return;
    const QString text = f.w<QLineEdit>(QString::fromLatin1(field))->text().trimmed();
    auto address = parseInteger(toCp1252(text));
    if (!address) {
        const std::string typed = toCp1252(text);
        f.log.addLine(QStringLiteral("   DMX address \"") + fromCp1252(excerpt(typed)) +
                      QStringLiteral("\" is not a number from 1 to 512: nothing sent."));
        return;
    }
    if (*address < kFirstDmxAddress || *address > kLastDmxAddress) {
        f.dialogs.message(QString::fromLatin1(rangeMessage));
        return;
    }
    warnBeyondUniverse(f, uid, field, int(*address));
    sendAddress(f, uid, int(*address));
}

// The reads made after a SET, as the record keeps them: drawing the record runs them again (the
// SET itself is not repeated).
constexpr const char* kDeviceInfoReadName = "device-info";
constexpr const char* kResetReadName = "reset-read-back";
constexpr const char* kFactoryReadName = "factory-defaults-read-back";

// DEVICE_INFO read again after an address or personality SET.
void readDeviceInfoBack(Form& f, Uid uid) {
    ReadScope scope(f, uid, kDeviceInfoReadName);
    GetDeviceInfo(f, uid);
}

// What the factory defaults button reads after the SET.
void readFactoryDefaultsBack(Form& f, Uid uid) {
    ReadScope scope(f, uid, kFactoryReadName);
    GetDeviceInfo(f, uid);
    GetManufacturerLabel(f, uid);
    GetStatusMessages(f, uid);
    GetDeviceLabel(f, uid);
    GetDeviceModelDescription(f, uid);
}

// The personality SET of the Config tab: the chooser's position goes out only when it shows the
// responder's personality (a DEVICE_INFO of it was read) or the user moved it since.
void setPersonalityFromChooser(Form& f, Uid uid) {
    if (IsPidSupported(f, kPidDmxPersonality) &&
        !ValueForSet(f, uid, kPidDeviceInfo, {"UpDown1"}, "DMX personality"))
        return;
    SetDmxPersonality(f, uid, f.w<UpDown>("UpDown1")->position());
}

// The reset buttons: the supported list first (the cold reset's test uses the responder's own),
// the reset, and after a while DEVICE_INFO again.
void resetAndReadBack(Form& f, void (*reset)(Form&, Uid), const char* what) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, what)) return;
    ReadScope scope(f, uid, kResetReadName);
    GetSupportedParameters(f, uid);
    reset(f, uid);
    f.clock.wait(kResetReadBackMs);
    GetDeviceInfo(f, uid);
}

constexpr const char* kIdentifyButton = "Button10";

// Whether the selected responder identifies, as far as the program knows, else off.
std::uint8_t identifyStateOf(Form& f, Uid uid) {
    return KnownIdentifyState(f, uid).value_or(0);
}

void showIdentify(Form& f) {
    auto* indicator = f.w<Indicator>("Animate1");
    indicator->setVisible(true);
    indicator->setColor(f.params.IdentifyActive ? kColorRed : kColorWhite);
}

} // namespace

std::optional<std::uint8_t> KnownIdentifyState(const Form& f, Uid uid) {
    if (const DeviceRecord* record = ShownRecord(f, uid))
        if (const auto answer = record->value<codec::ByteValue>(kPidIdentifyDevice))
            return answer->value != 0 ? 1 : 0;
    const bool shown = f.view.shown && *f.view.shown == uid && SubDeviceFor(f, uid) == f.view.subDevice;
    if (shown && Entered(f, kIdentifyButton)) return f.params.IdentifyActive;
    return std::nullopt;
}

void SetDmxStartAddress(Form& f, Uid uid) {
    setAddressFromField(f, uid, "Edit3", "Please enter a DMX Address between 1 and 512", true);
}

void SetDmxStartAddressRelays(Form& f, Uid uid) {
    setAddressFromField(f, uid, "Edit53", "Please enter a DMX Address between 1 and 512!", false);
}

void SetDmxStartAddressValue(Form& f, Uid uid, int address) {
    ParamBegin(f, uid, kSetAddressValue);
    if (address < kFirstDmxAddress || address > kLastDmxAddress) return;
    sendAddress(f, uid, address);
    f.clock.wait(kAddressValueWaitMs);
}

void SetDmxPersonality(Form& f, Uid uid, int personality) {
    ParamAccess(f, uid, kSetCommand, kSetPersonality, {std::uint8_t(personality)});
}

void GetPersonalityDescription(Form& f, Uid uid) {
    auto* description = f.w<QLineEdit>("Edit17");
    description->clear();
    Uid selected = 0;
    if (!SelectedDevice(f, selected)) return;
    ParamReply r = ParamAccess(f, uid, kGetCommand, kPersonalityDescription,
                               {std::uint8_t(f.params.CurrentPersonality)});
    if (!r.ack()) return;
    // An answer without the text (shorter than 3 bytes) leaves the field empty, unlogged.
    const auto answer = codec::PersonalityDescription::parse(r.data);
    if (answer.decoded()) description->setText(ShownText(answer.value.description, kPersonalityTextLimit));
}

void GetIdentifyStatus(Form& f, Uid uid) {
    const auto on = ReadRow(f, uid, kGetIdentify);
    if (!on) return;
    f.params.IdentifyActive = *on != 0 ? 1 : 0;
    showIdentify(f);
}

void GetIdentifyMode(Form& f, Uid uid) {
    const auto mode = ReadRow(f, uid, kGetIdentifyMode);
    if (mode) f.params.IdentifyModeValue = *mode != 0 ? kIdentifyModeLoud : 0;
}

void SetIdentifyMode(Form& f, Uid uid, std::uint8_t mode) {
    if (!ParamBegin(f, uid, kSetIdentifyMode)) return;
    f.params.IdentifyModeValue = mode;
    ParamExchange(f, uid, kSetCommand, kPidIdentifyMode, &mode, 1);
}

void SetFactoryDefaults(Form& f, Uid uid) {
    ParamAccess(f, uid, kSetCommand, kFactoryDefaults);
    f.clock.wait(kFactoryDefaultsWaitMs);
}

void ResetDeviceWarm(Form& f, Uid uid) {
    ParamAccess(f, uid, kSetCommand, kResetWarmOp, {kResetWarm});
}
void ResetDeviceCold(Form& f, Uid uid) {
    ParamAccess(f, uid, kSetCommand, kResetColdOp, {kResetCold});
}

void Button4Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) {
        SetDmxStartAddress(f, kBroadcastUid);
        return;
    }
    ClearNackLabels(f);
    SetDmxStartAddress(f, uid);
    ShowConfigNack(f);
    f.clock.wait(kAddressReadBackMs);
    readDeviceInfoBack(f, uid);
}

void Button5Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) {
        setPersonalityFromChooser(f, kBroadcastUid);
        return;
    }
    setPersonalityFromChooser(f, uid);
    f.clock.wait(kPersonalityReadBackMs);
    readDeviceInfoBack(f, uid);
}

void UpDown1Click(Form& f) {
    const int position = f.w<UpDown>("UpDown1")->position();
    f.params.CurrentPersonality = std::uint16_t(position);
    f.w<QLineEdit>("Edit4")->setText(QString::number(position));
    Uid uid = 0;
    SelectedDevice(f, uid);
    GetPersonalityDescription(f, uid);
}

void Button10Click(Form& f) {
    Uid uid = 0;
    std::uint8_t on = 0;
    if (SelectedDevice(f, uid)) {
        // The toggle flips this responder's state, not the one of the responder pressed before.
        f.params.IdentifyActive = std::uint8_t(1 - identifyStateOf(f, uid));
        f.view.entered.insert(QString::fromLatin1(kIdentifyButton));
        on = f.params.IdentifyActive;
    } else {
        // Nothing selected: every responder stops identifying.
        uid = kBroadcastUid;
        f.params.IdentifyActive = 0;
    }
    ParamAccess(f, uid, kSetCommand, kToggleIdentify, {on});
    showIdentify(f);
}

void CheckBox25Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) return;
    // The box is shown only after a read of the mode; its state is what the user clicked.
    if (IsPidSupported(f, kPidIdentifyMode) &&
        !ValueForSet(f, uid, kPidIdentifyMode, {"CheckBox25"}, "Identify mode"))
        return;
    SetIdentifyMode(f, uid, f.w<QCheckBox>("CheckBox25")->isChecked() ? kIdentifyModeLoud : 0);
}

void Button15Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Factory Defaults SET")) return;
    SetFactoryDefaults(f, uid);
    f.clock.wait(kResetReadBackMs);
    readFactoryDefaultsBack(f, uid);
}

void ConnectAddressingReads(Form&) {
    RegisterRecordedRead(kDeviceInfoReadName, [](Form& f, Uid uid, std::uint32_t) { GetDeviceInfo(f, uid); });
    RegisterRecordedRead(kResetReadName, [](Form& f, Uid uid, std::uint32_t) {
        GetSupportedParameters(f, uid);
        GetDeviceInfo(f, uid);
    });
    RegisterRecordedRead(kFactoryReadName,
                         [](Form& f, Uid uid, std::uint32_t) { readFactoryDefaultsBack(f, uid); });
}

void Button16Click(Form& f) {
    resetAndReadBack(f, ResetDeviceWarm, "Warm Reset SET");
}
void Button17Click(Form& f) {
    resetAndReadBack(f, ResetDeviceCold, "Cold reset SET");
}

} // namespace lumivex
