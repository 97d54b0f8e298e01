// The discovery handlers of the window: full and additional discovery, the device list click and
// the Special tab's mute menu.
#pragma once

#include "base/Uid.h"

namespace lumivex {

struct Form;

void ConnectDiscovery(Form& f);

void Button1Click(Form& f);
void Button37Click(Form& f);
void ListBox1Click(Form& f);

} // namespace lumivex
