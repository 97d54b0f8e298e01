// The device list ListBox1 and its selected line, as every tab's operations see them.
#pragma once

#include "base/Uid.h"

class QListWidget;

namespace lumivex {

struct Form;

QListWidget* DeviceListBox(Form& f);
// The selected line's responder; false when no line is selected.
bool SelectedDevice(Form& f, Uid& uid);
// Selects line `row` (-1: none) without counting as a click on the list; the pages then show the
// record of the responder selected.
void SelectDeviceRow(Form& f, int row);

} // namespace lumivex
