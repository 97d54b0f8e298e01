// Device configuration files: a responder's whole configuration saved to "<UID>.cfg" in the
// working directory (12 upper-case hexadecimal digits) and written back later, for the selected
// responder or for every listed one (Button46 save, Button47 load, UpDown46 chooses).
//
// One table of keys drives both directions. The save re-reads the responder, then writes each key
// whose condition holds (mostly: its PID is supported) in table order; the load applies, group by
// group, only the keys the file holds whose condition holds, re-reads each group, and logs the
// keys the file lacked. Values that are not whole numbers or lie outside the parameter's range are
// logged and not sent, so that parameter stays as the responder has it. Keys of sub-devices
// beyond the count the responder's DEVICE_INFO gives are named in one line and not sent. A load
// whose SETs the responder refused in part ends with an error line that counts them and the red
// indicator, never as "completed". A file whose DEVICE_UID names another responder is loaded only
// after the user agrees. Every value saved is the saved responder's own: a key whose answer did not
// come, or did not decode, in this save is left out and named in one log line. After a save or
// load of every listed responder (or a save with nothing selected) the pages show the selected
// responder again, drawn from its record.
//
// MINLEVEL and MAXLEVEL are levels at the responder's resolution, RESOLUTION_BITS of the same
// file (a file without RESOLUTION_BITS holds 16-bit levels); the load scales them to the 16-bit
// value the protocol carries with the low bits 0, so a save then load returns every level
// unchanged at every resolution.
#pragma once

#include <string>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// "7FF010000001.cfg": the file name of a responder's configuration.
std::string DeviceConfigFileName(Uid uid);

void SaveDeviceConfig(Form& f, Uid uid);
void LoadDeviceConfig(Form& f, Uid uid);

// Save and load: position 0 of UpDown46 the selected responder, position 1 every listed one.
void Button46Click(Form& f);
void Button47Click(Form& f);
void UpDown46Click(Form& f);
// The two buttons' captions for the up-down position in the interface language; any other
// position leaves them.
void UpdateConfigButtonCaptions(Form& f, int position);

// Connects the buttons and the up-down, and refreshes the captions after a device-list click on
// the Special page and after a read-all of an extended manufacturer's responder.
void ConnectDeviceConfig(Form& f);

} // namespace lumivex
