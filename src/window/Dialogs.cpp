// Qt implementation of the dialog seam.
#include "window/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace lumivex {

void QtDialogs::message(const QString& text) {
    QMessageBox::information(parent_, QString(), text);
}

bool QtDialogs::question(const QString& text) {
    return QMessageBox::question(parent_, QString(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtDialogs::error(const QString& text) {
    QMessageBox::critical(parent_, QString(), text);
}

QString QtDialogs::openFileName(const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

QString QtDialogs::saveFileName(const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(parent_, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace lumivex
