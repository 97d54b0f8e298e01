// The GET button's read-all sequence and the extended manufacturer list.
#include "params/ReadAll.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Hex.h"
#include "base/TextFile.h"
#include "params/Addressing.h"
#include "params/DeviceInfo.h"
#include "params/Dimmer.h"
#include "params/Hold.h"
#include "params/Lock.h"
#include "params/ParamAccess.h"
#include "params/Relays.h"
#include "params/Slots.h"
#include "params/Special.h"
#include "params/Status.h"
#include "params/UserCurve.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/LongWork.h"
#include "window/MuteMenu.h"
#include "window/NackLabels.h"
#include "window/WindowReset.h"

namespace lumivex {
namespace {

// ProgressBar2: the scale while the sequence prepares, then the scale of the reads. Positions
// above the second maximum show a full bar.
constexpr int kProgressPrepareMax = 60;
constexpr int kProgressReadMax = 43;
constexpr int kProgressDone = 60;
constexpr int kKeep = -1; // the step leaves the bar where it is

// The built-in extended list: the ten ids of the prototyping range from the controller's own.
constexpr std::size_t kBuiltInExtendedCount = 10;

// One step of the sequence: a read (or another action) on the responder, and the bar's position
// after it.
struct ReadStep {
    void (*run)(Form&, Uid);
    int progressAfter;
};

void clearNackLabels(Form& f, Uid) {
    ClearNackLabels(f);
}

// Clearing "re-read adv functions" runs its click handler, which stores the setting (a setting of
// the program: drawing a record again leaves it).
void clearReReadBox(Form& f, Uid) {
    if (DrawingRecord(f)) return;
    auto* box = f.w<QCheckBox>("CheckBox22");
    if (box->isChecked()) box->click();
}

// The curve chooser's minimum becomes the number of the curve the responder chooses to show.
void readUserCurve(Form& f, Uid uid) {
    f.w<UpDown>("UpDown48")->setMin(0);
    GetUserCurve(f, uid, 0);
}

void showSpecialTabDevice(Form& f, Uid uid) {
    f.w<QLabel>("Label79")->setText(QStringLiteral("DEVICE: ") + QString::fromStdString(uidText(uid)));
}

// The mute menu addresses the responder just read, and says so on its buttons.
void resetMuteTarget(Form& f, Uid uid) {
    f.w<UpDown>("UpDown42")->setPosition(kMuteDevice);
    f.devices.MuteTarget = uid;
    ShowMuteCaptions(f, kMuteDevice);
}

// The DMX-Tx page's fader bank, registered by the DMX operations.
void refreshFaderBank(Form& f, Uid) {
    if (const auto& refresh = f.tabs[Tab::DmxTx].refresh) refresh(f);
}

// Reads of every responder, numbered by their place in the whole sequence.
constexpr ReadStep kStandardBlock[] = {
    {GetDeviceInfo, kKeep},             // 1
    {GetStatusMessages, 3},             // 2
    {GetDeviceLabel, kKeep},            // 3
    {GetDeviceModelDescription, kKeep}, // 4
    {GetPersonalityDescription, 6},     // 5
    {GetDimmerInfo, kKeep},             // 6
    {GetMinimumLevel, kKeep},           // 7
    {GetMaximumLevel, kKeep},           // 8
    {GetDeviceHours, kKeep},            // 9
    {GetLampHours, kKeep},              // 10
    {GetManufacturerLabel, 11},         // 11
    {GetDevicePowerCycles, kKeep},      // 12
    {GetLockState, kKeep},              // 13
    {GetOutputResponseTime, kKeep},     // 14
    {GetCurve, kKeep},                  // 15
    {GetLanguageCapabilities, kKeep},   // 16
    {GetLanguage, 16},                  // 17
    {GetModulationFrequency, kKeep},    // 18
    {GetIdentifyMode, kKeep},           // 19
    {GetIdentifyStatus, kKeep},         // 20
    {GetSoftwareVersionLabel, 20},      // 21
    {GetManufacturerUrl, kKeep},        // 22
    {GetProductUrl, kKeep},             // 23
    {GetSerialNumber, 25},              // 24
    {GetCommsStatus, kKeep},            // 25
    {GetPowerState, kKeep},             // 26
    {GetSlotInformation, kKeep},        // where the responder describes its slots
};

// Steps for responders of the extended manufacturers (and every responder after one of them,
// until the next discovery).
constexpr ReadStep kExtendedBlock[] = {
    {GetDmxHoldMode, kKeep},       // 27
    {GetMasterHoldMode, kKeep},    // 28
    {GetHoldLevel, 30},            // 29
    {GetConfigAccess, kKeep},      // 30
    {GetMinMaxMode, kKeep},        // 31
    {clearNackLabels, kKeep},      // 32
    {refreshFaderBank, 35},        // 33
    {GetInternalPatching, kKeep},  // 34
    {GetMonostableTime, kKeep},    // 35
    {GetFastMode, kKeep},          // 36
    {GetExclusiveMode, 40},        // 37
    {GetFullPidList, kKeep},       // 38
    {GetSubdeviceMode, kKeep},     // 39
    {GetDiagnosticData, kKeep},    // 40
    {clearReReadBox, kKeep},       // 41
    {GetDaliDecades, kKeep},       // 42
    {GetDaliRepeat, 45},           // 43
    {Get16BitMode, kKeep},         // 44
    {Get16BitReceiveMode, kKeep},  // 45
    {readUserCurve, 50},           // 46
    {GetTriggerPolarity, kKeep},   // 47
    {showSpecialTabDevice, kKeep}, // 48
    {resetMuteTarget, 55},         // 49
    {GetDisplayInvert, kKeep},     // 50
    {GetPanInvert, kKeep},         // 51
    {GetTiltInvert, kKeep},        // 52
    {GetPanTiltSwap, kKeep},       // 53
};

// The bar cannot go beyond its maximum: such positions show it full.
void setProgress(Form& f, int position) {
    auto* bar = f.w<QProgressBar>("ProgressBar2");
    bar->setValue(std::min(position, bar->maximum()));
}

// Runs the steps in order; false when the interface was lost (the count of losses grew past
// `losses`), which ends the sequence after the step in which it happened, or when the user asked
// it to stop (`stopped` is set; the step under way makes no exchange after it).
bool runBlock(Form& f, Uid uid, const ReadStep* first, const ReadStep* last, std::uint64_t losses,
              bool& stopped) {
    for (const ReadStep* step = first; step != last; ++step) {
        if (f.rdm.counters.losses != losses) return false;
        if (StopAsked(f)) {
            stopped = true;
            return false;
        }
        step->run(f, uid);
        if (step->progressAfter != kKeep) setProgress(f, step->progressAfter);
    }
    return f.rdm.counters.losses == losses;
}

void setBackground(QWidget* page, const QColor& colour) {
    QPalette p = page->palette();
    p.setColor(QPalette::Window, colour);
    page->setPalette(p);
    page->setAutoFillBackground(true);
}

// Step 10: what the extended block enables at its end.
void finishExtendedBlock(Form& f, Uid uid) {
    for (const char* name : {"UpDown42", "Button43", "Button44"})
        Reveal(f.w<QWidget>(name));
    std::string problem;
    const std::string config = uidText(uid) + ".cfg";
    if (fileExists(f.file(config), problem)) {
        Reveal(f.w<QPushButton>("Button47"));
        auto* indicator = f.w<Indicator>("Animate3");
        indicator->setVisible(true);
        indicator->setColor(kColorWhite);
    } else if (!problem.empty()) {
        f.log.addLine("   " + config + " could not be read: " + problem);
    }
}

// One hexadecimal manufacturer id, optionally with 0x in front.
std::optional<std::uint16_t> parseManufacturerId(std::string_view token) {
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) token.remove_prefix(2);
    const auto value = parseHexDigits(token, 4);
    if (!value) return std::nullopt;
    return std::uint16_t(*value);
}

constexpr const char* kReadAllName = "read-all";

} // namespace

void ConnectReadAll(Form&) {
    RegisterRecordedRead(kReadAllName, [](Form& f, Uid, std::uint32_t extended) {
        const std::uint8_t flag = f.params.ExtendedReadFlag;
        f.params.ExtendedReadFlag = std::uint8_t(extended);
        Button2Click(f);
        f.params.ExtendedReadFlag = flag;
    });
}

std::vector<std::uint16_t> ExtendedManufacturerIds(const Form& f) {
    std::vector<std::uint16_t> builtIn;
    for (std::size_t i = 0; i < kBuiltInExtendedCount; ++i)
        builtIn.push_back(std::uint16_t(kPrototypeManufacturerId + i));
    auto value = f.settings.list.value(kExtendedManufacturersKey);
    if (!value) return builtIn;
    std::vector<std::uint16_t> ids;
    std::string_view text = *value;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find_first_of(", ;\t", pos), text.size());
        if (end > pos) {
            auto id = parseManufacturerId(text.substr(pos, end - pos));
            if (!id) return builtIn; // not a list of ids: the reader's default
            ids.push_back(*id);
        }
        pos = end + 1;
    }
    return ids.empty() ? builtIn : ids;
}

void IsExtendedManufacturer(Form& f, Uid uid) {
    for (std::uint16_t id : ExtendedManufacturerIds(f)) {
        if (id == uidManufacturer(uid)) {
            f.params.ExtendedReadFlag = 1;
            return;
        }
    }
}

void Button2Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) {
        f.dialogs.message(QStringLiteral("Please select a device from device list"));
    } else if (GetToAllSubDevices(f, uid)) {
        // Nothing can be read of all sub-devices at once.
    } else {
        // Drawn again, the read runs whole and cannot be stopped.
        std::optional<LongWork> work;
        if (!DrawingRecord(f)) work.emplace(f);
        const std::uint64_t losses = f.rdm.counters.losses;
        if (!DrawingRecord(f)) f.params.LastReadDevice = uid;
        f.w<QLineEdit>("Edit67")->setText(QString::fromStdString(uidText(uid)));
        // Drawn again, the read takes the flag it had (its context).
        if (!DrawingRecord(f)) IsExtendedManufacturer(f, uid);
        // The read starts from the empty window: it replaces everything read of the responder before.
        ReadScope scope(f, uid, kReadAllName, f.params.ExtendedReadFlag, true);

        setBackground(f.w<QWidget>("TabSheet2"), kColorYellow);
        auto* bar = f.w<QProgressBar>("ProgressBar2");
        bar->setMaximum(kProgressPrepareMax);
        bar->setValue(0);

        GetSupportedParameters(f, uid);
        ResetDimmerTab(f);
        f.w<QWidget>("Edit69")->setVisible(false);
        f.w<QWidget>("UpDown41")->setVisible(false);

        ApplyLanguage(f);
        bar->setMaximum(kProgressReadMax);

        bool stopped = false;
        if (runBlock(f, uid, std::begin(kStandardBlock), std::end(kStandardBlock), losses, stopped) &&
            f.params.ExtendedReadFlag != 0 &&
            runBlock(f, uid, std::begin(kExtendedBlock), std::end(kExtendedBlock), losses, stopped))
            finishExtendedBlock(f, uid);
        if (work && stopped) {
            const DeviceRecord* record = ShownRecord(f, uid);
            const std::size_t read =
                record && !record->reads().empty() ? record->reads().back().exchanges.size() : 0;
            work->sayStopped("read of " + uidText(uid) + " ended after " + std::to_string(read) +
                             (read == 1 ? " answer" : " answers") + "; what was read is kept");
        }

        // The config-access GET stays as the sequence's read of it left it: usable after an answer.
        f.w<QPushButton>("Button46")->setEnabled(true);
        setProgress(f, kProgressDone);
        // The captions put on at the start named no device; the Special page names the one read,
        // as a change of selection does.
        if (const auto& special = f.tabs[Tab::Special].listClick; special && !DrawingRecord(f)) special(f);
    }
    Reveal(f.w<QPushButton>("Button2"));
    Reveal(f.w<QPushButton>("Button10"));
}

} // namespace lumivex
