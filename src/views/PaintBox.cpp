// Paint box widget.
#include "views/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumivex {

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (onPaint) onPaint(p);
}

void PaintBox::mousePressEvent(QMouseEvent* e) {
    emit mousePressed(e->pos(), e->button());
}
void PaintBox::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e->pos(), e->buttons());
}
void PaintBox::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseReleased(e->pos(), e->button());
}

} // namespace lumivex
