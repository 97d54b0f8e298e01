// The pages follow the selected responder: each shows that responder's record (what was read of
// it and is still true), or its empty look where nothing was read. Drawing a record runs the
// reads it holds once more, answered from the record instead of the line, so a page shows a
// played-back value exactly as it showed it when it was read.
#pragma once

#include <cstdint>

namespace lumivex {

struct Form;

// Draws the selected responder's record on every page (the empty look with nothing selected):
// the window is reset as a read starts, then each read in the record is played back in the order
// it was made, without a log line, a dialog, a pause or a byte on the line. What the user had
// entered and not sent is dropped: it was entered for the responder shown before.
void DrawSelectedRecord(Form& f);
// Shows the sub-device chooser (SubDeviceChoice: root, 1 .. n, all) when the root device of the
// responder shown reported sub-devices in DEVICE_INFO, and hides it otherwise.
void ShowSubDeviceChoice(Form& f);
// The pages show and address `subDevice` of the responder shown: its own record is drawn, as a
// change of selection draws another responder's.
void ChooseSubDevice(Form& f, std::uint16_t subDevice);
// Draws when the selected responder is not the one the pages show.
void FollowSelection(Form& f);
// Wires the selection to the drawing and notes which controls the user changes; called before
// the pages' own handlers are connected, so that a handler sees its control as entered.
void ConnectDeviceView(Form& f);

} // namespace lumivex
