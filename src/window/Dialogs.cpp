// Qt implementation of the dialog seam.
#include "window/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "base/TextFile.h"
#include "window/Text.h"

namespace lumivex {
namespace {

QString boxText(const QString& text) {
    if (text.size() <= kDialogTextMax) return text;
    return text.left(kDialogTextMax) + QStringLiteral("...");
}

} // namespace

QString FileValueNotAnInteger(std::string_view file, std::string_view place, std::string_view value) {
    return fromCp1252(file) + QStringLiteral(", ") + fromCp1252(place) + QStringLiteral(": '") +
           fromCp1252(excerpt(value)) + QStringLiteral("' is not a valid integer value");
}

void QtDialogs::message(const QString& text) {
    QMessageBox::information(parent_, QString(), boxText(text));
}

bool QtDialogs::question(const QString& text) {
    return QMessageBox::question(parent_, QString(), boxText(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtDialogs::error(const QString& text) {
    QMessageBox::critical(parent_, QString(), boxText(text));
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
