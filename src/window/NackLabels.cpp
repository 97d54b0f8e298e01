// NACK reason labels.
#include "window/NackLabels.h"

#include <QLabel>

#include "window/Form.h"

namespace lumivex {
namespace {

void showNack(Form& f, const char* left, const char* right) {
    f.w<QLabel>(right)->clear();
    if (!f.rdm.NackRecorded) return;
    f.w<QLabel>(left)->setText(QString::number(f.rdm.LastNackReason));
    f.w<QLabel>(right)->setText(NackReasonText(f.rdm.LastNackReason));
}

} // namespace

QString NackReasonText(std::uint16_t reason) {
    static const char* const kTexts[] = {
        "Unknown Command",        "Format Error",     "Hardware Error",
        "Proxy Reject",           "Write Protect",    "Unsupported CC",
        "Data out of Range",      "Buffer full",      "Packet size not supported",
        "SubDevice out of Range", "Proxy Buffer full"};
    if (reason < std::size(kTexts)) return QString::fromLatin1(kTexts[reason]);
    return QStringLiteral("Error occurred");
}

void ClearNackLabels(Form& f) {
    for (const char* name :
         {"Label65", "Label66", "Label67", "Label68", "Label69", "Label70", "Label71", "Label72"})
        f.w<QLabel>(name)->clear();
    f.rdm.NackRecorded = false;
}

void ShowConfigNack(Form& f) {
    showNack(f, "Label69", "Label70");
}
void ShowDimmerNack(Form& f) {
    showNack(f, "Label67", "Label68");
}
void ShowLockNack(Form& f) {
    showNack(f, "Label65", "Label66");
}

} // namespace lumivex
