// The Dimmer tab's operations and handlers.
#include "params/Dimmer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "params/ParamAccess.h"
#include "rdm/codec/Dimmer.h"
#include "rdm/codec/Setup.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/NackLabels.h"
#include "window/Text.h"

namespace lumivex {
namespace {

using codec::kPidMinMaxMode;
using DescriptionTable = DimmerSettings::DescriptionTable;

constexpr int kSettingReadBackMs = 100;
constexpr int kFrequencyReadBackMs = 50;
constexpr int kModeReadBackMs = 100;
// A description answer counts up to this many bytes (setting number and text).
constexpr std::size_t kDescriptionPdlLimit = 32;
// The first setting number that has no place in a DescriptionTable.
constexpr std::size_t kTableSize = std::tuple_size_v<DescriptionTable>;

const QString kNotAvailable = QStringLiteral("  n/a");

constexpr ParamOp kGetInfo{kPidDimmerInfo, true, "Getting Dimmer Info of Device "};
constexpr ParamOp kGetMinimum{kPidMinimumLevel, true, "Getting MinLevel of Device "};
constexpr ParamOp kGetMaximum{kPidMaximumLevel, true, "Getting MaxLevel of Device "};
constexpr ParamOp kGetMode{kPidMinMaxMode, true, "Getting MinMaxMode of Device "};
constexpr ParamOp kSetMinimum{kPidMinimumLevel, true, "Setting Minimum Level of Device "};
constexpr ParamOp kSetMaximum{kPidMaximumLevel, true, "Setting Maximum Level of Device "};

// The mode values the tab shows, with their texts, chooser positions and check boxes.
struct ModeRow {
    std::uint8_t mode;
    const char* text;
    bool zeroOff; // CheckBox2 "OFF at Zero Level" (else CheckBox1 "ON  at Zero Level")
    bool scaling; // CheckBox4 "Level Scaling" (else CheckBox3 "Level Limiting")
};
constexpr ModeRow kModes[] = {
    {0, " Limiting / MinLevel", false, false},
    {1, " Limiting / Zero", true, false},
    {128, " Scaling / MinLevel", false, true},
    {129, " Scaling / Zero", true, true},
};
constexpr std::uint8_t kModeZeroOff = 0x01;
constexpr std::uint8_t kModeScaling = 0x80;

// One of the three setting lists with descriptions.
struct SettingList {
    ParamOp get;
    ParamOp set;
    std::uint16_t descriptionPid;
    bool frequency; // the description carries a frequency before its text
    const char* edit;
    const char* chooser;
    const char* button;
    bool enableOnSupport; // the SET button is enabled as soon as the parameter is supported
    std::uint16_t DimmerSettings::*setting;
    std::uint16_t DimmerSettings::*count;
    DescriptionTable DimmerSettings::*table;
};
const SettingList kResponseTime{
    {kPidOutputResponseTime, true, "Getting Output Response of Device "},
    {kPidOutputResponseTime, true, "Setting Output Response of Device "},
    kPidOutputResponseTimeDescription,
    false,
    "Edit24",
    "UpDown3",
    "Button19",
    false,
    &DimmerSettings::responseTimeSetting,
    &DimmerSettings::responseTimeCount,
    &DimmerSettings::responseTimeDescriptions,
};
const SettingList kCurve{
    {kPidCurve, true, "Getting Output Curve of Device "},
    {kPidCurve, true, "Setting Output Curve of Device "},
    kPidCurveDescription,
    false,
    "Edit25",
    "UpDown4",
    "Button20",
    true,
    &DimmerSettings::curveSetting,
    &DimmerSettings::curveCount,
    &DimmerSettings::curveDescriptions,
};
const SettingList kFrequency{
    {kPidModulationFrequency, true, "Getting Output Frequency of Device "},
    {kPidModulationFrequency, true, "Setting Output Frequency of Device "},
    kPidModulationFrequencyDescription,
    true,
    "Edit26",
    "UpDown5",
    "Button21",
    true,
    &DimmerSettings::frequencySetting,
    &DimmerSettings::frequencyCount,
    &DimmerSettings::frequencyDescriptions,
};

DimmerSettings& settings(Form& f) {
    return f.params.Dimmer;
}

std::uint16_t shiftOf(std::uint16_t resolutionBits) {
    return std::uint16_t(16 - resolutionBits);
}

// A table entry, or nothing for a setting without a place in the table.
const std::string* entry(const DescriptionTable& table, std::size_t setting) {
    if (setting < 1 || setting >= kTableSize) return nullptr;
    return &table[setting];
}

QString entryText(const DescriptionTable& table, std::size_t setting) {
    const std::string* text = entry(table, setting);
    return text ? fromCp1252(*text) : kNotAvailable;
}

// The text of a description answer: its setting number, ": ", the responder's text within the
// answer's first 32 bytes and, for a frequency that is given, the frequency in Hz.
std::optional<std::string> descriptionText(Form& f, const ParamReply& reply, bool frequency) {
    const std::size_t pdl = std::min(reply.data.size(), kDescriptionPdlLimit);
    const codec::ByteSpan counted(reply.data.data(), pdl);
    const std::size_t first =
        frequency ? codec::FrequencyDescription::kMinSize : codec::SettingDescription::kMinSize;
    if (pdl < first) {
        LogTooShort(f, reply.data.size(), first);
        return std::nullopt;
    }
    if (frequency) {
        const auto d = codec::FrequencyDescription::parse(counted).value;
        std::string text = std::to_string(d.setting) + ": " + d.description;
        if (d.frequency != codec::FrequencyDescription::kNoFrequency)
            text += " " + std::to_string(d.frequency) + " Hz";
        return text;
    }
    const auto d = codec::SettingDescription::parse(counted).value;
    return std::to_string(d.setting) + ": " + d.description;
}

void getSettingList(Form& f, Uid uid, const SettingList& list) {
    auto* edit = f.w<QLineEdit>(QString::fromLatin1(list.edit));
    edit->setText(kNotAvailable);
    if (!IsPidSupported(f, list.get.pid)) return;
    auto* button = f.w<QPushButton>(QString::fromLatin1(list.button));
    if (list.enableOnSupport) button->setEnabled(true);
    const auto answer = Decode<codec::CurrentOfCount>(f, ParamAccess(f, uid, kGetCommand, list.get));
    if (!answer) return;
    DimmerSettings& d = settings(f);
    d.*list.setting = answer->current;
    d.*list.count = answer->count;
    auto* chooser = f.w<UpDown>(QString::fromLatin1(list.chooser));
    chooser->setMax(answer->count);
    chooser->setPosition(answer->current);
    button->setEnabled(true);
    chooser->setEnabled(true);
    edit->setEnabled(true);

    DescriptionTable& table = d.*list.table;
    const std::size_t shown = std::min<std::size_t>(answer->count, kTableSize - 1);
    if (answer->count > shown) {
        f.log.addLine("   " + std::to_string(answer->count) + " settings, descriptions of " +
                      std::to_string(shown + 1) + " to " + std::to_string(answer->count) + " not read");
    }
    for (std::size_t n = 1; n <= shown; ++n) {
        const ParamReply reply = ParamExchange(f, uid, kGetCommand, list.descriptionPid,
                                               std::array<std::uint8_t, 1>{std::uint8_t(n)}.data(), 1);
        if (!reply.ack()) continue;
        if (auto text = descriptionText(f, reply, list.frequency)) table[n] = *text;
    }
    edit->setText(entryText(table, answer->current));
}

void setSetting(Form& f, Uid uid, const SettingList& list, int value) {
    if (!ParamBegin(f, uid, list.set)) return;
    const std::uint8_t data = std::uint8_t(value);
    settings(f).*list.setting = std::uint16_t(value);
    ParamExchange(f, uid, kSetCommand, list.get.pid, &data, 1);
}

void chooseSetting(Form& f, const SettingList& list) {
    const int position = f.w<UpDown>(QString::fromLatin1(list.chooser))->position();
    DimmerSettings& d = settings(f);
    d.*list.setting = std::uint16_t(position);
    f.w<QLineEdit>(QString::fromLatin1(list.edit))->setText(entryText(d.*list.table, std::size_t(position)));
}

// A fader's level: the top of the bar is its maximum.
int faderLevel(const QScrollBar* fader) {
    return fader->minimum() + fader->maximum() - fader->value();
}
void setFaderLevel(QScrollBar* fader, int level) {
    fader->setValue(fader->minimum() + fader->maximum() - level);
}

void showSummary(Form& f) {
    auto* minFader = f.w<QScrollBar>("FaderMinLevel");
    auto* maxFader = f.w<QScrollBar>("FaderMaxLevel");
    const DimmerSettings& d = settings(f);
    f.w<QLineEdit>("Edit28")->setText(QStringLiteral("MIN: %1 %2 %3 MAX: %4 %5 %6   ")
                                          .arg(d.minLevelLowerLimit)
                                          .arg(d.minLevelUpperLimit)
                                          .arg(minFader->value())
                                          .arg(d.maxLevelLowerLimit)
                                          .arg(d.maxLevelUpperLimit)
                                          .arg(maxFader->value()));
}

void faderChanged(Form& f, const char* fader, const char* label) {
    f.w<QLabel>(QString::fromLatin1(label))->setNum(faderLevel(f.w<QScrollBar>(QString::fromLatin1(fader))));
    showSummary(f);
}

// The resolution a DIMMER_INFO answer gives; outside 1..16 bits the default, with a log line.
std::uint16_t resolutionOf(Form& f, std::uint8_t bits) {
    if (bits >= 1 && bits <= 16) return bits;
    f.log.addLine("   resolution of " + std::to_string(bits) + " bits is out of range, " +
                  std::to_string(kDefaultResolutionBits) + " bits used");
    return kDefaultResolutionBits;
}

// A pair of limits at device resolution; a pair in the wrong order is logged and put right.
void limitPair(Form& f, const char* name, std::uint16_t lower, std::uint16_t upper, std::uint16_t bits,
               std::uint16_t& lowerOut, std::uint16_t& upperOut) {
    if (lower > upper) {
        f.log.addLine(std::string("   ") + name + " limits out of order: " + std::to_string(lower) +
                      " above " + std::to_string(upper) + ", taken the other way round");
        std::swap(lower, upper);
    }
    lowerOut = LevelFromWire(lower, bits);
    upperOut = LevelFromWire(upper, bits);
}

void setFader(Form& f, const char* fader, const char* lowLabel, const char* highLabel, std::uint16_t lower,
              std::uint16_t upper, int position) {
    auto* bar = f.w<QScrollBar>(QString::fromLatin1(fader));
    bar->setRange(lower, upper);
    bar->setValue(position);
    f.w<QLabel>(QString::fromLatin1(lowLabel))->setNum(lower);
    f.w<QLabel>(QString::fromLatin1(highLabel))->setNum(upper);
}

// The mode the check boxes select.
int modeOfBoxes(Form& f) {
    int mode = 0;
    if (f.w<QCheckBox>("CheckBox2")->isChecked()) mode += kModeZeroOff;
    if (f.w<QCheckBox>("CheckBox4")->isChecked()) mode += kModeScaling;
    return mode;
}

// One box of an exclusive pair changed: the other takes the opposite state. The other box's
// signals are blocked meanwhile, so a change runs each pair's handler once.
void pairChanged(Form& f, const char* other, bool checked, std::optional<std::uint8_t> onBelowIfChecked) {
    auto* partner = f.w<QCheckBox>(QString::fromLatin1(other));
    {
        const QSignalBlocker block(partner);
        partner->setChecked(!checked);
    }
    if (onBelowIfChecked)
        settings(f).onBelowMinimum = checked ? *onBelowIfChecked : std::uint8_t(1 - *onBelowIfChecked);
}

void connectBox(Form& f, const char* box, const char* other, std::optional<std::uint8_t> onBelowIfChecked) {
    QObject::connect(
        f.w<QCheckBox>(QString::fromLatin1(box)), &QCheckBox::toggled, f.window,
        [&f, other, onBelowIfChecked](bool checked) { pairChanged(f, other, checked, onBelowIfChecked); });
}

// The reads the SET buttons make afterwards, as the record keeps them.
constexpr const char* kResponseTimeReadName = "dimmer-response-time";
constexpr const char* kCurveReadName = "dimmer-curve";
constexpr const char* kFrequencyReadName = "dimmer-frequency";
constexpr const char* kModeReadName = "dimmer-min-max-mode";
constexpr const char* kLevelsReadName = "dimmer-levels";

// Whether a SET of `pid` may go out: not listed, it skips itself anyway; listed, its value must
// have been read from `uid` or changed by the user on one of `inputs` (one log line otherwise).
bool dimmerValueForSet(Form& f, Uid uid, std::uint16_t pid, std::initializer_list<const char*> inputs,
                       const char* what) {
    return !IsPidSupported(f, pid) || ValueForSet(f, uid, pid, inputs, what);
}

// The mode the check boxes select goes out only when the mode was read or the user changed a box
// or the mode chooser.
bool modeForSet(Form& f, Uid uid) {
    if (!dimmerValueForSet(f, uid, kPidMinMaxMode,
                           {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "UpDown6"}, "Min/max mode"))
        return false;
    // The mode's byte holds two choices, each a pair of boxes; the chooser sets both at once.
    return !IsPidSupported(f, kPidMinMaxMode) || Entered(f, "UpDown6") ||
           EveryValueEntered(f, uid, {{"CheckBox1", "CheckBox2"}, {"CheckBox3", "CheckBox4"}},
                             "Min/max mode");
}

// The reads after the level and frequency SETs: limits, levels, then `last`.
void readLevelsBack(Form& f, Uid uid, void (*last)(Form&, Uid)) {
    GetDimmerInfo(f, uid);
    GetMinimumLevel(f, uid);
    GetMaximumLevel(f, uid);
    last(f, uid);
}

} // namespace

std::uint16_t LevelToWire(std::uint16_t level, std::uint16_t resolutionBits) {
    return std::uint16_t(std::uint32_t(level) << shiftOf(resolutionBits));
}

std::uint16_t LevelFromWire(std::uint16_t wire, std::uint16_t resolutionBits) {
    return std::uint16_t(wire >> shiftOf(resolutionBits));
}

void GetDimmerInfo(Form& f, Uid uid) {
    if (!IsPidSupported(f, kPidDimmerInfo)) return;
    f.w<QPushButton>("Button23")->setEnabled(true);
    const auto info = Decode<codec::DimmerInfo>(f, ParamAccess(f, uid, kGetCommand, kGetInfo));
    if (!info) return;
    DimmerSettings& d = settings(f);
    d.resolutionBits = resolutionOf(f, info->resolutionBits);
    limitPair(f, "minimum level", info->minLevelLower, info->minLevelUpper, d.resolutionBits,
              d.minLevelLowerLimit, d.minLevelUpperLimit);
    limitPair(f, "maximum level", info->maxLevelLower, info->maxLevelUpper, d.resolutionBits,
              d.maxLevelLowerLimit, d.maxLevelUpperLimit);
    setFader(f, "FaderMinLevel", "Label53", "Label54", d.minLevelLowerLimit, d.minLevelUpperLimit,
             d.minLevelLowerLimit);
    setFader(f, "FaderMaxLevel", "Label55", "Label56", d.maxLevelLowerLimit, d.maxLevelUpperLimit,
             d.maxLevelUpperLimit);
    auto* resolution = f.w<QLabel>("Label124");
    resolution->setText(QStringLiteral("Device Resolution: %1 Bits").arg(d.resolutionBits));
    // Shown enabled: the window's reset disables it, and disabled text is faint on the yellow page.
    Reveal(resolution);
    showSummary(f);
}

void GetMinimumLevel(Form& f, Uid uid) {
    if (!IsPidSupported(f, kPidMinimumLevel)) return;
    f.w<QPushButton>("Button23")->setEnabled(true);
    const auto level = Decode<codec::MinimumLevel>(f, ParamAccess(f, uid, kGetCommand, kGetMinimum));
    if (!level) return;
    DimmerSettings& d = settings(f);
    d.minLevel = LevelFromWire(level->increasing, d.resolutionBits);
    auto* fader = f.w<QScrollBar>("FaderMinLevel");
    setFaderLevel(fader, d.minLevel);
    f.w<QLabel>("Label48")->setNum(faderLevel(fader));
    if (level->onBelowMinimum == 0) {
        f.w<QCheckBox>("CheckBox1")->setChecked(false);
        f.w<QCheckBox>("CheckBox2")->setChecked(true);
    } else if (level->onBelowMinimum == 1) {
        f.w<QCheckBox>("CheckBox1")->setChecked(true);
        f.w<QCheckBox>("CheckBox2")->setChecked(false);
    }
    d.onBelowMinimum = level->onBelowMinimum;
}

void GetMaximumLevel(Form& f, Uid uid) {
    if (!IsPidSupported(f, kPidMaximumLevel)) return;
    f.w<QPushButton>("Button23")->setEnabled(true);
    const auto level = Decode<codec::Word>(f, ParamAccess(f, uid, kGetCommand, kGetMaximum));
    if (!level) return;
    DimmerSettings& d = settings(f);
    d.maxLevel = LevelFromWire(level->value, d.resolutionBits);
    auto* fader = f.w<QScrollBar>("FaderMaxLevel");
    setFaderLevel(fader, d.maxLevel);
    f.w<QLabel>("Label49")->setNum(faderLevel(fader));
}

void GetMinMaxMode(Form& f, Uid uid) {
    const auto mode = Decode<codec::ByteValue>(f, ParamAccess(f, uid, kGetCommand, kGetMode));
    if (!mode) return;
    settings(f).minMaxMode = mode->value;
    for (const char* name : {"Button22", "UpDown6", "Edit27"})
        f.w<QWidget>(QString::fromLatin1(name))->setEnabled(true);
    ShowMinMaxMode(f);
}

void ShowMinMaxMode(Form& f) {
    auto* edit = f.w<QLineEdit>("Edit27");
    edit->setText(kNotAvailable);
    const int mode = settings(f).minMaxMode;
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        const ModeRow& row = kModes[i];
        if (row.mode != mode) continue;
        edit->setText(QString::fromLatin1(row.text));
        f.w<UpDown>("UpDown6")->setPosition(int(i));
        f.w<QCheckBox>("CheckBox1")->setChecked(!row.zeroOff);
        f.w<QCheckBox>("CheckBox2")->setChecked(row.zeroOff);
        f.w<QCheckBox>("CheckBox3")->setChecked(!row.scaling);
        f.w<QCheckBox>("CheckBox4")->setChecked(row.scaling);
        return;
    }
}

void GetOutputResponseTime(Form& f, Uid uid) {
    getSettingList(f, uid, kResponseTime);
}
void GetCurve(Form& f, Uid uid) {
    getSettingList(f, uid, kCurve);
}
void GetModulationFrequency(Form& f, Uid uid) {
    getSettingList(f, uid, kFrequency);
}
void SetOutputResponseTime(Form& f, Uid uid, int setting) {
    setSetting(f, uid, kResponseTime, setting);
}
void SetCurve(Form& f, Uid uid, int curve) {
    setSetting(f, uid, kCurve, curve);
}
void SetModulationFrequency(Form& f, Uid uid, int setting) {
    setSetting(f, uid, kFrequency, setting);
}

void SetMinimumLevel(Form& f, Uid uid, std::uint16_t level16) {
    if (!ParamBegin(f, uid, kSetMinimum)) return;
    const codec::Bytes data =
        codec::encode(codec::MinimumLevel{level16, level16, settings(f).onBelowMinimum});
    ParamExchange(f, uid, kSetCommand, kPidMinimumLevel, data.data(), data.size());
}

void SetMaximumLevel(Form& f, Uid uid, std::uint16_t level16) {
    if (!ParamBegin(f, uid, kSetMaximum)) return;
    const codec::Bytes data = codec::encode(codec::Word{level16});
    ParamExchange(f, uid, kSetCommand, kPidMaximumLevel, data.data(), data.size());
}

void SetMinMaxMode(Form& f, Uid uid, int mode) {
    if (!IsPidSupported(f, kPidMinMaxMode)) return;
    const std::uint8_t data = std::uint8_t(mode);
    settings(f).minMaxMode = std::int16_t(mode);
    ParamExchange(f, uid, kSetCommand, kPidMinMaxMode, &data, 1);
}

void ResetDimmerTab(Form& f) {
    DimmerSettings& d = settings(f);
    d.responseTimeDescriptions = {};
    d.curveDescriptions = {};
    d.frequencyDescriptions = {};
    for (const char* name : {"Edit24", "Edit25", "Edit26", "Edit27"})
        f.w<QLineEdit>(QString::fromLatin1(name))->clear();
    auto* minLevel = f.w<QScrollBar>("FaderMinLevel");
    minLevel->setRange(0, 255);
    minLevel->setValue(255);
    auto* maxLevel = f.w<QScrollBar>("FaderMaxLevel");
    maxLevel->setRange(0, 255);
    maxLevel->setValue(0);
    // The limit labels beside the faders show the faders' own range, as at start-up; the mode
    // boxes are all clear until a read sets them (without running the pairs' handlers).
    for (const char* name : {"Label53", "Label55"})
        f.w<QLabel>(QString::fromLatin1(name))->setNum(0);
    for (const char* name : {"Label54", "Label56"})
        f.w<QLabel>(QString::fromLatin1(name))->setNum(255);
    for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"}) {
        auto* box = f.w<QCheckBox>(QString::fromLatin1(name));
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    for (const char* name : {"Button19", "Button20", "Button21", "Button22", "Button23"})
        f.w<QPushButton>(QString::fromLatin1(name))->setEnabled(false);
}

void Button19Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Output Response SET")) return;
    ClearNackLabels(f);
    if (dimmerValueForSet(f, uid, kPidOutputResponseTime, {"UpDown3"}, "Output response time"))
        SetOutputResponseTime(f, uid, f.w<UpDown>("UpDown3")->position());
    ShowDimmerNack(f);
    f.clock.wait(kSettingReadBackMs);
    ReadScope scope(f, uid, kResponseTimeReadName);
    GetOutputResponseTime(f, uid);
}

void Button20Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Output Curve SET")) return;
    ClearNackLabels(f);
    if (dimmerValueForSet(f, uid, kPidCurve, {"UpDown4"}, "Output curve"))
        SetCurve(f, uid, f.w<UpDown>("UpDown4")->position());
    ShowDimmerNack(f);
    f.clock.wait(kSettingReadBackMs);
    ReadScope scope(f, uid, kCurveReadName);
    GetCurve(f, uid);
}

void Button21Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Output Frequency SET")) return;
    ClearNackLabels(f);
    if (dimmerValueForSet(f, uid, kPidModulationFrequency, {"UpDown5"}, "Output frequency"))
        SetModulationFrequency(f, uid, f.w<UpDown>("UpDown5")->position());
    ShowDimmerNack(f);
    f.clock.wait(kFrequencyReadBackMs);
    ReadScope scope(f, uid, kFrequencyReadName);
    readLevelsBack(f, uid, GetModulationFrequency);
}

void Button22Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Min/Max Mode SET")) return;
    if (modeForSet(f, uid)) SetMinMaxMode(f, uid, modeOfBoxes(f));
    f.clock.wait(kModeReadBackMs);
    ReadScope scope(f, uid, kModeReadName);
    GetMinMaxMode(f, uid);
}

// Each of the three SETs goes out only with a value of this responder: the levels read or moved
// (the minimum level carries the output below it, the "at Zero Level" pair), the mode read or
// changed. The others are still sent.
void Button23Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDeviceForPress(f, uid, "Level SET")) return;
    const std::uint16_t bits = settings(f).resolutionBits;
    const int minLevel = faderLevel(f.w<QScrollBar>("FaderMinLevel"));
    const int maxLevel = faderLevel(f.w<QScrollBar>("FaderMaxLevel"));
    ClearNackLabels(f);
    // The minimum level carries two values, the level and the output below it.
    if (dimmerValueForSet(f, uid, kPidMinimumLevel, {"FaderMinLevel", "CheckBox1", "CheckBox2"},
                          "Minimum level") &&
        (!IsPidSupported(f, kPidMinimumLevel) ||
         EveryValueEntered(f, uid, {{"FaderMinLevel"}, {"CheckBox1", "CheckBox2"}}, "Minimum level")))
        SetMinimumLevel(f, uid, LevelToWire(std::uint16_t(minLevel), bits));
    ShowDimmerNack(f);
    if (dimmerValueForSet(f, uid, kPidMaximumLevel, {"FaderMaxLevel"}, "Maximum level"))
        SetMaximumLevel(f, uid, LevelToWire(std::uint16_t(maxLevel), bits));
    ShowDimmerNack(f);
    if (modeForSet(f, uid)) SetMinMaxMode(f, uid, modeOfBoxes(f));
    ShowDimmerNack(f);
    ReadScope scope(f, uid, kLevelsReadName);
    readLevelsBack(f, uid, GetMinMaxMode);
}

void ConnectDimmer(Form& f) {
    RegisterRecordedRead(kResponseTimeReadName,
                         [](Form& g, Uid uid, std::uint32_t) { GetOutputResponseTime(g, uid); });
    RegisterRecordedRead(kCurveReadName, [](Form& g, Uid uid, std::uint32_t) { GetCurve(g, uid); });
    RegisterRecordedRead(kFrequencyReadName, [](Form& g, Uid uid, std::uint32_t) {
        readLevelsBack(g, uid, GetModulationFrequency);
    });
    RegisterRecordedRead(kModeReadName, [](Form& g, Uid uid, std::uint32_t) { GetMinMaxMode(g, uid); });
    RegisterRecordedRead(kLevelsReadName,
                         [](Form& g, Uid uid, std::uint32_t) { readLevelsBack(g, uid, GetMinMaxMode); });
    OnClick(f, "Button19", Button19Click);
    OnClick(f, "Button20", Button20Click);
    OnClick(f, "Button21", Button21Click);
    OnClick(f, "Button22", Button22Click);
    OnClick(f, "Button23", Button23Click);
    OnUpDown(f, "UpDown3", [](Form& g) { chooseSetting(g, kResponseTime); });
    OnUpDown(f, "UpDown4", [](Form& g) { chooseSetting(g, kCurve); });
    OnUpDown(f, "UpDown5", [](Form& g) { chooseSetting(g, kFrequency); });
    OnUpDown(f, "UpDown6", [](Form& g) {
        const int position = g.w<UpDown>("UpDown6")->position();
        if (position >= 0 && std::size_t(position) < std::size(kModes))
            settings(g).minMaxMode = kModes[position].mode;
        ShowMinMaxMode(g);
    });
    connectBox(f, "CheckBox1", "CheckBox2", std::uint8_t(1));
    connectBox(f, "CheckBox2", "CheckBox1", std::uint8_t(0));
    connectBox(f, "CheckBox3", "CheckBox4", std::nullopt);
    connectBox(f, "CheckBox4", "CheckBox3", std::nullopt);
    QObject::connect(f.w<QScrollBar>("FaderMinLevel"), &QScrollBar::valueChanged, f.window,
                     [&f] { faderChanged(f, "FaderMinLevel", "Label48"); });
    QObject::connect(f.w<QScrollBar>("FaderMaxLevel"), &QScrollBar::valueChanged, f.window,
                     [&f] { faderChanged(f, "FaderMaxLevel", "Label49"); });
}

} // namespace lumivex
