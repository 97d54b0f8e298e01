// The device list's lines: the UID as the line's text (what the program takes from a line), and
// the responder's name beside it in grey, cut with an ellipsis where the list is too narrow (the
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
};

} // namespace lumivex
