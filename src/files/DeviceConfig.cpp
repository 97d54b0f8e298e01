// Device configuration files: the key table and the save, load and button handlers over it.
#include "files/DeviceConfig.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/KeyValueList.h"
#include "files/ConfigFileKeys.h"
#include "params/Addressing.h"
#include "params/DeviceInfo.h"
#include "params/DeviceView.h"
#include "params/Dimmer.h"
#include "params/Hold.h"
#include "params/ParamAccess.h"
#include "params/Relays.h"
#include "params/Special.h"
#include "rdm/codec/Dimmer.h"
#include "rdm/codec/Hold.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Relays.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Special.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/DescriptionStep.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/LongWork.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// ProgressBar2 during a save: 1 to 25 for the re-reads, 26 to 31 for the groups of keys.
constexpr int kProgressMax = 31;
constexpr int kKeep = -1;

// The save of every listed responder reads each one's address and personality itself.
constexpr ParamOp kGetDeviceInfo{kPidDeviceInfo, false, "Getting Device Info of Device "};
// Every save reads the model description of the responder it saves.
constexpr ParamOp kGetModelDescription{kPidDeviceModelDescription, true,
                                       "Getting Device Description of Device "};

// A device configuration is a few dozen short lines, about a kilobyte; a file a thousand times
// larger is not one.
constexpr std::size_t kConfigFileLimit = kDefaultFileLimit;

constexpr long long kByteMax = 255;
constexpr long long kWordMax = 65535;
constexpr int kFirstAddress = 1, kLastAddress = 512;
// A file without RESOLUTION_BITS holds its levels at full scale.
constexpr long long kFullScaleBits = 16;

// Manufacturer switches are saved as 255 (on) or 0 (off), the E1.20 display options as 1 or 0.
constexpr long long kOn = 255;

// The load applies the keys group by group, each followed by its re-reads.
enum class Group { None, Address, Dimmer, Mode, Display };

// Where the save takes the start address and personality from: the Config tab (nothing here), or,
// in a save of every listed responder, the responder's own DEVICE_INFO (nothing when it did not
// answer, so no other responder's values are written in its place).
struct AddressSource {
    bool own = false;
    std::optional<codec::DeviceInfo> info;
    // DEVICE_MODEL_DESCRIPTION of the responder saved; nothing when it gave none.
    std::optional<std::string> model;
};

using Reader = std::optional<std::string> (*)(Form&, Uid, const AddressSource&);
using Applier = void (*)(Form&, Uid, long long);

// One key of the file. The save writes it when its condition holds (`pids` empty: always; else
// when any of them is supported); `read` gives the value (nothing: the key is left out). The load
// applies it with `apply` (none: not read back) when the condition holds and the file holds a
// whole number from `lowest` to `highest`. `fallback` is the value of a key the load consults
// without applying it, when the file lacks the key.
struct ConfigRow {
    const char* key;
    std::array<std::uint16_t, 3> pids;
    Reader read;
    Group group;
    Applier apply;
    long long lowest, highest;
    std::optional<long long> fallback;
    int progressAfter;
};

std::string number(long long value) {
    return std::to_string(value);
}

// A control's text as file bytes: one line, whatever the responder put into it.
std::string oneLine(const QString& text) {
    std::string bytes = toCp1252(text);
    std::replace(bytes.begin(), bytes.end(), '\r', ' ');
    std::replace(bytes.begin(), bytes.end(), '\n', ' ');
    return bytes;
}

std::string editText(Form& f, const char* edit) {
    return oneLine(f.w<QLineEdit>(QString::fromLatin1(edit))->text());
}

std::optional<std::string> checkBoxValue(Form& f, const char* box, long long on) {
    return number(f.w<QCheckBox>(QString::fromLatin1(box))->isChecked() ? on : 0);
}

// The DMX address field: a whole number from 1 to 512 is written; another whole number is
// refused with a message; any other text writes nothing.
std::optional<std::string> readStartAddress(Form& f, Uid, const AddressSource& source) {
    if (source.own) {
        if (!source.info || source.info->startAddress < kFirstAddress ||
            source.info->startAddress > kLastAddress)
            return std::nullopt;
        return number(source.info->startAddress);
    }
    const auto address = parseInteger(editText(f, "Edit3"));
    if (!address) return std::nullopt;
    if (*address < kFirstAddress || *address > kLastAddress) {
        f.dialogs.message(
            QStringLiteral("No valid address entered. \n Please enter a DMX Address between 1 and 512"));
        return std::nullopt;
    }
    return number(*address);
}

bool anySupported(const Form& f, std::initializer_list<std::uint16_t> pids) {
    return std::any_of(pids.begin(), pids.end(), [&f](std::uint16_t pid) { return IsPidSupported(f, pid); });
}

// The relays the file speaks of: none when the responder has no relay parameters, so a count
// left from another responder is not saved with this one.
std::optional<std::string> readRelayCount(Form& f, Uid, const AddressSource&) {
    if (!anySupported(f,
                      {codec::kPidTriggerPolarity, codec::kPidInternalPatching, codec::kPidMonostableTime}))
        return number(0);
    return number(f.params.Relays.RelayCount);
}

// The responder's own model description, read by this save: the Config tab's name field may show
// another responder's (a save of every listed one, or a save without a read first).
std::optional<std::string> readDeviceType(Form& f, Uid, const AddressSource& source) {
    if (!source.model) {
        f.log.addLine("   DEVICETYPE left out: the responder gave no model description");
        return std::nullopt;
    }
    return *source.model;
}

std::optional<std::string> readPersonality(Form& f, Uid, const AddressSource& source) {
    if (!source.own) {
        if (f.params.CurrentPersonality == 0) return std::nullopt;
        return number(f.params.CurrentPersonality);
    }
    if (!source.info || source.info->personality == 0) return std::nullopt;
    return number(source.info->personality);
}

// One of the two 16-bit modes as the responder answered it: the one check box on the Special tab
// shows whichever mode was read last. 255 when the mode is on, else 0.
std::optional<std::string> sixteenBitValue(Form& f, Uid uid, std::uint16_t pid) {
    const DeviceRecord* record = ShownRecord(f, uid);
    const auto mode = record ? record->value<codec::ByteValue>(pid) : std::nullopt;
    if (!mode) return checkBoxValue(f, "CheckBox23", kOn); // not read: left out by ownValue
    return number(mode->value == kOn ? kOn : 0);
}

DimmerSettings& dimmer(Form& f) {
    return f.params.Dimmer;
}

const ConfigRow kRows[] = {
    {"DEVICE_UID",
     {},
     [](Form&, Uid uid, const AddressSource&) -> std::optional<std::string> { return uidText(uid); },
     Group::None,
     nullptr,
     0,
     0,
     {},
     kKeep},
    {"MANUFACTURER",
     {},
     [](Form& f, Uid uid, const AddressSource&) -> std::optional<std::string> {
         GetManufacturerLabel(f, uid);
         return editText(f, "Edit1");
     },
     Group::None,
     nullptr,
     0,
     0,
     {},
     kKeep},
    {"DEVICETYPE", {}, readDeviceType, Group::None, nullptr, 0, 0, {}, kKeep},
    {"FIRMWARE",
     {},
     [](Form& f, Uid uid, const AddressSource&) -> std::optional<std::string> {
         GetSoftwareVersionLabel(f, uid);
         return editText(f, "Edit9");
     },
     Group::None,
     nullptr,
     0,
     0,
     {},
     kKeep},
    {"DEVICELABEL",
     {},
     [](Form& f, Uid uid, const AddressSource&) -> std::optional<std::string> {
         GetDeviceLabel(f, uid);
         return editText(f, "Edit20");
     },
     Group::None,
     nullptr,
     0,
     0,
     {},
     kKeep},
    {"STARTADR",
     {},
     readStartAddress,
     Group::Address,
     [](Form& f, Uid uid, long long v) { SetDmxStartAddressValue(f, uid, int(v)); },
     kFirstAddress,
     kLastAddress,
     {},
     kKeep},
    {"PERSONALITY",
     {},
     readPersonality,
     Group::Address,
     [](Form& f, Uid uid, long long v) { SetDmxPersonality(f, uid, int(v)); },
     1,
     kByteMax,
     {},
     kKeep},
    // The levels' range depends on RESOLUTION_BITS; applyLevel checks it.
    {"MINLEVEL",
     {kPidMinimumLevel},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(dimmer(f).minLevel);
     },
     Group::Dimmer,
     nullptr,
     0,
     kWordMax,
     {},
     kKeep},
    {"MAXLEVEL",
     {kPidMaximumLevel},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(dimmer(f).maxLevel);
     },
     Group::Dimmer,
     nullptr,
     0,
     kWordMax,
     {},
     kKeep},
    {"MINMAXMODE",
     {codec::kPidMinMaxMode},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(std::uint8_t(dimmer(f).minMaxMode));
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) { SetMinMaxMode(f, uid, int(v)); },
     0,
     kByteMax,
     {},
     26},
    // The scale of MINLEVEL and MAXLEVEL. Written with either level too, so that the levels of a
    // responder without DIMMER_INFO keep their scale.
    {"RESOLUTION_BITS",
     {kPidDimmerInfo, kPidMinimumLevel, kPidMaximumLevel},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(dimmer(f).resolutionBits);
     },
     Group::Dimmer,
     [](Form& f, Uid, long long v) { dimmer(f).resolutionBits = std::uint16_t(v); },
     1,
     16,
     kFullScaleBits,
     kKeep},
    {"OUTRESPONSE",
     {kPidOutputResponseTime},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(dimmer(f).responseTimeSetting);
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) { SetOutputResponseTime(f, uid, int(v)); },
     1,
     kByteMax,
     {},
     kKeep},
    {"OUTPUTCURVE",
     {kPidCurve},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(dimmer(f).curveSetting);
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) { SetCurve(f, uid, int(v)); },
     1,
     kByteMax,
     {},
     kKeep},
    {"FREQUENCY",
     {kPidModulationFrequency},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(dimmer(f).frequencySetting);
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) { SetModulationFrequency(f, uid, int(v)); },
     1,
     kByteMax,
     {},
     kKeep},
    {"IDENTMODE",
     {kPidIdentifyMode},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(f.params.IdentifyModeValue);
     },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetIdentifyMode(f, uid, std::uint8_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"IDENTIFY",
     {kPidIdentifyDevice},
     // The saved responder's own state; left out (see ownValue) where the program does not know it.
     [](Form& f, Uid uid, const AddressSource&) -> std::optional<std::string> {
         return number(KnownIdentifyState(f, uid).value_or(0));
     },
     Group::None,
     nullptr,
     0,
     0,
     {},
     kKeep},
    {"HOLD_MODE",
     {codec::kPidDmxHoldMode, codec::kPidDmxIn1HoldMode},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(f.params.Hold.HoldModeChoice);
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) {
         SetDmxHoldMode(f, uid, std::uint16_t(v));
         SetDmxIn1HoldMode(f, uid, std::uint16_t(v));
     },
     0,
     kByteMax,
     {},
     kKeep},
    {"HOLD2_MODE",
     {codec::kPidMasterHoldMode, codec::kPidDmxIn2HoldMode},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(f.params.Hold.MasterHoldModeChoice);
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) {
         SetMasterHoldMode(f, uid, std::uint16_t(v));
         SetDmxIn2HoldMode(f, uid, std::uint16_t(v));
     },
     0,
     kByteMax,
     {},
     kKeep},
    {"HOLD_LEVEL",
     {codec::kPidHoldLevel},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(f.params.Hold.HoldLevel);
     },
     Group::Dimmer,
     [](Form& f, Uid uid, long long v) { SetHoldLevel(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     27},
    {"FAST_MODE",
     {codec::kPidFastMode},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox17", kOn); },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetFastMode(f, uid, std::uint8_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"EXCLUSIVE_MODE",
     {codec::kPidExclusiveMode},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox18", kOn); },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetExclusiveMode(f, uid, std::uint8_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"FULL_LIST",
     {codec::kPidFullPidList},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox19", kOn); },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetFullPidList(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"SUBDEVICE_ENABLED",
     {codec::kPidSubdeviceMode},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox20", kOn); },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetSubdeviceMode(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"DALI_DECADES",
     {codec::kPidDaliDecades},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(f.params.Special.DaliDecadesValue);
     },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetDaliDecades(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"DALI_REPEAT",
     {codec::kPidDaliRepeat},
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         return number(f.params.Special.DaliRepeatValue);
     },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { SetDaliRepeat(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"DISPLAY_INVERT",
     {kPidDisplayInvert},
     // As the Special tab's SET writes it: "Display AUTO" ticked is 2, so auto survives a round trip.
     [](Form& f, Uid, const AddressSource&) -> std::optional<std::string> {
         if (f.w<QCheckBox>(QStringLiteral("CheckBox27"))->isChecked()) return number(2);
         return checkBoxValue(f, "CheckBox26", 1);
     },
     Group::Display,
     [](Form& f, Uid uid, long long v) { SetDisplayInvert(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"PAN_INVERT",
     {kPidPanInvert},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox30", 1); },
     Group::Display,
     [](Form& f, Uid uid, long long v) { SetPanInvert(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"TILT_INVERT",
     {kPidTiltInvert},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox31", 1); },
     Group::Display,
     [](Form& f, Uid uid, long long v) { SetTiltInvert(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"PAN_TILT_SWAP",
     {kPidPanTiltSwap},
     [](Form& f, Uid, const AddressSource&) { return checkBoxValue(f, "CheckBox32", 1); },
     Group::Display,
     [](Form& f, Uid uid, long long v) { SetPanTiltSwap(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"16BIT_MODE",
     {codec::kPid16BitMode},
     [](Form& f, Uid uid, const AddressSource&) { return sixteenBitValue(f, uid, codec::kPid16BitMode); },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { Set16BitMode(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     kKeep},
    {"16BIT_RECEIVEMODE",
     {codec::kPid16BitReceiveMode},
     [](Form& f, Uid uid, const AddressSource&) {
         return sixteenBitValue(f, uid, codec::kPid16BitReceiveMode);
     },
     Group::Mode,
     [](Form& f, Uid uid, long long v) { Set16BitReceiveMode(f, uid, std::uint16_t(v)); },
     0,
     kByteMax,
     {},
     28},
    // The number of relays whose keys follow; the load applies as many as it says (at most six).
    {"MPCOUNT", {}, readRelayCount, Group::None, nullptr, 0, kByteMax, 0, kKeep},
};

// The per-relay keys: prefix + two-digit relay number. The save writes them for relays 1 to
// RelayCount (at most six) kind by kind; the load sends the three kinds relay by relay.
struct RelayRow {
    const char* prefix;
    std::uint16_t pid;
    std::uint8_t (*read)(Form&, int relay);
    void (*apply)(Form&, Uid, int relay, std::uint8_t);
    // Run once more by the save just before the keys of this kind (none: nothing).
    void (*reread)(Form&, Uid);
    int progressAfter;
};

// The trigger-slot choosers of relays 1 to 6.
constexpr const char* kSlotChoosers[kMaxRelays] = {"UpDown9",  "UpDown11", "UpDown13",
                                                   "UpDown15", "UpDown17", "UpDown19"};

const RelayRow kRelayRows[] = {
    {"TRIGGERPOLARITY_", codec::kPidTriggerPolarity,
     [](Form& f, int relay) { return f.params.Relays.RelayPolarityBytes[std::size_t(relay - 1)]; },
     SetTriggerPolarity, nullptr, 29},
    {"PATCH_", codec::kPidInternalPatching,
     [](Form& f, int relay) {
         return std::uint8_t(f.w<UpDown>(QString::fromLatin1(kSlotChoosers[relay - 1]))->position());
     },
     SetInternalPatching, GetInternalPatching, 30},
    {"MONOTIME_", codec::kPidMonostableTime,
     [](Form& f, int relay) { return f.params.Relays.RelayMonostableCodes[std::size_t(relay - 1)]; },
     SetMonostableTime, GetMonostableTime, 31},
};

std::string relayKey(const RelayRow& row, int relay) {
    return ConfigRelayKey(row.prefix, relay);
}

// Both hold modes: the master hold mode too, so that no value read from another responder is
// saved with this one.
void readHoldModes(Form& f, Uid uid) {
    GetDmxHoldMode(f, uid);
    GetMasterHoldMode(f, uid);
}

// The save's re-reads, in order; the bar shows 1 to 25 as they are done.
constexpr void (*kSaveReads[])(Form&, Uid) = {
    GetDimmerInfo,     GetMinimumLevel,        GetMaximumLevel,    GetOutputResponseTime,
    GetCurve,          GetModulationFrequency, GetMinMaxMode,      readHoldModes,
    GetHoldLevel,      GetIdentifyMode,        GetFastMode,        GetExclusiveMode,
    GetFullPidList,    GetSubdeviceMode,       GetDaliDecades,     GetDaliRepeat,
    Get16BitMode,      Get16BitReceiveMode,    GetDisplayInvert,   GetPanInvert,
    GetTiltInvert,     GetPanTiltSwap,         GetTriggerPolarity, GetInternalPatching,
    GetMonostableTime,
};

// The load's re-reads after each group.
struct GroupReads {
    Group group;
    std::vector<void (*)(Form&, Uid)> reads;
};
const GroupReads kLoadGroups[] = {
    {Group::Address, {GetDeviceInfo}},
    {Group::Dimmer,
     {GetDimmerInfo, GetMinimumLevel, GetMaximumLevel, GetOutputResponseTime, GetCurve,
      GetModulationFrequency, GetMinMaxMode, GetDmxHoldMode, GetMasterHoldMode, GetHoldLevel}},
    {Group::Mode,
     {GetIdentifyMode, GetFastMode, GetExclusiveMode, GetFullPidList, GetSubdeviceMode, GetDaliDecades,
      GetDaliRepeat, Get16BitMode, Get16BitReceiveMode}},
    {Group::Display, {GetDisplayInvert, GetPanInvert, GetTiltInvert, GetPanTiltSwap}},
};

bool conditionHolds(const Form& f, const ConfigRow& row) {
    if (std::all_of(row.pids.begin(), row.pids.end(), [](std::uint16_t pid) { return pid == 0; }))
        return true;
    return std::any_of(row.pids.begin(), row.pids.end(),
                       [&f](std::uint16_t pid) { return pid != 0 && IsPidSupported(f, pid); });
}

const ConfigRow& rowOf(std::string_view key) {
    for (const ConfigRow& row : kRows) {
        if (sameKey(row.key, key)) return row;
    }
    std::abort(); // a key of this file's own table
}

void setProgress(Form& f, int position) {
    f.w<QProgressBar>("ProgressBar2")->setValue(position);
}

void startProgress(Form& f) {
    auto* bar = f.w<QProgressBar>("ProgressBar2");
    bar->setMaximum(kProgressMax);
    bar->setValue(0);
}

Indicator* indicator(Form& f, const char* name) {
    return f.w<Indicator>(QString::fromLatin1(name));
}

QString uidQText(Uid uid) {
    return QString::fromStdString(uidText(uid));
}

bool isListed(const Form& f, Uid uid) {
    for (int i = 0; i < f.devices.DeviceCount; ++i) {
        if (f.devices.DeviceList[std::size_t(i)] == uid) return true;
    }
    return false;
}

// Reads the file's value of `key` for the load: nothing for a missing key (noted in `missing`)
// and for a value that is not a whole number in range (logged).
class FileValues {
  public:
    // `sent` collects the keys whose value went out (with `suffix`, a sub-device's ".3").
    FileValues(Form& f, const KeyValueList& list, std::vector<std::string>& sent, std::string suffix = {})
        : f_(f), list_(list), sent_(sent), suffix_(std::move(suffix)) {}

    // Runs `apply` (the SET of `key`'s value) and notes the key when a request went out.
    template <class Apply>
    void send(const std::string& key, Apply apply) {
        const std::uint64_t before = f_.rdm.counters.transactions;
        apply();
        if (f_.rdm.counters.transactions != before) sent_.push_back(key + suffix_);
    }

    std::optional<long long> get(const std::string& key, long long lowest, long long highest) {
        const auto text = list_.value(key);
        if (!text) {
            missing_.push_back(key);
            return std::nullopt;
        }
        const auto value = ConfigNumber(*text, lowest, highest);
        if (!value) {
            f_.log.addLine("   " + key + "=" + excerpt(*text) + " is not a whole number from " +
                           std::to_string(lowest) + " to " + std::to_string(highest) + ": not sent");
            return std::nullopt;
        }
        return value;
    }
    const std::vector<std::string>& missing() const { return missing_; }

  private:
    Form& f_;
    const KeyValueList& list_;
    std::vector<std::string>& sent_;
    std::string suffix_;
    std::vector<std::string> missing_;
};

// MINLEVEL and MAXLEVEL: levels at the file's resolution, sent as 16-bit levels with the low
// bits 0 (as the level a responder of that resolution reports).
void applyLevels(Form& f, Uid uid, const KeyValueList& list, FileValues& values) {
    const ConfigRow& bitsRow = rowOf("RESOLUTION_BITS");
    const long long bits =
        ConfigLevelBits(list.value(bitsRow.key), *bitsRow.fallback, bitsRow.lowest, bitsRow.highest);
    struct Level {
        const char* key;
        void (*set)(Form&, Uid, std::uint16_t);
    };
    for (const Level& level : {Level{"MINLEVEL", SetMinimumLevel}, Level{"MAXLEVEL", SetMaximumLevel}}) {
        if (StopAsked(f)) return;
        const ConfigRow& row = rowOf(level.key);
        if (!conditionHolds(f, row)) continue;
        if (bits == 0) {
            if (list.value(level.key)) {
                f.log.addLine(std::string("   ") + level.key +
                              " not sent: RESOLUTION_BITS is not a number from 1 to 16");
            }
            continue;
        }
        const auto value = values.get(level.key, 0, (1LL << bits) - 1);
        if (!value) continue;
        // MINIMUM_LEVEL carries the on-below-minimum byte, which the file does not hold: it is
        // sent back as this responder has it, not as another one was last read.
        if (level.set == SetMinimumLevel) GetMinimumLevel(f, uid);
        values.send(level.key,
                    [&] { level.set(f, uid, LevelToWire(std::uint16_t(*value), std::uint16_t(bits))); });
    }
}

// The table's rows of one group, for the load.
void applyGroup(Form& f, Uid uid, Group group, const KeyValueList& list, FileValues& values) {
    for (const ConfigRow& row : kRows) {
        if (row.group != group) continue;
        if (StopAsked(f)) return;
        if (sameKey(row.key, "MINLEVEL")) {
            applyLevels(f, uid, list, values);
            continue;
        }
        if (!row.apply || sameKey(row.key, "MAXLEVEL") || !conditionHolds(f, row)) continue;
        // RESOLUTION_BITS is only held: its absence changes nothing on the responder.
        if (row.fallback && !list.value(row.key)) continue;
        if (const auto value = values.get(row.key, row.lowest, row.highest))
            values.send(row.key, [&] { row.apply(f, uid, *value); });
    }
}

void applyRelays(Form& f, Uid uid, FileValues& values) {
    const ConfigRow& countRow = rowOf("MPCOUNT");
    const bool relaysSupported =
        std::any_of(std::begin(kRelayRows), std::end(kRelayRows),
                    [&f](const RelayRow& row) { return IsPidSupported(f, row.pid); });
    // A responder without relay parameters has none, whatever the file says.
    const auto count =
        relaysSupported ? values.get(countRow.key, countRow.lowest, countRow.highest) : countRow.fallback;
    if (!count) return;
    f.params.Relays.RelayCount = std::uint16_t(*count);
    for (int relay = 1; relay <= std::min<long long>(*count, kMaxRelays); ++relay) {
        for (const RelayRow& row : kRelayRows) {
            if (!IsPidSupported(f, row.pid)) continue;
            if (StopAsked(f)) return;
            if (const auto value = values.get(relayKey(row, relay), 0, kByteMax))
                values.send(relayKey(row, relay), [&] { row.apply(f, uid, relay, std::uint8_t(*value)); });
        }
    }
}

bool isKnownRootKey(std::string_view key) {
    for (const ConfigRow& row : kRows) {
        if (sameKey(row.key, key)) return true;
    }
    for (const RelayRow& row : kRelayRows) {
        for (int relay = 1; relay <= kMaxRelays; ++relay) {
            if (sameKey(relayKey(row, relay), key)) return true;
        }
    }
    return false;
}

// The window's supported-parameter list (and the adv. function list described from it) before a
// run over every listed responder, put back when the run is over.
class KeepShownDevice {
  public:
    explicit KeepShownDevice(Form& f) : f_(f), pids_(f.params.SupportedPidList) {}
    ~KeepShownDevice() {
        if (f_.params.SupportedPidList == pids_) return;
        f_.params.SupportedPidList = pids_;
        Uid owner = f_.params.LastReadDevice;
        SelectedDevice(f_, owner);
        if (DescriptionStep* step = FindDescriptionStep(f_)) step->describeSupported(f_, owner);
    }
    KeepShownDevice(const KeepShownDevice&) = delete;
    KeepShownDevice& operator=(const KeepShownDevice&) = delete;

  private:
    Form& f_;
    std::array<std::uint16_t, kSupportedPidListSize> pids_;
};

// Ends a save or load that went through the pages for other responders than the selected one
// (every listed one, or with nothing selected the one read last): the pages show the selected
// responder again, drawn from its record, so that a SET pressed next sends only its values. What
// the operation shows of itself (the device it ended with, the indicators, the progress, the load
// button) stays as the operation left it.
class RedrawWhenDone {
  public:
    explicit RedrawWhenDone(Form& f) : f_(f) {}
    ~RedrawWhenDone() {
        if (f_.devices.DeviceCount == 0) return; // nothing was read: the pages are as they were
        auto* device = f_.w<QLabel>("Label80");
        auto* uidField = f_.w<QLineEdit>("Edit67");
        auto* bar = f_.w<QProgressBar>("ProgressBar2");
        auto* load = f_.w<QPushButton>("Button47");
        Indicator* indicators[] = {indicator(f_, "Animate2"), indicator(f_, "Animate3")};
        const QString deviceText = device->text(), uidText = uidField->text();
        const int maximum = bar->maximum(), value = bar->value();
        const bool loadShown = !load->isHidden(), loadOn = load->isEnabled();
        QColor colours[2];
        bool shown[2];
        for (int i = 0; i < 2; ++i)
            colours[i] = indicators[i]->color(), shown[i] = !indicators[i]->isHidden();
        DrawSelectedRecord(f_);
        device->setText(deviceText);
        uidField->setText(uidText);
        bar->setMaximum(maximum);
        bar->setValue(value);
        load->setVisible(loadShown);
        load->setEnabled(loadOn);
        for (int i = 0; i < 2; ++i)
            indicators[i]->setColor(colours[i]), indicators[i]->setVisible(shown[i]);
    }
    RedrawWhenDone(const RedrawWhenDone&) = delete;
    RedrawWhenDone& operator=(const RedrawWhenDone&) = delete;

  private:
    Form& f_;
};

int upDownPosition(Form& f) {
    return f.w<UpDown>("UpDown46")->position();
}

void showDevice(Form& f, Uid uid) {
    f.w<QLabel>("Label80")->setText(QStringLiteral("DEVICE: ") + uidQText(uid));
}

} // namespace

std::string DeviceConfigFileName(Uid uid) {
    return uidText(uid) + ".cfg";
}

namespace {

// The parameter a key's value was read with, where the save reads it and a failed read would
// leave another responder's value in the control the key is taken from; 0: none of that kind.
std::uint16_t readPidOf(const ConfigRow& row) {
    if (sameKey(row.key, "DEVICELABEL")) return kPidDeviceLabel;
    return 0;
}

// Whether the latest answer of `pid` in `record` decodes with the codec its GET reads it with: an
// answer too short leaves the window's value as another responder's read put it there.
bool answerDecodes(const DeviceRecord& record, std::uint16_t pid) {
    switch (pid) {
    case kPidDimmerInfo:
        return record.value<codec::DimmerInfo>(pid).has_value();
    case kPidMinimumLevel:
        return record.value<codec::MinimumLevel>(pid).has_value();
    case kPidMaximumLevel:
        return record.value<codec::Word>(pid).has_value();
    case kPidCurve:
    case kPidOutputResponseTime:
    case kPidModulationFrequency:
        return record.value<codec::CurrentOfCount>(pid).has_value();
    case codec::kPidTriggerPolarity:
    case codec::kPidInternalPatching:
    case codec::kPidMonostableTime:
        return record.value<codec::RelayTable>(pid).has_value();
    case kPidDeviceLabel:
        return record.value<codec::Text>(pid).has_value();
    default: // the one-byte settings: modes, switches, hold level, display options
        return record.value<codec::ByteValue>(pid).has_value();
    }
}

// True when the record of `uid` holds an acknowledged answer of `pid` that came in this save and
// decodes.
bool readInSave(const Form& f, Uid uid, std::uint16_t pid, std::uint64_t since) {
    const DeviceRecord* record = ShownRecord(f, uid);
    const RecordedExchange* x = record ? record->latest(pid) : nullptr;
    return x && x->tickMs >= since && answerDecodes(*record, pid);
}

// Whether the key's value is the saved responder's own: the save read it from that responder.
// Keys of no parameter (the UID, the model, the address source) are always its own; IDENTIFY
// (not read by the save) is when the program knows that responder's state.
bool ownValue(const Form& f, Uid uid, const ConfigRow& row, std::uint64_t since) {
    if (sameKey(row.key, "IDENTIFY")) return KnownIdentifyState(f, uid).has_value();
    if (const std::uint16_t pid = readPidOf(row)) return readInSave(f, uid, pid, since);
    if (std::all_of(row.pids.begin(), row.pids.end(), [](std::uint16_t pid) { return pid == 0; }))
        return true;
    return std::any_of(row.pids.begin(), row.pids.end(), [&](std::uint16_t pid) {
        return pid != 0 && IsPidSupported(f, pid) && readInSave(f, uid, pid, since);
    });
}

// Reads what the file holds of `uid` (of the sub-device a SubDeviceScope names) and puts it into
// `list`, each key followed by `suffix`; the keys the responder did not answer go to `notRead`.
// `ownAddress`: the start address and personality come from the responder's own DEVICE_INFO
// instead of the Config tab. Gives the DEVICE_INFO read, if any.
std::optional<codec::DeviceInfo> collectKeys(Form& f, Uid uid, bool ownAddress, const std::string& suffix,
                                             KeyValueList& list, std::vector<std::string>& notRead) {
    // What this save reads is the responder's own; a value a read of it did not bring (no
    // answer, a NACK) is left out rather than taken from the window, which may show another
    // responder's.
    const std::uint64_t since = f.clock.tickMs();

    GetSupportedParameters(f, uid);
    AddressSource source;
    source.own = ownAddress;
    if (ownAddress)
        source.info = Decode<codec::DeviceInfo>(f, ParamAccess(f, uid, kGetCommand, kGetDeviceInfo));
    if (const auto model = Decode<codec::Text>(f, ParamAccess(f, uid, kGetCommand, kGetModelDescription))) {
        std::string text = model->text; // at most a label's 32 bytes
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        source.model = std::move(text);
    }
    int step = 0;
    for (auto read : kSaveReads) {
        if (StopAsked(f)) break; // the file is not written
        read(f, uid);
        setProgress(f, ++step);
    }

    const bool relaysRead =
        std::any_of(std::begin(kRelayRows), std::end(kRelayRows), [&](const RelayRow& row) {
            return IsPidSupported(f, row.pid) && readInSave(f, uid, row.pid, since);
        });
    for (const ConfigRow& row : kRows) {
        if (conditionHolds(f, row)) {
            auto value = row.read(f, uid, source);
            const bool own =
                sameKey(row.key, "MPCOUNT") ? relaysRead || value == number(0) : ownValue(f, uid, row, since);
            if (value && own)
                list.set(row.key + suffix, *value);
            else if (value)
                notRead.push_back(row.key + suffix);
        }
        if (row.progressAfter != kKeep) setProgress(f, row.progressAfter);
    }
    const int relays = relaysRead ? std::min<int>(f.params.Relays.RelayCount, kMaxRelays) : 0;
    for (const RelayRow& row : kRelayRows) {
        if (IsPidSupported(f, row.pid)) {
            if (row.reread) row.reread(f, uid);
            if (readInSave(f, uid, row.pid, since)) {
                for (int relay = 1; relay <= relays; ++relay)
                    list.set(relayKey(row, relay) + suffix, number(row.read(f, relay)));
            } else if (relays > 0) {
                notRead.push_back(std::string(row.prefix) + ".." + suffix);
            }
        }
        setProgress(f, row.progressAfter);
    }
    return source.info;
}

// The sub-devices the root device of `uid` reported in its latest DEVICE_INFO (0 when it has none
// or was not asked).
std::uint16_t subDeviceCountOf(const Form& f, Uid uid) {
    const DeviceRecord* root = f.records.find(uid);
    const auto info = root ? root->value<codec::DeviceInfo>(kPidDeviceInfo) : std::nullopt;
    return info ? std::min(info->subDeviceCount, kMaxSubDevice) : std::uint16_t(0);
}

// The save; `ownAddress`: the start address and personality come from the responder's own
// DEVICE_INFO instead of the Config tab. A responder with sub-devices adds each sub-device's keys
// with its number behind a dot ("STARTADR.3"), read from that sub-device. False when the user
// stopped it: the file is not written (an old one stays as it was) and nothing is logged of it.
bool saveDevice(Form& f, Uid uid, bool ownAddress) {
    const std::string name = DeviceConfigFileName(uid);
    indicator(f, "Animate2")->setColor(kColorWhite);
    startProgress(f);
    if (!isListed(f, uid)) {
        f.log.addLine(">>> ERROR: device " + uidText(uid) + " is not in the device list, " + name +
                      " not written");
        indicator(f, "Animate2")->setColor(kColorRed);
        return true;
    }
    f.log.addLine("--- Collecting data for file  " + name);

    KeyValueList list;
    std::vector<std::string> notRead;
    {
        SubDeviceScope root(f, kRootDevice);
        collectKeys(f, uid, ownAddress, "", list, notRead);
    }
    const std::uint16_t subDevices = subDeviceCountOf(f, uid);
    for (std::uint16_t sub = 1; sub <= subDevices && !StopAsked(f); ++sub) {
        SubDeviceScope scope(f, sub);
        f.log.addLine("--- sub-device " + std::to_string(sub));
        collectKeys(f, uid, true, "." + std::to_string(sub), list, notRead);
    }
    // The reads went through the pages: they show again what belongs to the device they show.
    if (subDevices > 0 || (f.view.shown == uid && f.view.subDevice != kRootDevice)) DrawSelectedRecord(f);
    if (StopAsked(f)) {
        indicator(f, "Animate2")->setColor(kColorYellow);
        return false;
    }
    if (!notRead.empty()) {
        std::string keys;
        for (const std::string& key : notRead)
            keys += (keys.empty() ? "" : ", ") + key;
        f.log.addLine("   not read from " + uidText(uid) + ", left out: " + keys);
    }

    if (!list.save(f.file(name))) {
        f.log.addLine(">>> ERROR: File " + name + " could not be written, the old file is unchanged");
        indicator(f, "Animate2")->setColor(kColorRed);
        return true;
    }
    f.log.addLine("--- Writing data to file " + name + " completed");
    indicator(f, "Animate2")->setColor(kColorLime);
    // The file exists now: the load button is offered as after a read-all of a responder with one.
    Reveal(f.w<QPushButton>("Button47"));
    Indicator* load = indicator(f, "Animate3");
    load->setVisible(true);
    load->setColor(kColorWhite);
    return true;
}

// "2 of 5 files", "1 of 1 file".
std::string filesText(int done, int count) {
    return std::to_string(done) + " of " + std::to_string(count) + (count == 1 ? " file" : " files");
}

} // namespace

void SaveDeviceConfig(Form& f, Uid uid) {
    LongWork work(f);
    if (!saveDevice(f, uid, false))
        work.sayStopped(DeviceConfigFileName(uid) + " not written, the old file is unchanged");
}

namespace {

// Sends the keys of `list` to `uid` (the sub-device a SubDeviceScope names) group by group, each
// followed by its re-reads; `whose` ends the line naming the keys the file lacks. The keys sent go
// to `sent`, with `suffix`. A stop of the user's ends it before the next exchange.
void applyFile(Form& f, Uid uid, const KeyValueList& list, const std::string& whose,
               std::vector<std::string>& sent, const std::string& suffix = {}) {
    if (StopAsked(f)) return;
    GetSupportedParameters(f, uid);
    FileValues values(f, list, sent, suffix);
    for (const GroupReads& group : kLoadGroups) {
        applyGroup(f, uid, group.group, list, values);
        for (auto read : group.reads) {
            if (StopAsked(f)) return;
            read(f, uid);
        }
    }
    applyRelays(f, uid, values);
    if (StopAsked(f)) return;
    GetTriggerPolarity(f, uid);
    GetInternalPatching(f, uid);
    GetMonostableTime(f, uid);

    if (!values.missing().empty()) {
        std::string keys;
        for (const std::string& key : values.missing())
            keys += (keys.empty() ? "" : ", ") + key;
        f.log.addLine("   not in the file" + whose + ", left as they are: " + keys);
    }
}

// "13-20, 25, 100-512": sub-device numbers, ascending, runs written as ranges.
std::string subDeviceRuns(const std::vector<std::uint16_t>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(numbers[i]);
        if (j > i) out += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

// The question before a file whose DEVICE_UID names another responder is loaded into `uid`.
QString otherDeviceQuestion(const Form& f, const std::string& name, const std::string& savedFrom, Uid uid) {
    const QString file = QString::fromStdString(name), from = fromCp1252(savedFrom), into = uidQText(uid);
    if (f.settings.ProgramLanguage == 0)
        return QStringLiteral("Die Datei %1 wurde vom Gerät %2 gespeichert. Trotzdem in %3 laden?")
            .arg(file, from, into);
    return QStringLiteral("The file %1 was saved from device %2. Load it into %3 anyway?")
        .arg(file, from, into);
}

std::uint64_t refusalCount(const Form& f) {
    return f.rdm.counters.refusedSets;
}

// The load of `uid`'s file; false when the user stopped it, the keys that went out in `sent`.
bool loadDevice(Form& f, Uid uid, std::vector<std::string>& sent) {
    const std::string name = DeviceConfigFileName(uid);
    indicator(f, "Animate2")->setColor(kColorWhite);
    startProgress(f);
    showDevice(f, uid);
    Indicator* done = indicator(f, "Animate3");
    const std::filesystem::path file = f.file(name);
    if (std::string problem; !fileExists(file, problem)) {
        f.log.addLine(">>> ERROR: File " + name +
                      (problem.empty() ? "  not found" : " could not be read: " + problem));
        done->setColor(kColorRed);
        return true;
    }
    Reveal(f.w<QPushButton>("Button47"));
    done->setVisible(true);
    done->setColor(kColorWhite);
    KeyValueList list;
    if (const FileRead read = list.load(file, kConfigFileLimit); !read) {
        f.log.addLine(">>> ERROR: File " + name + " " + readFailureText(read, kConfigFileLimit));
        done->setColor(kColorRed);
        return true;
    }
    f.log.addLine("--- Importing data from file  " + name);
    LogIgnoredConfigLines(f.log, list, uid, name, isKnownRootKey);
    if (const auto savedFrom = list.value("DEVICE_UID"); savedFrom && *savedFrom != uidText(uid)) {
        if (!f.dialogs.question(otherDeviceQuestion(f, name, excerpt(*savedFrom), uid))) {
            f.log.addLine(">>> File " + name + " was saved from device " + excerpt(*savedFrom) +
                          ": not loaded");
            done->setColor(kColorRed);
            return true;
        }
    }

    const std::uint64_t refusedBefore = refusalCount(f);
    // Only refused SETs count: the reads around them may be refused for what a responder lacks
    // (descriptions of parameters it does not describe) without anything lost.
    {
        SubDeviceScope root(f, kRootDevice);
        applyFile(f, uid, list, "", sent);
    }
    // The sub-devices' keys, sub-device by sub-device, each sent to its own sub-device; only to
    // those the responder has (its DEVICE_INFO, read again by the root's keys above): any other
    // would only refuse every request.
    const std::uint16_t present = subDeviceCountOf(f, uid);
    std::map<std::uint16_t, KeyValueList> subDevices = ConfigSubDeviceKeys(list, isKnownRootKey);
    std::vector<std::uint16_t> absent;
    for (auto it = subDevices.upper_bound(present); it != subDevices.end();)
        absent.push_back(it->first), it = subDevices.erase(it);
    if (!absent.empty()) {
        f.log.addLine(
            "   keys of sub-devices " + subDeviceRuns(absent) + " not sent: the responder has " +
            (present == 0 ? std::string("no sub-devices") : std::to_string(present) + " sub-devices"));
    }
    for (const auto& [sub, keys] : subDevices) {
        if (StopAsked(f)) break;
        SubDeviceScope scope(f, sub);
        f.log.addLine("--- sub-device " + std::to_string(sub));
        applyFile(f, uid, keys, " of sub-device " + std::to_string(sub), sent, "." + std::to_string(sub));
    }
    if (!subDevices.empty() || (f.view.shown == uid && f.view.subDevice != kRootDevice))
        DrawSelectedRecord(f);
    if (StopAsked(f)) {
        done->setColor(kColorYellow);
        return false;
    }
    // A load the responder refused in part has not restored the configuration: it does not end
    // as one that did.
    if (const std::uint64_t refused = refusalCount(f) - refusedBefore; refused > 0) {
        done->setColor(kColorRed);
        f.log.addLine(">>> ERROR: Importing data file  " + name + ": " + std::to_string(refused) +
                      (refused == 1 ? " SET request refused" : " SET requests refused"));
        return true;
    }
    done->setColor(kColorLime);
    f.log.addLine("--- Importing data file  " + name + " completed");
    return true;
}

// The one line of a stopped load: the keys of `name` that went out.
std::string keysSentText(const std::string& name, const std::vector<std::string>& sent) {
    std::string keys;
    for (const std::string& key : sent)
        keys += (keys.empty() ? "" : ", ") + key;
    return "loading " + name + " ended, " + (sent.empty() ? "no key sent" : "keys sent: " + keys);
}

} // namespace

void LoadDeviceConfig(Form& f, Uid uid) {
    LongWork work(f);
    std::vector<std::string> sent;
    if (!loadDevice(f, uid, sent)) work.sayStopped(keysSentText(DeviceConfigFileName(uid), sent));
}

void Button46Click(Form& f) {
    LongWork work(f);
    const int position = upDownPosition(f);
    if (position == 0) {
        Uid uid = f.params.LastReadDevice;
        const bool selected = SelectedDevice(f, uid);
        if (selected) {
            f.w<QLineEdit>("Edit67")->setText(uidQText(uid));
            showDevice(f, uid);
        } else if (uid == 0) {
            return; // nothing selected and nothing read yet
        }
        // The Config tab shows the address and personality of the responder read last while the
        // pages show it; another responder (or that one with the pages showing another) gives its
        // own.
        const bool shown = f.view.shown && *f.view.shown == uid && f.view.subDevice == kRootDevice;
        // With nothing selected the pages stay empty.
        std::optional<RedrawWhenDone> redraw;
        if (!selected) redraw.emplace(f);
        if (!saveDevice(f, uid, uid != f.params.LastReadDevice || !shown))
            work.sayStopped(DeviceConfigFileName(uid) + " not written, the old file is unchanged");
    } else if (position == 1) {
        RedrawWhenDone redraw(f);
        KeepShownDevice keep(f);
        const int count = f.devices.DeviceCount;
        for (int i = 0; i < count; ++i) {
            if (work.stopped()) {
                work.sayStopped("saving ended after " + filesText(i, count));
                break;
            }
            const Uid uid = f.devices.DeviceList[std::size_t(i)];
            showDevice(f, uid);
            if (!saveDevice(f, uid, true)) {
                work.sayStopped(DeviceConfigFileName(uid) + " not written, the old file is unchanged; " +
                                filesText(i, count) + " saved");
                break;
            }
        }
    }
}

void Button47Click(Form& f) {
    const int position = upDownPosition(f);
    if (position == 0) {
        Uid uid = 0;
        if (!SelectedDevice(f, uid)) return;
        f.w<QLineEdit>("Edit67")->setText(uidQText(uid));
        LoadDeviceConfig(f, uid);
    } else if (position == 1) {
        LongWork work(f);
        RedrawWhenDone redraw(f);
        KeepShownDevice keep(f);
        const int count = f.devices.DeviceCount;
        for (int i = 0; i < count; ++i) {
            if (work.stopped()) {
                work.sayStopped("loading ended after " + filesText(i, count));
                break;
            }
            const Uid uid = f.devices.DeviceList[std::size_t(i)];
            std::vector<std::string> sent;
            if (!loadDevice(f, uid, sent)) {
                work.sayStopped(keysSentText(DeviceConfigFileName(uid), sent) + "; " + filesText(i, count) +
                                " loaded before");
                break;
            }
        }
    }
}

void UpdateConfigButtonCaptions(Form& f, int position) {
    struct Captions {
        const char* save;
        const char* load;
    };
    // By position, German then English.
    static const Captions kCaptions[2][2] = {
        {{"Dies Gerät speichern", "Gerät aus Datei laden"}, {"SAVE SELECTED DEVICE", "LOAD SELECTED DEVICE"}},
        {{"Alle Geräte speichern", "Alle aus Datei laden"}, {"SAVE ALL DEVICES", "LOAD ALL DEVICES"}},
    };
    if (position != 0 && position != 1) return;
    const Captions& c = kCaptions[position][f.settings.ProgramLanguage == 0 ? 0 : 1];
    f.w<QPushButton>("Button46")->setText(QString::fromUtf8(c.save));
    f.w<QPushButton>("Button47")->setText(QString::fromUtf8(c.load));
}

void UpDown46Click(Form& f) {
    UpdateConfigButtonCaptions(f, upDownPosition(f));
}

void ConnectDeviceConfig(Form& f) {
    OnClick(f, "Button46", Button46Click);
    OnClick(f, "Button47", Button47Click);
    OnUpDown(f, "UpDown46", UpDown46Click);
    // The Special page's part of a device-list click: with a line selected, the captions too.
    TabRow& special = f.tabs[Tab::Special];
    special.listClick = [before = special.listClick](Form& form) {
        if (before) before(form);
        Uid uid = 0;
        if (SelectedDevice(form, uid)) UpdateConfigButtonCaptions(form, upDownPosition(form));
    };
    // The end of the read-all's extended block: this runs after the GET button's own handler.
    QObject::connect(f.w<QPushButton>("Button2"), &QPushButton::clicked, f.window, [&f] {
        Uid uid = 0;
        if (SelectedDevice(f, uid) && f.params.ExtendedReadFlag != 0)
            UpdateConfigButtonCaptions(f, upDownPosition(f));
    });
}

} // namespace lumivex
