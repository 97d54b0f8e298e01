// Reading the settings kept in memory.
#include "window/SettingsState.h"

#include <algorithm>
#include <climits>

namespace lumivex {

int SettingInt(const SettingsState& s, std::string_view key) {
    long long v = s.list.intValue(key, 0);
    return (v < INT_MIN || v > INT_MAX) ? 0 : int(v);
}

std::string SettingText(const SettingsState& s, std::string_view key, std::string_view fallback) {
    auto v = s.list.value(key);
    return (v && !v->empty()) ? *v : std::string(fallback);
}

bool MasksVisible(const SettingsState& s) {
    auto value = s.list.value(kKeyMasksVisible);
    return !(value && *value == "0");
}

std::string DefaultLockPinSetting(const SettingsState& s) {
    return LockPinOf(s.list);
}

bool LockPinSettingInvalid(const SettingsState& s) {
    return LockPinInvalid(s.list);
}

} // namespace lumivex
