// Row 0 of a string grid as its fixed header.
#include "views/HeaderRow.h"

#include <QHeaderView>
#include <QTableWidget>

namespace lumivex {
namespace {

void copyFirstRowToHeader(QTableWidget* grid) {
    if (grid->rowCount() == 0) return;
    grid->setRowHidden(0, true);
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(0, c);
        const QString text = item ? item->text() : QString();
        QTableWidgetItem* caption = grid->horizontalHeaderItem(c);
        if (!caption) {
            caption = new QTableWidgetItem;
            grid->setHorizontalHeaderItem(c, caption);
        }
        if (caption->text() != text) caption->setText(text);
    }
}

} // namespace

void ShowFirstRowAsHeader(QTableWidget* grid) {
    QAbstractItemModel* model = grid->model();
    QObject::connect(model, &QAbstractItemModel::dataChanged, grid,
                     [grid](const QModelIndex& topLeft, const QModelIndex&) {
                         if (topLeft.row() == 0) copyFirstRowToHeader(grid);
                     });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid,
                     [grid](const QModelIndex&, int first, int) {
                         if (first == 0) copyFirstRowToHeader(grid);
                     });
    QObject::connect(model, &QAbstractItemModel::columnsInserted, grid,
                     [grid] { copyFirstRowToHeader(grid); });
    QHeaderView* header = grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setVisible(true);
    copyFirstRowToHeader(grid);
}

} // namespace lumivex
