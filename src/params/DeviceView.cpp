// The pages drawn from the selected responder's record.
#include "params/DeviceView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <vector>

#include "params/Dimmer.h"
#include "params/EmptyLook.h"
#include "params/ParamAccess.h"
#include "params/Sensors.h"
#include "rdm/codec/Identity.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/LanguageTables.h"
#include "window/WindowReset.h"

namespace lumivex {
namespace {

// The parameter values of the responder shown go; what belongs to the run stays (the device
// names, the identify flag of the controller, the curve files, the extended manufacturers' flag,
// the responder the read-all read last). With nothing selected, the parameters that responder
// supports stay too: a SET to all responders asks them.
void resetShownParams(Form& f, bool selected) {
    ParamState fresh;
    ParamState& now = f.params;
    fresh.LastReadDevice = now.LastReadDevice;
    if (!selected) fresh.SupportedPidList = now.SupportedPidList;
    fresh.DeviceNameList = std::move(now.DeviceNameList);
    fresh.DeviceNameFileUnreadable = now.DeviceNameFileUnreadable;
    fresh.IdentifyActive = now.IdentifyActive;
    fresh.ExtendedReadFlag = now.ExtendedReadFlag;
    fresh.Curve.CurveFileDescriptions = std::move(now.Curve.CurveFileDescriptions);
    now = std::move(fresh);
    f.LastNackReason.reset();
}

// The Config page's parameter chooser empties and its SET buttons wait for a read.
void emptyConfigChooser(Form& f) {
    f.w<QComboBox>("ComboBox1")->clear();
    for (const char* name : {"Button3", "Button4", "Button5", "Button11"})
        f.w<QAbstractButton>(QString::fromLatin1(name))->setEnabled(false);
}

// Quiet, instant and off the line while a record is played back.
class Playback {
  public:
    explicit Playback(Form& f) : f_(f) {
        f.log.setMuted(true);
        f.dialogs.quiet = true;
        f.clock.instant = true;
    }
    ~Playback() {
        f_.log.setMuted(false);
        f_.dialogs.quiet = false;
        f_.clock.instant = false;
        f_.view.replay = nullptr;
    }
    void play(const RecordedRead& read, const RecordedReadDrawer& drawer, Uid uid) {
        RecordedReplay replay(read);
        f_.view.replay = &replay;
        drawer(f_, uid, read.context);
        f_.view.replay = nullptr;
    }

  private:
    Form& f_;
};

// The sub-device whose record the pages show: the one chosen, or with all of them chosen the
// first sub-device read, as the pattern the user changes (only a value changed goes out).
std::uint16_t drawnSubDevice(const Form& f, Uid uid) {
    if (f.view.subDevice != kAllSubDevices) return f.view.subDevice;
    const std::vector<std::uint16_t> read = f.records.subDevicesOf(uid);
    return read.empty() ? kAllSubDevices : read.front();
}

void noteEntered(Form& f, QWidget* control) {
    if (!DrawingRecord(f)) f.view.entered.insert(control->objectName());
}

} // namespace

void ShowSubDeviceChoice(Form& f) {
    auto* box = f.w<QComboBox>("SubDeviceChoice");
    auto* label = f.w<QWidget>("SubDeviceLabel");
    std::uint16_t count = 0;
    if (f.view.shown)
        if (const DeviceRecord* root = f.records.find(*f.view.shown))
            if (const auto info = root->value<codec::DeviceInfo>(kPidDeviceInfo))
                count = std::min(info->subDeviceCount, kMaxSubDevice);
    // The sub-device the pages address stays offered even when the root now reports fewer: the
    // chooser never names another device than the one the exchanges go to.
    const std::uint16_t chosen = f.view.subDevice;
    if (chosen != kAllSubDevices) count = std::max(count, chosen);
    const QSignalBlocker quiet(box);
    box->clear();
    if (count == 0 && chosen == kRootDevice) {
        box->setVisible(false);
        label->setVisible(false);
        return;
    }
    const std::uint16_t language = f.settings.ProgramLanguage;
    const auto& texts = SubDeviceChoiceTexts();
    const std::size_t column =
        language < kLanguagesWithTexts ? std::size_t(language) : std::size_t(LanguageEnglish);
    box->addItem(QString::fromUtf8(texts[0][column].data(), qsizetype(texts[0][column].size())),
                 uint(kRootDevice));
    for (std::uint16_t sub = 1; sub <= count; ++sub)
        box->addItem(QString::number(sub), uint(sub));
    box->addItem(QString::fromUtf8(texts[1][column].data(), qsizetype(texts[1][column].size())),
                 uint(kAllSubDevices));
    box->setCurrentIndex(std::max(0, box->findData(uint(f.view.subDevice))));
    box->setVisible(true);
    label->setVisible(true);
}

void ChooseSubDevice(Form& f, std::uint16_t subDevice) {
    if (!f.view.shown || f.view.subDevice == subDevice) return;
    f.view.subDevice = subDevice;
    f.view.allGetSaid = false;
    DrawSelectedRecord(f);
    if (subDevice != kAllSubDevices) return;
    const std::string uid = uidText(*f.view.shown);
    const std::uint16_t shown = drawnSubDevice(f, *f.view.shown);
    if (shown == kAllSubDevices)
        f.log.addLine("   all sub-devices of " + uid +
                      " chosen: read one sub-device first, its page values serve as the pattern.");
    else
        f.log.addLine("   all sub-devices of " + uid + " chosen: the pages show sub-device " +
                      std::to_string(shown) + "; a SET sends only what you change, to every sub-device.");
}

void DrawSelectedRecord(Form& f) {
    Uid uid = 0;
    const bool selected = SelectedDevice(f, uid);
    // Another responder (or none) starts at its root device; the same one keeps its sub-device.
    if (!selected || f.view.shown != uid) f.view.subDevice = kRootDevice;
    resetShownParams(f, selected);
    // The save button acts on any responder (it reads what it saves): it keeps its state.
    auto* save = f.w<QPushButton>("Button46");
    const bool saveOn = save->isEnabled();
    {
        Playback quiet(f);
        RestoreEmptyLook(f);
        ForgetSensorGridDevice(f);
        ResetDimmerTab(f);
        ApplyLanguage(f);
    }
    save->setEnabled(saveOn);
    emptyConfigChooser(f);
    f.w<QLineEdit>("Edit67")->clear();
    f.view.entered.clear();
    f.view.shown.reset();
    if (selected) {
        f.view.shown = uid;
        if (const DeviceRecord* record = f.records.find(uid, drawnSubDevice(f, uid))) {
            Playback playback(f);
            for (const RecordedRead& read : record->reads())
                if (const RecordedReadDrawer* drawer = RecordedReadFor(read.name))
                    playback.play(read, *drawer, uid);
            // What pages that refresh by themselves read last (the sensors).
            if (const RecordedReadDrawer* drawer = RecordedReadFor(DeviceRecord::kLooseReads))
                playback.play(record->looseReads(), *drawer, uid);
        }
        // The Special page's device and the captions that name it follow the selection.
        if (const auto& special = f.tabs[Tab::Special].listClick) special(f);
    }
    // The DMX-Tx faders name the slots of the responder selected now (or none).
    if (const auto& faders = f.tabs[Tab::DmxTx].listClick) faders(f);
    if (f.devices.DeviceCount > 0)
        for (const char* name : {"Button2", "Button10"})
            Reveal(f.w<QPushButton>(name));
    ShowSubDeviceChoice(f);
}

void FollowSelection(Form& f) {
    Uid uid = 0;
    const bool selected = SelectedDevice(f, uid);
    if (selected == f.view.shown.has_value() && (!selected || *f.view.shown == uid)) return;
    DrawSelectedRecord(f);
}

void ConnectDeviceView(Form& f) {
    f.selectionChanged = FollowSelection;
    // Every control the user can change on the pages; the faders and the window's own settings
    // are not a responder's and are left out by their names' absence from the SET checks.
    for (auto* edit : f.window->findChildren<QLineEdit*>())
        QObject::connect(edit, &QLineEdit::textEdited, f.window, [&f, edit] { noteEntered(f, edit); });
    for (auto* button : f.window->findChildren<QAbstractButton*>())
        if (button->isCheckable())
            QObject::connect(button, &QAbstractButton::clicked, f.window,
                             [&f, button] { noteEntered(f, button); });
    for (auto* upDown : f.window->findChildren<UpDown*>())
        QObject::connect(upDown, &UpDown::clicked, f.window, [&f, upDown] { noteEntered(f, upDown); });
    for (auto* slider : f.window->findChildren<QAbstractSlider*>())
        QObject::connect(slider, &QAbstractSlider::actionTriggered, f.window,
                         [&f, slider] { noteEntered(f, slider); });
    auto* subDevices = f.w<QComboBox>("SubDeviceChoice");
    for (auto* box : f.window->findChildren<QComboBox*>())
        if (box != subDevices)
            QObject::connect(box, &QComboBox::activated, f.window, [&f, box] { noteEntered(f, box); });
    QObject::connect(subDevices, &QComboBox::activated, f.window, [&f, subDevices](int index) {
        ChooseSubDevice(f, std::uint16_t(subDevices->itemData(index).toUInt()));
    });
    // Each press may say once that its GETs cannot go to all sub-devices.
    for (auto* button : f.window->findChildren<QAbstractButton*>())
        QObject::connect(button, &QAbstractButton::pressed, f.window, [&f] { f.view.allGetSaid = false; });
    for (auto* upDown : f.window->findChildren<UpDown*>())
        QObject::connect(upDown, &UpDown::clicked, f.window, [&f] { f.view.allGetSaid = false; });
}

} // namespace lumivex
