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

namespace {
bool isFourDigitPin(std::string_view text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

std::string DefaultLockPinSetting(const SettingsState& s) {
    const auto value = s.list.value(kDefaultLockPinKey);
    return value && isFourDigitPin(*value) ? *value : std::string(kDefaultLockPin);
}

bool LockPinSettingInvalid(const SettingsState& s) {
    const auto value = s.list.value(kDefaultLockPinKey);
    return value && !isFourDigitPin(*value);
}

} // namespace lumivex
