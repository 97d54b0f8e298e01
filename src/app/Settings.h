// The settings file config.lvx, the interface language and ApplyLanguage.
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
// Only the first four are ever written by the program; the others are read with their defaults
// when missing. Lines with other keys (or no key) are kept in place when the file is rewritten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumivex {

struct Form;

inline constexpr const char* kSettingsFileName = "config.lvx";

inline constexpr std::string_view kKeyLanguage = "PLANG";
inline constexpr std::string_view kKeyClearLog = "CLOG";
inline constexpr std::string_view kKeyRereadAdvanced = "RADV";
inline constexpr std::string_view kKeyMasksVisible = "FVIS";
inline constexpr std::string_view kKeyDebugWord = "DEBUGWORD";
inline constexpr std::string_view kKeyUpdateHost = "UPDATEHOST";
inline constexpr std::string_view kKeyDownloadUrl = "DOWNLOADURL";
inline constexpr std::string_view kKeyUpdateTimeout = "UPDATETIMEOUT";

inline constexpr std::string_view kDefaultDebugWord = "VOXEL";
inline constexpr std::string_view kDefaultUpdateHost = "www.lumivex.example";
inline constexpr std::string_view kDefaultDownloadUrl = "http://www.lumivex.example/lumivex/download.htm";
inline constexpr int kDefaultUpdateTimeoutMs = 10000;

// Reads config.lvx if it exists and applies its keys (language, the three check boxes), then
// ApplyLanguage. A file that cannot be read leaves the defaults and is never overwritten.
void ReadSettings(Form& f);
// Sets and stores the language (rewrites config.lvx), shows its name in Edit71 and empties Memo3.
// Changes no caption.
void SetProgramLanguage(Form& f, std::uint16_t language);
// Returns the window to its empty look (fields emptied, disabled or hidden until a read fills them)
// and puts on the captions and hints of the current language.
void ApplyLanguage(Form& f);
// Wires the Info tab's settings controls; called once when the window is built.
void ConnectSettings(Form& f);

// Handlers of the Info tab.
void UpDown43Click(Form& f);
void CheckBox21Click(Form& f);
void CheckBox22Click(Form& f);
void CheckBox34Click(Form& f);

// Writes the whole settings list to config.lvx. On failure a log line says so; the list in memory
// is kept and the next change tries again.
bool WriteSettings(Form& f);
// An integer setting: 0 for a missing key or a value that is not a whole 32-bit number.
int SettingInt(const Form& f, std::string_view key);
// A text setting (Windows-1252 bytes): `fallback` for a missing key or an empty value.
std::string SettingText(const Form& f, std::string_view key, std::string_view fallback);
// True unless the FVIS value is exactly "0".
bool MasksVisible(const Form& f);

} // namespace lumivex
