// The FTDI device choice.
#include "app/InterfaceChoice.h"

#include <QComboBox>
#include <string>

#include "app/Settings.h"
#include "window/Form.h"
#include "window/TabTable.h"

namespace lumivex {
namespace {

const QString kFirstDeviceText = QStringLiteral("Erstes FTDI-Gerät / first FTDI device");

QComboBox* chooser(Form& f) {
    return f.w<QComboBox>("InterfaceChoice");
}

std::string chosenSetting(const Form& f) {
    return f.settings.list.value(kKeyFtdiSerial).value_or("");
}

void choose(Form& f, int index) {
    const std::string serial = chooser(f)->itemData(index).toString().toStdString();
    if (serial == f.rdm.port.ChosenDevice()) return;
    f.settings.list.set(kKeyFtdiSerial, serial);
    WriteSettings(f);
    f.rdm.port.ChooseDevice(serial);
    f.log.addLine(serial.empty() ? std::string("USB interface: the first FTDI device found is used.")
                                 : "USB interface: only the FTDI device with serial " + serial + " is used.");
    // The FTDI device in use now gives way to the chosen one (olad's link stays as it is).
    if (f.rdm.UsesEngine()) return;
    f.rdm.CloseInterface();
    if (!f.rdm.OpenInterface() && f.rdm.onLost) f.rdm.onLost();
}

} // namespace

void FillInterfaceChoice(Form& f) {
    auto* box = chooser(f);
    const std::string chosen = f.rdm.port.ChosenDevice();
    box->clear();
    box->addItem(kFirstDeviceText, QString());
    int current = 0;
    for (const FtdiUsbDevice& d : f.rdm.port.ListDevices()) {
        // A device without a serial number cannot be told from another: it is only ever the first.
        if (d.serial.empty()) continue;
        box->addItem(QString::fromStdString(FtdiDeviceText(d)), QString::fromStdString(d.serial));
        if (d.serial == chosen) current = box->count() - 1;
    }
    if (!chosen.empty() && current == 0) {
        box->addItem(QStringLiteral("serial %1 (not plugged in)").arg(QString::fromStdString(chosen)),
                     QString::fromStdString(chosen));
        current = box->count() - 1;
    }
    box->setCurrentIndex(current);
}

void ApplyInterfaceSetting(Form& f) {
    f.rdm.port.ChooseDevice(chosenSetting(f));
    FillInterfaceChoice(f);
}

void ConnectInterfaceChoice(Form& f) {
    QObject::connect(chooser(f), &QComboBox::activated, f.window, [&f](int index) { choose(f, index); });
    TabRow& info = f.tabs[Tab::Info];
    info.opened = [before = info.opened](Form& form) {
        if (before) before(form);
        FillInterfaceChoice(form);
    };
}

} // namespace lumivex
