// DMX receive view: grey cells with their levels, white outlines, slot headers.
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

QRect DmxView::cell(int slot) {
    const int k = (slot - 1) % kColumns, j = (slot - 1) / kColumns;
    return {kRowHeaderWidth + kCellWidth * k, kColumnHeaderHeight + kCellHeight * j, kCellWidth, kCellHeight};
}

QColor DmxView::valueColour(int level) {
    // Level 118 is where black and white text stand out equally (about 4.6 : 1).
    return level >= 118 ? Qt::black : Qt::white;
}

void DmxView::paint(QPainter& painter) const {
    painter.fillRect(0, 0, kRowHeaderWidth + kCellWidth * kColumns, kColumnHeaderHeight + kCellHeight * kRows,
                     Qt::white);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int k = 0; k < kColumns; ++k)
        painter.drawText(QRect(kRowHeaderWidth + kCellWidth * k, 0, kCellWidth, kColumnHeaderHeight),
                         Qt::AlignCenter, QStringLiteral("+%1").arg(k));
    for (int j = 0; j < kRows; ++j)
        painter.drawText(QRect(0, kColumnHeaderHeight + kCellHeight * j, kRowHeaderWidth - 3, kCellHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(1 + kColumns * j));
    for (int slot = 1; slot <= kColumns * kRows; ++slot) {
        const int level = levels_[std::size_t(slot)];
        const QRect r = cell(slot);
        painter.setPen(Qt::white);
        painter.setBrush(QColor(level, level, level));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(valueColour(level));
        painter.drawText(r, Qt::AlignCenter, QString::number(level));
    }
}

} // namespace lumivex
