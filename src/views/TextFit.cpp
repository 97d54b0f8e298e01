// Widths that show a text whole.
#include "views/TextFit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

namespace lumivex {
namespace {

// QLineEdit keeps this many pixels free on each side inside its contents, and one for the cursor.
constexpr int kLineEditInnerMargin = 2;
constexpr int kCursorWidth = 1;

} // namespace

int LineEditWidthFor(const QLineEdit* edit, const QString& text) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins margins = edit->textMargins();
    const int chrome =
        edit->width() - contents.width() + margins.left() + margins.right() + 2 * kLineEditInnerMargin;
    return QFontMetrics(edit->font()).horizontalAdvance(text) + kCursorWidth + chrome;
}

int CellWidthFor(const QTableView* view, const QString& text) {
    // Item views keep the focus frame's margin and one pixel free on each side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return QFontMetrics(view->font()).horizontalAdvance(text) + 2 * margin;
}

} // namespace lumivex
