// Wiring of the parameter operations' handlers, and the device names loaded at start-up.
#include "params/Params.h"

#include <QAbstractButton>
#include <QComboBox>
#include <filesystem>

#include "params/Addressing.h"
#include "params/DeviceInfo.h"
#include "params/Dimmer.h"
#include "params/Lock.h"
#include "params/ReadAll.h"
#include "params/Sensors.h"
#include "params/Status.h"
#include "params/UserCurve.h"
#include "views/UpDown.h"
#include "window/Form.h"
#include "window/TabTable.h"

namespace lumivex {
namespace {

void onClick(Form& f, const char* button, void (*handler)(Form&)) {
    QObject::connect(f.w<QAbstractButton>(QString::fromLatin1(button)), &QAbstractButton::clicked, f.window,
                     [&f, handler] { handler(f); });
}

// The Config page's part of a device list click: the parameter chooser empties and the page's SET
// buttons wait for the next read-all.
void configListClick(Form& f) {
    f.w<QComboBox>("ComboBox1")->clear();
    for (const char* name : {"Button3", "Button4", "Button5", "Button11"})
        f.w<QAbstractButton>(QString::fromLatin1(name))->setEnabled(false);
}

void onUpDown(Form& f, const char* name, void (*handler)(Form&)) {
    QObject::connect(f.w<UpDown>(QString::fromLatin1(name)), &UpDown::clicked, f.window,
                     [&f, handler] { handler(f); });
}

} // namespace

void ConnectParams(Form& f) {
    f.tabs[Tab::Config].listClick = configListClick;
    // Config tab and the frame.
    onClick(f, "Button2", Button2Click);
    onClick(f, "Button3", Button3Click);
    onClick(f, "Button4", Button4Click);
    onClick(f, "Button5", Button5Click);
    onClick(f, "Button10", Button10Click);
    // Only the user's click changes the identify mode; a read that sets the box does not.
    onClick(f, "CheckBox25", CheckBox25Click);
    onClick(f, "Button15", Button15Click);
    onClick(f, "Button16", Button16Click);
    onClick(f, "Button17", Button17Click);
    onUpDown(f, "UpDown1", UpDown1Click);
    onUpDown(f, "UpDown41", UpDown41Click);
    ConnectDimmer(f);
    ConnectLock(f);
    ConnectSensors(f);
    ConnectUserCurve(f);
    // Special tab.
    onClick(f, "Button42", Button42Click);
    onUpDown(f, "UpDown45", UpDown45Click);
}

void LoadDeviceNames(Form& f) {
    const auto file = f.file("devnames.lst");
    if (std::filesystem::exists(file)) f.params.DeviceNameList.load(file);
}

} // namespace lumivex
