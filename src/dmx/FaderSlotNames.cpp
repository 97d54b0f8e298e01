// Slot names under the DMX-Tx faders.
#include "dmx/FaderSlotNames.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <QLabel>

#include "dmx/DmxState.h"
#include "dmx/DmxTransmit.h"
#include "rdm/RecordedSlots.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

constexpr int kFaderCount = 24;

} // namespace

QString FaderSlotNameLabel(int n) {
    return QStringLiteral("SlotName%1").arg(n);
}

void ShowFaderSlotNames(Form& f) {
    std::optional<RecordedSlots> shown;
    Uid uid = 0;
    if (SelectedDevice(f, uid))
        if (const DeviceRecord* record = f.records.find(uid)) shown = SlotsOf(*record);
    const int offset = DmxStateOf(f).FaderBankOffset;
    for (int n = 1; n <= kFaderCount; ++n) {
        auto* label = f.w<QLabel>(FaderSlotNameLabel(n));
        QString name;
        QString hint;
        if (shown) {
            const int index = offset + n - 1 - shown->startAddress;
            if (index >= 0 && index < int(shown->names.size())) {
                name = fromCp1252(shown->names[std::size_t(index)]);
                hint = QString::fromStdString(uidText(uid)) + QStringLiteral(": slot %1").arg(index + 1);
                if (!name.isEmpty()) hint += QStringLiteral(": ") + name;
            }
        }
        label->setText(QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->width()));
        label->setToolTip(hint);
    }
}

void ConnectFaderSlotNames(Form& f) {
    // After the bank's own handler (connected before): the offset is clamped by then.
    QObject::connect(f.w<QAbstractSlider>("ScrollBar25"), &QAbstractSlider::valueChanged, f.window,
                     [&f] { ShowFaderSlotNames(f); });
    TabRow& row = f.tabs[Tab::DmxTx];
    row.listClick = [before = row.listClick](Form& form) {
        if (before) before(form);
        ShowFaderSlotNames(form);
    };
    row.opened = [before = row.opened](Form& form) {
        if (before) before(form);
        ShowFaderSlotNames(form);
    };
}

} // namespace lumivex
