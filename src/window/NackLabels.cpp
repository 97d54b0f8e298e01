// NACK reason labels.
#include "window/NackLabels.h"

#include <QLabel>

#include "rdm/NackReason.h"
#include "window/Form.h"

namespace lumivex {
namespace {

void showNack(Form& f, const char* left, const char* right) {
    f.w<QLabel>(right)->clear();
    if (!f.LastNackReason) return;
    f.w<QLabel>(left)->setText(QString::number(*f.LastNackReason));
    f.w<QLabel>(right)->setText(QString::fromLatin1(nackLabelText(*f.LastNackReason)));
}

} // namespace

void ClearNackLabels(Form& f) {
    for (const char* name :
         {"Label65", "Label66", "Label67", "Label68", "Label69", "Label70", "Label71", "Label72"})
        f.w<QLabel>(name)->clear();
    f.LastNackReason.reset();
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
