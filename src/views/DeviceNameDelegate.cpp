// The device list's lines with the responder's name beside the UID.
#include "views/DeviceNameDelegate.h"

#include <QApplication>
#include <QPainter>

namespace lumivex {

QColor DeviceNameDelegate::nameColour(const QPalette& palette, bool selected) {
    if (selected) return palette.color(QPalette::HighlightedText);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const auto mix = [](int t, int b) { return (2 * t + b) / 3; };
    return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                  mix(text.blue(), base.blue()));
}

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
    painter->setPen(nameColour(opt.palette, selected));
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
