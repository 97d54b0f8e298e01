// Hold modes, hold level, power state and the display and pan/tilt options: what a responder
// does when its DMX input fails, and how its display and a moving head are mounted. The hold
// controls sit on the Config tab, the others on the Special tab (whose GET and SET call the
// getters and setters here). The values kept between calls live in ParamState::Hold.
#pragma once

#include <QString>
#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Hold modes 0 .. 3 ("3: Emergency Scene" can be shown but not chosen); any other value gives an
// empty text.
QString HoldModeName(int mode);
// Power states 0, 1, 2 and 255 (3 is shown as 255); any other value gives "undefined".
QString PowerStateName(int value);

// Getters: each skips itself when its parameter is not supported.
void GetDmxHoldMode(Form& f, Uid uid);
void GetMasterHoldMode(Form& f, Uid uid);
void GetHoldLevel(Form& f, Uid uid);
void GetPowerState(Form& f, Uid uid);
void GetDisplayInvert(Form& f, Uid uid);
void GetPanInvert(Form& f, Uid uid);
void GetTiltInvert(Form& f, Uid uid);
void GetPanTiltSwap(Form& f, Uid uid);

// Setters: each skips itself when its parameter is not supported, sends the value as one byte
// and ignores the result. A value outside the parameter's table is logged and not sent (hold
// modes 0 .. 3, hold level 0 .. 255, display 0 .. 2, pan/tilt options 0 .. 1).
void SetDmxHoldMode(Form& f, Uid uid, std::uint16_t value);
void SetDmxIn1HoldMode(Form& f, Uid uid, std::uint16_t value);
void SetMasterHoldMode(Form& f, Uid uid, std::uint16_t value);
void SetDmxIn2HoldMode(Form& f, Uid uid, std::uint16_t value);
void SetHoldLevel(Form& f, Uid uid, std::uint16_t value);
void SetDisplayInvert(Form& f, Uid uid, std::uint16_t value);
void SetPanInvert(Form& f, Uid uid, std::uint16_t value);
void SetTiltInvert(Form& f, Uid uid, std::uint16_t value);
void SetPanTiltSwap(Form& f, Uid uid, std::uint16_t value);
// POWER_STATE from the chooser UpDown44: positions 0, 1, 2 as they are, 3 as 255. While the
// field shows an undefined state read from the responder (and the chooser was not moved since),
// nothing is sent.
void SetPowerState(Form& f, Uid uid);

// Handlers.
void UpDown2Click(Form& f);
void UpDown27Click(Form& f);
void UpDown44Click(Form& f);
void Button18Click(Form& f);
void Button34Click(Form& f);
void Button45Click(Form& f);
void ScrollBar28Change(Form& f);

// Connects the hold controls, the power chooser and the display and pan/tilt check boxes (a
// change by hand enables the Special tab's SET Button33).
void ConnectHold(Form& f);

} // namespace lumivex
