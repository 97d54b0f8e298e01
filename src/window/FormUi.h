// Builds the whole main window from its Designer files: the fixed frame and the ten tabs.
#pragma once

class QWidget;

namespace lumivex {

// Creates every control of the main window as children of `window`, each with its name as
// objectName. The window gets its fixed client size.
void setupFormUi(QWidget* window);

} // namespace lumivex
