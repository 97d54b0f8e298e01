// Wiring of the parameter operations' handlers and the entry points other parts call.
#pragma once

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Connects every handler of the parameter tabs.
void ConnectParams(Form& f);
// FormCreate's part: loads devnames.lst if it exists.
void LoadDeviceNames(Form& f);

} // namespace lumivex
