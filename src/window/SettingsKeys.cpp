// The readings of config.lvx that need no window.
#include "window/SettingsKeys.h"

#include <algorithm>

namespace lumivex {
namespace {

bool isFourDigitPin(std::string_view text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string LockPinOf(const KeyValueList& list) {
    const auto value = list.value(kDefaultLockPinKey);
    return value && isFourDigitPin(*value) ? *value : std::string(kDefaultLockPin);
}

bool LockPinInvalid(const KeyValueList& list) {
    const auto value = list.value(kDefaultLockPinKey);
    return value && !isFourDigitPin(*value);
}

} // namespace lumivex
