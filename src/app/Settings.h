// The settings file config.lvx (its keys: window/SettingsState.h), the interface language and the
// Info tab's settings controls.
#pragma once

#include <cstdint>

#include "window/SettingsState.h"

namespace lumivex {

struct Form;

// Reads config.lvx if it exists and applies its keys (language, the three check boxes), then
// ApplyLanguage. A file that cannot be read leaves the defaults and is never overwritten.
void ReadSettings(Form& f);
// Sets and stores the language (rewrites config.lvx), shows its name in Edit71 and empties Memo3.
// Changes no caption.
void SetProgramLanguage(Form& f, std::uint16_t language);
// Wires the Info tab's settings controls; called once when the window is built.
void ConnectSettings(Form& f);

// The language chooser's handler: stores the language and puts on its texts.
void UpDown43Click(Form& f);

// Writes the whole settings list to config.lvx. On failure a log line says so; the list in memory
// is kept and the next change tries again.
bool WriteSettings(Form& f);

} // namespace lumivex
