// The pages drawn from the selected responder's record.
#include "params/DeviceView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "params/Dimmer.h"
#include "params/EmptyLook.h"
#include "params/ParamAccess.h"
#include "params/Sensors.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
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

void noteEntered(Form& f, QWidget* control) {
    if (!DrawingRecord(f)) f.view.entered.insert(control->objectName());
}

} // namespace

void DrawSelectedRecord(Form& f) {
    Uid uid = 0;
    const bool selected = SelectedDevice(f, uid);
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
        if (const DeviceRecord* record = f.records.find(uid)) {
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
    for (auto* box : f.window->findChildren<QComboBox*>())
        QObject::connect(box, &QComboBox::activated, f.window, [&f, box] { noteEntered(f, box); });
}

} // namespace lumivex
