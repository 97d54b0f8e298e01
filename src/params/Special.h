// The Special tab: the manufacturer's full-PID-list and sub-device switches, the 16-bit DMX
// modes, the DALI settings and the diagnostic data blocks; its GET and SET buttons also serve the
// tab's power, language, serial, display and pan/tilt controls. The values kept between calls
// live in ParamState::Special.
#pragma once

#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// GETs; each shows what the responder answered.
void GetFullPidList(Form& f, Uid uid);
void GetSubdeviceMode(Form& f, Uid uid);
void Get16BitMode(Form& f, Uid uid);
void Get16BitReceiveMode(Form& f, Uid uid);
void GetDaliDecades(Form& f, Uid uid);
void GetDaliRepeat(Form& f, Uid uid);
// The data block whose number UpDown26 shows (1 to 10).
void GetDiagnosticData(Form& f, Uid uid);

// SETs: one byte, the value's low byte. The result is not looked at.
void SetFullPidList(Form& f, Uid uid, std::uint16_t value);
void SetSubdeviceMode(Form& f, Uid uid, std::uint16_t value);
void Set16BitMode(Form& f, Uid uid, std::uint16_t value);
void Set16BitReceiveMode(Form& f, Uid uid, std::uint16_t value);
void SetDaliDecades(Form& f, Uid uid, std::uint16_t value);
void SetDaliRepeat(Form& f, Uid uid, std::uint16_t value);

// Handlers.
void Button32Click(Form& f);
void Button33Click(Form& f);

// Connects the Special tab's handlers.
void ConnectSpecial(Form& f);

} // namespace lumivex
