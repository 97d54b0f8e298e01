// The Relays tab: a relay pack's trigger polarity, trigger slot (internal patching) and
// monostable time per relay, and the pack's fast and exclusive modes. The values kept between
// calls live in ParamState::Relays.
#pragma once

#include <QString>
#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Relays the tab shows and writes; a pack with more keeps its full count in RelayCount.
inline constexpr int kMaxRelays = 6;

// GETs of the manufacturer's relay parameters; each shows what the responder answered.
void GetTriggerPolarity(Form& f, Uid uid);
void GetInternalPatching(Form& f, Uid uid);
void GetMonostableTime(Form& f, Uid uid);
void GetFastMode(Form& f, Uid uid);
void GetExclusiveMode(Form& f, Uid uid);

// SETs of one relay (1 to 6): 0, the relay number, the value. The result is not looked at.
void SetTriggerPolarity(Form& f, Uid uid, int relay, std::uint8_t value);
void SetInternalPatching(Form& f, Uid uid, int relay, std::uint8_t value);
void SetMonostableTime(Form& f, Uid uid, int relay, std::uint8_t value);
// SETs of the pack's modes: 255 on, 0 off.
void SetFastMode(Form& f, Uid uid, std::uint8_t value);
void SetExclusiveMode(Form& f, Uid uid, std::uint8_t value);

// The text of a monostable field: `value` is a time code (255 bistable) or an up-down position
// (32 bistable); `slow` selects the slower time base.
QString MonostableText(int value, bool slow);
// The up-down position of a time code: 32 for bistable, else the time value (at least 4).
int MonostablePosition(std::uint8_t code);

// Handlers.
void Button30Click(Form& f);
void Button31Click(Form& f);

// Connects the Relays tab's handlers.
void ConnectRelays(Form& f);

} // namespace lumivex
