// Wiring of the parameter operations' handlers, and the device names loaded at start-up.
#include "params/Params.h"

#include <QAbstractButton>
#include <QComboBox>
#include <filesystem>

#include "params/Addressing.h"
#include "params/DeviceInfo.h"
#include "params/DeviceView.h"
#include "params/Dimmer.h"
#include "params/Hold.h"
#include "params/Lock.h"
#include "params/ParamAccess.h"
#include "params/ReadAll.h"
#include "params/Relays.h"
#include "params/Sensors.h"
#include "params/Special.h"
#include "params/Status.h"
#include "params/UserCurve.h"
#include "views/UpDown.h"
#include "window/Form.h"
#include "window/TabTable.h"

namespace lumivex {

void ConnectParams(Form& f) {
    // First, so that every page handler connected below sees its control as entered.
    ConnectDeviceView(f);
    ConnectReadAll(f);
    ConnectAddressingReads(f);
    ConnectDeviceInfoReads(f);
    // Config tab and the frame.
    OnClick(f, "Button2", Button2Click);
    OnClick(f, "Button3", Button3Click);
    OnClick(f, "Button4", Button4Click);
    OnClick(f, "Button5", Button5Click);
    OnClick(f, "Button10", Button10Click);
    // Only the user's click changes the identify mode; a read that sets the box does not.
    OnClick(f, "CheckBox25", CheckBox25Click);
    OnClick(f, "Button15", Button15Click);
    OnClick(f, "Button16", Button16Click);
    OnClick(f, "Button17", Button17Click);
    OnUpDown(f, "UpDown1", UpDown1Click);
    OnUpDown(f, "UpDown41", UpDown41Click);
    ConnectDimmer(f);
    ConnectHold(f);
    ConnectLock(f);
    ConnectRelays(f);
    ConnectSensors(f);
    ConnectSpecial(f);
    ConnectUserCurve(f);
    // Special tab.
    OnClick(f, "Button42", Button42Click);
    OnUpDown(f, "UpDown45", UpDown45Click);
}

} // namespace lumivex
