// The device list's lines: the UID as the line's text (what the program takes from a line), and
// the responder's name beside it in a softer colour, cut with an ellipsis where the list is too narrow (the
// line's tooltip shows it whole).
#pragma once

#include <QStyledItemDelegate>

namespace lumivex {

// The item data role that holds the name shown beside the UID.
inline constexpr int kDeviceNameRole = Qt::UserRole + 1;

class DeviceNameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The name's colour: the line's text colour two thirds of the way, the rest the line's
    // background, so the name stays readable (about 5.7 : 1 for black on white).
    static QColor nameColour(const QPalette& palette, bool selected);
};

} // namespace lumivex
