// DMX receive view: grey squares, white outlines.
#include "views/DmxView.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "views/PaintBox.h"

namespace lumivex {

void DmxView::attach(PaintBox* box) {
    box_ = box;
    box_->onPaint = [this](QPainter& p) { paint(p); };
}

void DmxView::show(const std::uint8_t* packet, std::uint32_t length) {
    levels_.fill(0);
    std::memcpy(levels_.data(), packet, std::min<std::size_t>(length, levels_.size()));
    if (box_) box_->update();
}

void DmxView::paint(QPainter& painter) const {
    painter.setPen(Qt::white);
    for (int j = 0; j < kRows; ++j) {
        for (int k = 0; k < kColumns; ++k) {
            const int level = levels_[std::size_t(1 + kColumns * j + k)];
            painter.setBrush(QColor(level, level, level));
            painter.drawRect(kSquare * k, kSquare * j, kSquare, kSquare);
        }
    }
}

} // namespace lumivex
