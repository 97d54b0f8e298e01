// The update check's time-out setting and release number.
#include "app/UpdateReply.h"

#include <algorithm>
#include <climits>

#include "window/SettingsKeys.h"

namespace lumivex {
namespace {

// The blanks a release page may have around its number: space, tab, line ends, form feed and
// vertical tab.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

int UpdateTimeoutMs(const KeyValueList& settings) {
    const long long value = settings.intValue(kKeyUpdateTimeout, 0);
    const int ms = (value < INT_MIN || value > INT_MAX) ? 0 : int(value);
    if (ms <= 0) return kDefaultUpdateTimeoutMs;
    return std::min(ms, kMaxUpdateTimeoutMs);
}

std::uint32_t ReleaseNumberOf(std::string_view body) {
    while (!body.empty() && isBlank(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && isBlank(body.back()))
        body.remove_suffix(1);
    auto value = parseInteger(body);
    if (!value || *value < INT_MIN || *value > static_cast<long long>(UINT_MAX)) return 0;
    return std::uint32_t(*value);
}

} // namespace lumivex
