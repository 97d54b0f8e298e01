// The device list and its selection.
#include "window/DeviceSelection.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <string>

#include "window/Form.h"

namespace lumivex {

QListWidget* DeviceListBox(Form& f) {
    return f.w<QListWidget>("ListBox1");
}

bool SelectedDevice(Form& f, Uid& uid) {
    const int row = DeviceListBox(f)->currentRow();
    if (row < 0 || row >= f.devices.DeviceCount) return false;
    uid = f.devices.DeviceList[std::size_t(row)];
    return true;
}

bool SelectedDeviceForPress(Form& f, Uid& uid, std::string_view what, std::string_view sent) {
    if (SelectedDevice(f, uid)) return true;
    f.log.addLine("   " + std::string(what) + ": no device selected, nothing " + std::string(sent) + ".");
    return false;
}

void SelectDeviceRow(Form& f, int row) {
    {
        QSignalBlocker block(DeviceListBox(f));
        DeviceListBox(f)->setCurrentRow(row);
    }
    if (f.selectionChanged) f.selectionChanged(f);
}

} // namespace lumivex
