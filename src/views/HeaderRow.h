// A string grid whose first row holds its column captions, shown as the grid's own header: the
// captions stay in place while the rows scroll under them.
#pragma once

class QTableWidget;

namespace lumivex {

// Hides row 0 among the rows and shows its texts in the horizontal header, now and whenever row 0
// changes or comes back after the rows were removed. Call once, when the grid is built.
void ShowFirstRowAsHeader(QTableWidget* grid);

} // namespace lumivex
