// The Lock tab: the E1.37-1 lock state with its described alternatives and the PIN, and the
// manufacturer's timed configuration access 0xFF08. The values kept between calls live in
// ParamState::Lock.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Uid.h"
#include "window/SettingsState.h" // LOCKPIN, the default lock PIN

namespace lumivex {

struct Form;

// A lock PIN as typed: a decimal number of one to four digits, 0 to 9999.
struct PinText {
    enum class Kind { Valid, NotANumber, OutOfRange } kind = Kind::NotANumber;
    std::uint16_t pin = 0;
};
// Texts with blanks, signs other than a leading minus, or no digits are not numbers; negative
// numbers, numbers above 9999 and more than four digits are out of range.
PinText ParsePin(const QString& text);

// The text the lock GET button puts into Edit30 (setting LOCKPIN, window/SettingsState.h).
QString DefaultLockPin(const Form& f);

// LOCK_STATE, then the descriptions of its states 1 .. count (at most 9).
void GetLockState(Form& f, Uid uid);
// SET LOCK_STATE with the PIN of Edit30 and the state of UpDown7.
void SetLockState(Form& f, Uid uid);
// SET LOCK_PIN: the new PIN of Edit33, the current PIN of Edit32.
void SetLockPin(Form& f, Uid uid);
// The manufacturer's configuration access (0xFF08): 0 fully locked, 255 permanently unlocked,
// n unlocked for n minutes.
void GetConfigAccess(Form& f, Uid uid);
// Writes ParamState::Lock.ConfigAccessValue (its low byte).
void SetConfigAccess(Form& f, Uid uid);

// Handlers.
void Button24Click(Form& f);
void Button25Click(Form& f);
void Button26Click(Form& f);
void Button27Click(Form& f);
void Button28Click(Form& f);
void Button29Click(Form& f);
void UpDown7Click(Form& f);
void TrackBar1Change(Form& f);

// Connects the Lock tab's handlers.
void ConnectLock(Form& f);

} // namespace lumivex
