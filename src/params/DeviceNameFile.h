// The controller's own names of responders, kept in devnames.lst: one UID=name line each, the UID
// as 12 upper-case hexadecimal digits, the name as Windows-1252 bytes. Plain C++.
#pragma once

#include <optional>
#include <string>

#include "base/KeyValueList.h"
#include "base/Uid.h"

namespace lumivex {

// The name the list keeps for `uid`, if any.
std::optional<std::string> KeptDeviceName(const KeyValueList& names, Uid uid);
// Keeps `name` for `uid`, line breaks turned into blanks: one entry per line.
void KeepDeviceName(KeyValueList& names, Uid uid, std::string name);

} // namespace lumivex
