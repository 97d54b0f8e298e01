// Up-down chooser widget.
#include "views/UpDown.h"

#include <QToolButton>
#include <algorithm>

namespace lumivex {

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    connect(up_, &QToolButton::clicked, this, [this] { click(Up); });
    connect(down_, &QToolButton::clicked, this, [this] { click(Down); });
    resize(17, 21);
}

void UpDown::setPosition(int p) {
    position_ = std::clamp(p, std::min(min_, max_), std::max(min_, max_));
}

void UpDown::setMin(int m) {
    min_ = m;
    setPosition(position_);
}

void UpDown::setMax(int m) {
    max_ = m;
    setPosition(position_);
}

void UpDown::setHorizontal(bool h) {
    horizontal_ = h;
    up_->setArrowType(h ? Qt::RightArrow : Qt::UpArrow);
    down_->setArrowType(h ? Qt::LeftArrow : Qt::DownArrow);
    layoutButtons();
}

void UpDown::click(Button button) {
    if (!isEnabled()) return;
    setPosition(position_ + (button == Up ? increment_ : -increment_));
    emit clicked(button);
}

void UpDown::resizeEvent(QResizeEvent*) {
    layoutButtons();
}

void UpDown::layoutButtons() {
    const int w = width(), h = height();
    if (horizontal_) {
        down_->setGeometry(0, 0, w / 2, h);
        up_->setGeometry(w / 2, 0, w - w / 2, h);
    } else {
        up_->setGeometry(0, 0, w, h / 2);
        down_->setGeometry(0, h / 2, w, h - h / 2);
    }
}

} // namespace lumivex
