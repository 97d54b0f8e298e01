// The window reset that every read of a responder and every language change starts with.
#pragma once

#include <QString>

class QWidget;

namespace lumivex {

struct Form;

// Returns the window to its empty look (fields emptied, disabled or hidden until a read fills them)
// and puts on the captions and hints of the current language.
void ApplyLanguage(Form& f);

// The text or caption of an edit, label, button, text box or group box.
void SetWidgetText(QWidget* w, const QString& text);
QString WidgetText(QWidget* w);

} // namespace lumivex
