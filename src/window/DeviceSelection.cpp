// The device list and its selection.
#include "window/DeviceSelection.h"

#include <QListWidget>
#include <QSignalBlocker>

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

void SelectDeviceRow(Form& f, int row) {
    {
        QSignalBlocker block(DeviceListBox(f));
        DeviceListBox(f)->setCurrentRow(row);
    }
    if (f.selectionChanged) f.selectionChanged(f);
}

} // namespace lumivex
