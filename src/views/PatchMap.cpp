// Patch map: slot occupancy, cell geometry and painting.
#include "views/PatchMap.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "views/PaintBox.h"

namespace lumivex {

PatchMapModel::PatchMapModel(std::span<const PatchBlock> blocks) {
    for (const PatchBlock& b : blocks) {
        const int weight = b.selected ? 2 : 1;
        const int first = std::max(b.start, 0);
        const int end = std::min(b.start + b.footprint, kDmxSlotCount);
        for (int s = first; s < end; ++s)
            counts_[std::size_t(s)] += weight;
    }
}

QColor PatchMapModel::colourOfCount(int count) {
    switch (count) {
    case 0:
        return QColor(255, 255, 255);
    case 1:
        return QColor(0, 255, 0);
    case 2:
        return QColor(128, 0, 128);
    default:
        return QColor(255, 0, 0);
    }
}

QRect PatchMapModel::cell(int slot) {
    return QRect((slot % kColumns) * kCellPixels, (slot / kColumns) * kCellPixels, kCellPixels, kCellPixels);
}

std::optional<int> PatchMapModel::slotAt(QPoint point) {
    if (point.x() < 0 || point.y() < 0) return std::nullopt;
    const int column = point.x() / kCellPixels;
    const int row = point.y() / kCellPixels;
    if (column >= kColumns || row >= kRows) return std::nullopt;
    return row * kColumns + column;
}

PatchMap::PatchMap(PaintBox* surface) : QObject(surface), surface_(surface) {
    surface->installEventFilter(this);
    surface->onPaint = [this](QPainter& p) { paint(p); };
    connect(surface, &PaintBox::mouseMoved, this, [this](QPoint pos, Qt::MouseButtons buttons) {
        if (buttons & Qt::LeftButton) emit dragMoved(PatchMapModel::slotAt(pos).value_or(-1));
    });
    connect(surface, &PaintBox::mouseReleased, this,
            [this](QPoint pos, Qt::MouseButton) { emit released(PatchMapModel::slotAt(pos).value_or(-1)); });
}

QString PatchMap::hoverTextAt(QPoint point) const {
    const auto slot = PatchMapModel::slotAt(point);
    return slot && hoverText ? hoverText(*slot) : QString();
}

bool PatchMap::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = hoverTextAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, surface_,
                           PatchMapModel::cell(*PatchMapModel::slotAt(help->pos())));
    return true;
}

PatchMapModel PatchMap::model() const {
    const std::vector<PatchBlock> shown = blocks ? blocks() : std::vector<PatchBlock>{};
    return PatchMapModel(shown);
}

void PatchMap::paint(QPainter& painter) const {
    const PatchMapModel m = model();
    painter.setPen(Qt::black);
    for (int s = 0; s < kDmxSlotCount; ++s) {
        // The outline lies on the cell's own edge pixels, 16 x 16 in all.
        const QRect r = PatchMapModel::cell(s);
        painter.setBrush(m.colour(s));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PatchMap::redraw() {
    surface_->update();
}

} // namespace lumivex
