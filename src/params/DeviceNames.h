// Names in the device list: beside each UID the responder's label (its model where it has none,
// else the name devnames.lst keeps for it), and a tooltip with the label, model, manufacturer,
// start address and footprint as far as they were read. The line's text stays the UID.
#pragma once

#include "base/Uid.h"

namespace lumivex {

struct Form;

// The line of `uid`, if listed, shows what its record and devnames.lst know.
void ShowDeviceName(Form& f, Uid uid);
// True for the parameters whose answers a line shows.
bool NamesShowParameter(std::uint16_t pid);
// Puts the names' drawing on the device list.
void ConnectDeviceNames(Form& f);

} // namespace lumivex
