// The device list ListBox1 and its selected line, as every tab's operations see them.
#pragma once

#include <string_view>

#include "base/Uid.h"

class QListWidget;

namespace lumivex {

struct Form;

QListWidget* DeviceListBox(Form& f);
// The selected line's responder; false when no line is selected.
bool SelectedDevice(Form& f, Uid& uid);
// As SelectedDevice, for a button the user pressed: with no line selected, one log line says so,
// "   <what>: no device selected, nothing sent." (`sent` "read" for a GET).
bool SelectedDeviceForPress(Form& f, Uid& uid, std::string_view what, std::string_view sent = "sent");
// Selects line `row` (-1: none) without counting as a click on the list; the pages then show the
// record of the responder selected.
void SelectDeviceRow(Form& f, int row);

} // namespace lumivex
