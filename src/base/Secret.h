// The one place that knows which parameter values are secret: the lock PIN of E1.37-1. A secret
// value is shown in its own field on screen, but never in a log line, a saved log, a report or
// the command line's output; there it is written as kSecretShown, whatever the value (so that
// neither the PIN nor its length can be read from the line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumivex {

inline constexpr std::string_view kSecretShown = "****";

// The parameters that carry a lock PIN: LOCK_PIN (0x0640) in every field of its requests and
// replies, LOCK_STATE (0x0641) in the PIN of its SET.
inline constexpr std::uint16_t kSecretLockPin = 0x0640;
inline constexpr std::uint16_t kSecretLockState = 0x0641;
// Trace lines (rdm/Rdm.cpp) hide a PIN by its bytes: the first two of a SET LOCK_STATE, all data
// of a SET LOCK_PIN and of any answer about LOCK_PIN.

// True when `pid` (a standard parameter: `manufacturer` 0) carries a PIN in any of its data.
constexpr bool CarriesSecret(std::uint16_t pid, std::uint16_t manufacturer = 0) {
    return manufacturer == 0 && (pid == kSecretLockPin || pid == kSecretLockState);
}

// True when the replies of `pid` carry a PIN: those of LOCK_PIN (a LOCK_STATE reply holds the state
// alone).
constexpr bool RepliesCarrySecret(std::uint16_t pid, std::uint16_t manufacturer = 0) {
    return manufacturer == 0 && pid == kSecretLockPin;
}

// True when the value of field `path` ("pin_code", "new_pin_code", ...) of parameter `pid` is a
// PIN. All of LOCK_PIN's fields are; of LOCK_STATE's, those whose name holds "pin".
constexpr bool IsSecretField(std::uint16_t pid, std::uint16_t manufacturer, std::string_view path) {
    if (!CarriesSecret(pid, manufacturer)) return false;
    if (pid == kSecretLockPin) return true;
    for (std::size_t i = 0; i + 3 <= path.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(path[i]) == 'p' && lower(path[i + 1]) == 'i' && lower(path[i + 2]) == 'n') return true;
    }
    return false;
}

// The value as a log line or an output may carry it.
constexpr std::string_view ShownValue(std::string_view value, bool secret) {
    return secret ? kSecretShown : value;
}

} // namespace lumivex
