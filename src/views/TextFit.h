// How wide a control must be to show a text whole, by the control's own font and style.
#pragma once

#include <QString>

class QLineEdit;
class QTableView;

namespace lumivex {

// The width `edit` needs to show `text` whole, cursor included: the text's advance in the edit's
// font plus its frame and inner margins.
int LineEditWidthFor(const QLineEdit* edit, const QString& text);

// The width a column of `view` needs to show `text` whole in a cell, the cell's text margins
// included.
int CellWidthFor(const QTableView* view, const QString& text);

} // namespace lumivex
