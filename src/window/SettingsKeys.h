// The keys of the settings file config.lvx (what each one means: window/SettingsState.h), their
// defaults, and the readings of the list that need no window. Plain C++.
#pragma once

#include <string>
#include <string_view>

#include "base/KeyValueList.h"

namespace lumivex {

inline constexpr const char* kSettingsFileName = "config.lvx";

inline constexpr std::string_view kKeyLanguage = "PLANG";
inline constexpr std::string_view kKeyClearLog = "CLOG";
inline constexpr std::string_view kKeyRereadAdvanced = "RADV";
inline constexpr std::string_view kKeyMasksVisible = "FVIS";
inline constexpr std::string_view kKeyDebugWord = "DEBUGWORD";
inline constexpr std::string_view kKeyUpdateHost = "UPDATEHOST";
inline constexpr std::string_view kKeyDownloadUrl = "DOWNLOADURL";
inline constexpr std::string_view kKeyUpdateTimeout = "UPDATETIMEOUT";
// The serial number of the FTDI device the user chose; missing or empty: the first one found.
inline constexpr std::string_view kKeyFtdiSerial = "FTDISERIAL";

// The PIN the Lock tab's GET puts into its PIN field: LOCKPIN when it is four decimal digits,
// else the factory-default PIN that the lock help texts name.
inline constexpr std::string_view kDefaultLockPinKey = "LOCKPIN";
inline constexpr std::string_view kDefaultLockPin = "0000";

inline constexpr std::string_view kDefaultDebugWord = "VOXEL";
inline constexpr std::string_view kDefaultUpdateHost = "www.lumivex.example";
inline constexpr std::string_view kDefaultDownloadUrl = "http://www.lumivex.example/lumivex/download.htm";
inline constexpr int kDefaultUpdateTimeoutMs = 10000;

// LOCKPIN of `list` if it is four decimal digits, else kDefaultLockPin.
std::string LockPinOf(const KeyValueList& list);
// True when `list` gives LOCKPIN but not as four decimal digits.
bool LockPinInvalid(const KeyValueList& list);

} // namespace lumivex
