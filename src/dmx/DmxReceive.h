// DMX receive over a Pro widget: the DMX-Rx page's receive step, the view, the packet log lines
// and saving the message log.
#pragma once

#include <cstdint>

namespace lumivex {

struct Form;

// One receive step (each DmxTimer tick on the DMX-Rx page): the next packet the widget passed on
// (up to a start code and 512 slots) is drawn and, while logging is on, logged; the receive buffer
// is purged after it. A packet refused as too long, or an empty one, gets one line per opening of
// the page. Without a Pro widget: "Pro Interface needed for DMX reception." and the timer stops.
void ReceiveDmx(Form& f);
// Appends the log line of a received packet of `length` bytes (start code first): the time since
// start-up in milliseconds, then each slot's level, each followed by "; ". The message log stays
// bounded (see DmxState); when the older lines cannot be written to the temporary file, one line
// says so and they stay in the window until a later try succeeds.
void LogDmxPacket(Form& f, const std::uint8_t* packet, std::uint32_t length);
// Start Logging / Stop Logging.
void Button12Click(Form& f);
// Saves the message log through the save dialog: the lines moved out of the window while logging,
// then every line it shows, each ended by CR LF, written to a temporary file and renamed into place.
void Button13Click(Form& f);
// Registers the DMX-Rx row (DmxTimer at 100 ms, the widget's receive mode when opened), the view
// and the two buttons.
void ConnectDmxReceive(Form& f);

} // namespace lumivex
