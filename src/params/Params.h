// Wiring of the parameter operations' handlers and the entry points other parts call.
#pragma once

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Connects every handler of the parameter tabs.
void ConnectParams(Form& f);
// FormCreate's part: loads devnames.lst if it exists; a file that cannot be read is named in the
// log and never rewritten (params/DeviceInfo.cpp).
void LoadDeviceNames(Form& f);

} // namespace lumivex
