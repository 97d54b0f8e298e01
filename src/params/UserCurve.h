// The user-curve editor: the manufacturer's curve parameter (0xDCCD) read into a graph of nine
// points under the tabs, the points moved one by one, the curve written back, and curves kept in
// ten numbered files Datafile_1.cur .. Datafile_A.cur in the working folder.
#pragma once

#include <string>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Reads curve `curve` (0: the responder's choice) into the editor and shows it.
void GetUserCurve(Form& f, Uid uid, int curve);
// Writes the curve last read, with the points as edited, back to the responder.
void WriteUserCurve(Form& f, Uid uid);
// Empties the graph.
void ClearCurveView(Form& f);
// Draws the graph from the curve state and shows the file controls.
void DrawCurveEditor(Form& f);
// The file of curve slot 1 .. 10, without extension: "Datafile_" and the slot as one hex digit.
std::string CurveFileName(int slot);

// Connects the editor's buttons and up-downs.
void ConnectUserCurve(Form& f);

// Handlers.
void Button38Click(Form& f);
void Button41Click(Form& f);
void Button51Click(Form& f);
void Button52Click(Form& f);
void UpDown47Click(Form& f);
void UpDown48Click(Form& f);
// A click on the up-down of point `k` (UpDown30 + k).
void CurvePointClick(Form& f, int k);

} // namespace lumivex
