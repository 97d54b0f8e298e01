// The device list's lines with the responder's name beside the UID.
#include "views/DeviceNameDelegate.h"

#include <QApplication>
#include <QPainter>

namespace lumivex {

void DeviceNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QString name = index.data(kDeviceNameRole).toString();
    if (name.isEmpty()) return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const int gap = opt.fontMetrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    QRect nameRect = textRect.adjusted(opt.fontMetrics.horizontalAdvance(opt.text) + gap, 0, 0, 0);
    if (nameRect.width() <= 0) return;
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText)
                             : opt.palette.color(QPalette::Disabled, QPalette::Text));
    // The UIDs are in the list's fixed-pitch font; the name in the window's narrower one fits more
    // of itself beside them.
    QFont nameFont = QApplication::font();
    if (opt.font.pointSizeF() > 0) nameFont.setPointSizeF(opt.font.pointSizeF() * 0.9);
    painter->setFont(nameFont);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameRect.width()));
    painter->restore();
}

} // namespace lumivex
