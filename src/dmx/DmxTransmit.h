// DMX output: the 24 faders over the 513-byte universe, the frame over a directly driven
// interface, the universe to a Pro widget, and the DmxTimer rows of the DMX-Tx and Sensors pages.
#pragma once

namespace lumivex {

struct Form;

// Sends DmxUniverse (start code and 512 slots) as one frame after a break. A failed write logs
// "Tapline connection lost", stops DmxTimer until the DMX-Tx tab is chosen again and returns false.
// The first frame that goes out starts the output: unless its share of the line is off
// (DMXSHARE), the frame goes out every 30 ms on every page from then on, and the link repeats it
// between the exchanges of any RDM work.
bool SendDmxFrameDirect(Form& f);
// The DMX-Tx step of each DmxTimer tick on that page: over the direct link one frame, then the
// timer at 30 ms. A Pro widget repeats the universe by itself.
void DmxTxStep(Form& f);
// Pro widget: stops DmxTimer and sends the universe with label 6. Nothing on other links.
void SendDmxToWidget(Form& f);
// Clamps FaderBankOffset to 1 .. 489, numbers FLabel1 to FLabel24 from it and sets the faders to
// the levels the universe holds there. Moving the bank sends nothing: the universe is unchanged.
void ShowFaderBank(Form& f);
// True while the program itself sends a DMX frame on every DmxTimer tick (the direct link, the
// timer running). A fader's auto-repeat steps nothing then: a click is one step.
bool FramesRun(Form& f);
// Fader `n` (1 to 24) was moved: its level into its label and into the universe, then
// SendDmxToWidget.
void FaderChange(Form& f, int n);
// Registers the DMX-Tx row of the tab table (DmxTimer at 30 ms, ticking DmxTxStep), the faders,
// the bank scroll bar, and the Sensors row's DMX part: while a device is selected each tick runs
// the sensor refresh registered before (ConnectParams), then sends the universe (a frame on the
// direct link, label 6 to a widget), at 1000 ms.
void ConnectDmxTransmit(Form& f);

} // namespace lumivex
