// The pages' empty look: how every control that shows something of a responder looked once the
// window was built, before anything was read. Drawing a responder's record starts from it, so a
// page never keeps a value, a check mark, a range, a colour or a hidden field of the responder
// shown before.
#pragma once

namespace lumivex {

struct Form;

// Keeps the look of the parameter pages (Config, Dimmer, Relays, Lock, Special, Sensors) and of the
// frame's responder controls (the user-curve editor, the mask display); called once the window
// is built and its settings are read.
void KeepEmptyLook(Form& f);
// Puts the kept look back: texts, check marks, enabled and hidden states, places and sizes,
// field colours, chooser and slider positions and ranges, list and grid contents. The controls' handlers do
// not run.
void RestoreEmptyLook(Form& f);

} // namespace lumivex
