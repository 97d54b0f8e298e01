// The Special tab's mute menu: UpDown42 picks whom Button43 (DISC_MUTE) and Button44
// (DISC_UN_MUTE) address, and the buttons and Label79 say so.
#pragma once

namespace lumivex {

struct Form;

// The menu's modes, as UpDown42 counts them.
enum MuteMode : int {
    kMuteDevice = 0,       // the Special tab's device
    kMuteManufacturer = 1, // every responder of the last read responder's maker
    kMuteAll = 2,          // every responder
};

// Sets MuteTarget for `mode` (clamped to 0..2) and shows it with ShowMuteCaptions.
void ShowMuteTarget(Form& f, int mode);
// The captions of `mode` (clamped to 0..2) on Button43 and Button44, and "DEVICE: " with the
// present MuteTarget on Label79.
void ShowMuteCaptions(Form& f, int mode);

} // namespace lumivex
