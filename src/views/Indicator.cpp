// Indicator square widget.
#include "views/Indicator.h"

#include <QPainter>

namespace lumivex {

Indicator::Indicator(QWidget* parent) : QWidget(parent) {
    resize(16, 16);
}

void Indicator::setColor(const QColor& c) {
    color_ = c;
    update();
}

void Indicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color_);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace lumivex
