// What the update check makes of its setting and of the release page, without the window or the
// network. Plain C++.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/KeyValueList.h"

namespace lumivex {

// The longest wait the time-out setting may ask for.
inline constexpr int kMaxUpdateTimeoutMs = 120000;

// The time-out of each network step: UPDATETIMEOUT of `settings` in milliseconds, the default for
// a missing, non-numeric or non-positive one, at most kMaxUpdateTimeoutMs.
int UpdateTimeoutMs(const KeyValueList& settings);

// The release page's body as a release number: a decimal integer, blanks and line ends around it
// allowed, taken as unsigned 32-bit (so -5 is 4294967291). Anything else, or a number that does not
// fit in 32 bits, is 0.
std::uint32_t ReleaseNumberOf(std::string_view body);

} // namespace lumivex
