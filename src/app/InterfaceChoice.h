// The choice of the FTDI device on the Info page: the devices present (description and serial
// number), and "the first FTDI device" as before. The choice is kept in config.lvx (FTDISERIAL=)
// and from then on only that device is opened: a USB-serial cable plugged in beside the interface
// is never taken over.
#pragma once

namespace lumivex {

struct Form;

// The chooser's entries: the first device (the default), each FTDI device the port lists, and the
// chosen one while it is not plugged in.
void FillInterfaceChoice(Form& f);
// The port takes the device config.lvx names (FormCreate, after the settings are read).
void ApplyInterfaceSetting(Form& f);
// Fills the chooser when the Info page opens and acts on the user's choice.
void ConnectInterfaceChoice(Form& f);

} // namespace lumivex
