// What the program cannot use in its settings file config.lvx, for the message log. Plain C++.
#pragma once

#include <string>
#include <vector>

#include "base/KeyValueList.h"

namespace lumivex {

// The log lines naming what in the settings cannot be used: lines that are not KEY=VALUE, keys of
// the program's own written with blanks around them, numbers that are not numbers and a LOCKPIN
// that is not four digits (its value never shown). Such values take their defaults; the lines
// themselves stay in the file. At most five problems are named, then one line counts the rest.
std::vector<std::string> SettingsFileProblems(const KeyValueList& list);

} // namespace lumivex
