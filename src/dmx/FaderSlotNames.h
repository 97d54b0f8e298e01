// The DMX-Tx faders name the slots of the selected responder's footprint: under each fader's
// slot number (FLabel1 .. FLabel24) SlotName1 .. SlotName24 show what the slot does, as the
// responder's record tells it (slot information read with the read-all).
#pragma once

#include <QString>

namespace lumivex {

struct Form;

// Names the faders' slots for the bank shown: a slot of the selected responder's footprint shows
// its name (cut to the label, the whole name and the responder as the label's hint); any other
// slot shows nothing.
void ShowFaderSlotNames(Form& f);
// The name label under fader `n` (1 to 24).
QString FaderSlotNameLabel(int n);
// The names follow the bank, the selection (the DMX-Tx page's list click, run also when a record
// is drawn) and the page being opened.
void ConnectFaderSlotNames(Form& f);

} // namespace lumivex
