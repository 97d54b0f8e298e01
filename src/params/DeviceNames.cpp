// Names and tooltips of the device list's lines.
#include "params/DeviceNames.h"

#include <QListWidget>
#include <QStringList>
#include <algorithm>

#include "params/DeviceNameFile.h"
#include "params/ParamAccess.h"
#include "rdm/RdmMessage.h"
#include "rdm/codec/Identity.h"
#include "views/DeviceNameDelegate.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// A text parameter of the record as the window shows texts; empty when not read.
QString recordText(const DeviceRecord* record, std::uint16_t pid) {
    if (!record) return {};
    const auto text = record->value<codec::Text>(pid);
    return text ? ShownText(text->text, codec::kLabelMax).trimmed() : QString();
}

void showName(Form& f, QListWidgetItem* item, Uid uid) {
    const DeviceRecord* record = f.records.find(uid);
    const QString label = recordText(record, kPidDeviceLabel);
    const QString model = recordText(record, kPidDeviceModelDescription);
    const QString maker = recordText(record, kPidManufacturerLabel);
    QString kept;
    if (auto name = KeptDeviceName(f.params.DeviceNameList, uid)) kept = fromCp1252(*name).trimmed();
    const QString shown = !label.isEmpty() ? label : !model.isEmpty() ? model : kept;
    item->setData(kDeviceNameRole, shown);

    QStringList tip{QString::fromStdString(uidText(uid))};
    if (!label.isEmpty() || !kept.isEmpty()) tip << (label.isEmpty() ? kept : label);
    QStringList product;
    if (!model.isEmpty()) product << model;
    if (!maker.isEmpty()) product << maker;
    if (!product.isEmpty()) tip << product.join(QStringLiteral(", "));
    if (record) {
        if (auto info = record->value<codec::DeviceInfo>(kPidDeviceInfo)) {
            if (info->footprint > 0 && info->startAddress != codec::DeviceInfo::kNoStartAddress)
                tip << QStringLiteral("DMX %1-%2 (%3 ch)")
                           .arg(info->startAddress)
                           .arg(int(info->startAddress) + info->footprint - 1)
                           .arg(info->footprint);
            else
                tip << QStringLiteral("DMX: 0 ch");
        }
    }
    item->setToolTip(tip.join(QLatin1Char('\n')));
}

} // namespace

bool NamesShowParameter(std::uint16_t pid) {
    return pid == kPidDeviceInfo || pid == kPidDeviceLabel || pid == kPidDeviceModelDescription ||
           pid == kPidManufacturerLabel;
}

void ShowDeviceName(Form& f, Uid uid) {
    auto* list = DeviceListBox(f);
    const int rows = std::min(int(f.devices.DeviceCount), list->count());
    for (int row = 0; row < rows; ++row)
        if (f.devices.DeviceList[std::size_t(row)] == uid) showName(f, list->item(row), uid);
}

void ConnectDeviceNames(Form& f) {
    auto* list = DeviceListBox(f);
    list->setItemDelegate(new DeviceNameDelegate(list));
}

} // namespace lumivex
