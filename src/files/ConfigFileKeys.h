// What the load of a device configuration file ("<UID>.cfg") reads from its KEY=VALUE lines
// before anything is sent: the sub-device of a key ("STARTADR.3"), the per-relay keys
// ("PATCH_03"), whole numbers in a parameter's range, the scale of the levels, the lines passed
// over and the sub-devices' own keys. Which keys exist is the key table's business: the caller
// passes its test. Plain C++.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/KeyValueList.h"
#include "base/LogSink.h"
#include "base/Uid.h"

namespace lumivex {

// True for a key of the root device's table (without a sub-device suffix).
using ConfigKeyTest = bool (*)(std::string_view key);

// The sub-device number of a key with a suffix ("STARTADR.3" -> 3, the key "STARTADR" into
// `base`); none for a key without one (the root device's) or with a number out of 1 .. 512.
std::optional<std::uint16_t> ConfigSubDeviceOfKey(std::string_view key, std::string_view* base = nullptr);

// A per-relay key: prefix + two-digit relay number ("PATCH_03").
std::string ConfigRelayKey(std::string_view prefix, int relay);

// A file value as a whole number from `lowest` to `highest`; none for anything else.
std::optional<long long> ConfigNumber(std::string_view text, long long lowest, long long highest);

// The scale of MINLEVEL and MAXLEVEL: the file's RESOLUTION_BITS (`text`) from `lowest` to
// `highest`, `missing` when the file lacks it, 0 when it is not such a number.
long long ConfigLevelBits(const std::optional<std::string>& text, long long missing, long long lowest,
                          long long highest);

// Logs the lines the load passes over: no KEY=VALUE, an unknown key, a key seen before (the first
// few named, the rest counted in one line), and a DEVICE_UID other than `uid`'s.
void LogIgnoredConfigLines(LogSink& log, const KeyValueList& list, Uid uid, const std::string& fileName,
                           ConfigKeyTest isKnownRootKey);

// The sub-devices' keys of the file, sub-device by sub-device, each without its suffix and with its
// first value; keys whose base is not a known root key are left out.
std::map<std::uint16_t, KeyValueList> ConfigSubDeviceKeys(const KeyValueList& list,
                                                          ConfigKeyTest isKnownRootKey);

} // namespace lumivex
