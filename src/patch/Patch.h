// The Patch page: start addresses and footprints of every listed responder, read with one button
// and written with another, the map of the 512 slots, and the selected responder dragged to a new
// start address with the mouse.
#pragma once

namespace lumivex {

struct Form;
class PatchMap;

// Builds the map on PaintBox1, connects Button6, Button7 and the map's mouse, and registers the
// page's device-list click.
void ConnectPatch(Form& f);

// "Read": GET DEVICE_INFO of every listed responder; each acknowledged answer replaces that
// responder's entry. Then no line is selected and the map is drawn again.
void Button6Click(Form& f);
// "Write": SET DMX_START_ADDRESS of every listed responder whose entry holds a start address
// with its footprint inside the universe; every other listed responder is named in the log.
void Button7Click(Form& f);
// The page's part of ListBox1Click: the selected UID in Edit67, the drag starts from its entry.
void PatchListClick(Form& f);
// The pointer moved with the left button held over `slot` (-1: outside the grid): the selected
// responder is shown there when its footprint fits, else it stays where it was last shown.
void PaintBox1MouseMove(Form& f, int slot);
// A button was released over `slot` (-1: outside the grid): the selected responder's entry takes
// the position it is shown at. Nothing is sent until "Write".
void PaintBox1MouseUp(Form& f, int slot);

// The map on PaintBox1.
PatchMap& PatchMapOf(Form& f);

} // namespace lumivex
