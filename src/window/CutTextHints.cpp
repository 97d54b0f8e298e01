// Whole texts of cut fields as hints.
#include "window/CutTextHints.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include "views/TextFit.h"

namespace lumivex {
namespace {

class CutTextHints : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->echoMode() != QLineEdit::Normal) return false;
        const QString text = edit->text();
        if (text.isEmpty() || LineEditWidthFor(edit, text) <= edit->width()) return false;
        const QString hint = edit->toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           hint.isEmpty() ? text : text + QStringLiteral("\n\n") + hint, edit);
        return true;
    }
};

} // namespace

void ShowCutTextsAsHints(QWidget* window) {
    auto* hints = new CutTextHints(window);
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        edit->installEventFilter(hints);
}

} // namespace lumivex
