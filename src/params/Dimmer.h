// The Dimmer tab: the E1.37-1 dimmer parameters (limits and resolution, minimum and maximum level,
// curve, output response time, modulation frequency) and the manufacturer's min/max mode 0x8341.
// What was read or sent last is kept in ParamState::Dimmer, levels at device resolution.
#pragma once

#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// The level resolution used when a responder reports one outside 1..16 bits.
inline constexpr std::uint16_t kDefaultResolutionBits = 8;

// A level at device resolution as the 16-bit value the protocol carries, and back.
std::uint16_t LevelToWire(std::uint16_t level, std::uint16_t resolutionBits);
std::uint16_t LevelFromWire(std::uint16_t wire, std::uint16_t resolutionBits);

void GetDimmerInfo(Form& f, Uid uid);
void GetMinimumLevel(Form& f, Uid uid);
void GetMaximumLevel(Form& f, Uid uid);
void GetMinMaxMode(Form& f, Uid uid);
void GetOutputResponseTime(Form& f, Uid uid);
void GetCurve(Form& f, Uid uid);
void GetModulationFrequency(Form& f, Uid uid);
void SetOutputResponseTime(Form& f, Uid uid, int setting);
void SetCurve(Form& f, Uid uid, int curve);
void SetModulationFrequency(Form& f, Uid uid, int setting);
// `level16`: the level at full 16-bit scale.
void SetMinimumLevel(Form& f, Uid uid, std::uint16_t level16);
void SetMaximumLevel(Form& f, Uid uid, std::uint16_t level16);
void SetMinMaxMode(Form& f, Uid uid, int mode);
// Edit27, UpDown6 and the four check boxes from ParamState::Dimmer.minMaxMode.
void ShowMinMaxMode(Form& f);

// The read-all's reset of the tab: empty description tables and edits, neutral faders, SET
// buttons disabled.
void ResetDimmerTab(Form& f);

// Connects the tab's buttons, choosers, check boxes and faders.
void ConnectDimmer(Form& f);

// Handlers.
void Button19Click(Form& f);
void Button20Click(Form& f);
void Button21Click(Form& f);
void Button22Click(Form& f);
void Button23Click(Form& f);

} // namespace lumivex
