// Fields too narrow for what they show: a rest of the pointer on one shows its whole text as the
// hint, above the field's own hint.
#pragma once

class QWidget;

namespace lumivex {

// Every line edit of `window` whose text does not fit shows the whole text as its hint (password
// fields never do).
void ShowCutTextsAsHints(QWidget* window);

} // namespace lumivex
