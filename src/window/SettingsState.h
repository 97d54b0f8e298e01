// Program settings kept for the whole run: the lines of the settings file config.lvx, the
// interface language and the window's design texts.
//
// config.lvx is a KEY=VALUE list (see KeyValueList). The program's own keys:
//   PLANG          interface language: 0 German, 1 English, 2 and above no language texts
//   CLOG           1: empty the message log before each discovery (CheckBox21)
//   RADV           1: re-read advanced-function descriptions instead of the cache (CheckBox22)
//   FVIS           the exact text "0" hides the empty masks; anything else shows them (CheckBox34)
//   DEBUGWORD      the word that, typed into the version field Edit54, shows the debug fields
//   UPDATEHOST     host[:port] of the maker's web server asked by the update check
//   DOWNLOADURL    the download address named when a newer release exists
//   UPDATETIMEOUT  time-out of each network step of the update check, in milliseconds
//   FIXEDWAITS     1: RDM exchanges wait the fixed times instead of returning on the answer
//   NOREPLYMS      a bare chip's no-reply time-out in fast exchanges, in ms (rdm/Rdm.h)
//   DMXSHARE       the bare line's DMX output while RDM works: OFF, LOW (default), HIGH (rdm/Rdm.h)
//   LOCKPIN        the PIN the Lock tab's GET puts into its PIN field, four decimal digits
// Because of LOCKPIN the file is the user's alone (0600).
// Only the first four are ever written by the program; the others are read with their defaults
// when missing. Lines with other keys (or no key) are kept in place when the file is rewritten.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/KeyValueList.h"
#include "window/SettingsKeys.h"

namespace lumivex {

struct SettingsState {
    // The lines of config.lvx, in file order.
    KeyValueList list;
    // 0 German, 1 English, 2 and above: no language texts.
    std::uint16_t ProgramLanguage = 0;
    // Set when config.lvx exists but could not be read: the file is then never rewritten, so a
    // passing read failure cannot replace the user's settings with defaults.
    bool fileUnreadable = false;
    // Captions and hints of the language tables' controls as the window was designed, taken before
    // the first language texts go on; a language without texts of its own puts them back.
    QHash<QString, QString> designCaptions;
    QHash<QString, QString> designHints;
};

// An integer setting: 0 for a missing key or a value that is not a whole 32-bit number.
int SettingInt(const SettingsState& s, std::string_view key);
// A text setting (Windows-1252 bytes): `fallback` for a missing key or an empty value.
std::string SettingText(const SettingsState& s, std::string_view key, std::string_view fallback);
// True unless the FVIS value is exactly "0".
bool MasksVisible(const SettingsState& s);
// LOCKPIN if it is four decimal digits, else kDefaultLockPin.
std::string DefaultLockPinSetting(const SettingsState& s);
// True when the file gives LOCKPIN but not as four decimal digits.
bool LockPinSettingInvalid(const SettingsState& s);

} // namespace lumivex
