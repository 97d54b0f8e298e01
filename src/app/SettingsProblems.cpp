// What the program cannot use in config.lvx, as log lines.
#include "app/SettingsProblems.h"

#include "window/SettingsKeys.h"

namespace lumivex {
namespace {

// Problems found in config.lvx are logged, but a garbled file must not flood the log.
constexpr int kMaxSettingsComplaints = 5;
constexpr std::size_t kShownLineChars = 60;

// File text as the log shows it: control bytes escaped, long text cut.
std::string shortened(std::string_view text) {
    return excerpt(text, kShownLineChars);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::vector<std::string> SettingsFileProblems(const KeyValueList& list) {
    std::vector<std::string> out;
    constexpr std::string_view kIntegerKeys[] = {kKeyLanguage, kKeyClearLog, kKeyRereadAdvanced,
                                                 kKeyUpdateTimeout};
    constexpr std::string_view kAllKeys[] = {kKeyLanguage,     kKeyClearLog,      kKeyRereadAdvanced,
                                             kKeyMasksVisible, kKeyDebugWord,     kKeyUpdateHost,
                                             kKeyDownloadUrl,  kKeyUpdateTimeout, kKeyFtdiSerial};
    int complaints = 0;
    auto complain = [&](std::size_t lineIndex, const std::string& what) {
        if (++complaints > kMaxSettingsComplaints) return;
        out.push_back(std::string(kSettingsFileName) + " line " + std::to_string(lineIndex + 1) + ": " +
                      what);
    };
    const auto& lines = list.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const KeyValueList::Line& line = lines[i];
        if (!line.hasEquals) {
            if (!trimmed(line.value).empty())
                complain(i, "not a KEY=VALUE line, ignored: " + shortened(line.value));
            continue;
        }
        for (std::string_view key : kAllKeys) {
            if (!sameKey(line.key, key) && sameKey(trimmed(line.key), key))
                complain(i, "blanks around the key " + std::string(key) + ", ignored");
        }
    }
    for (std::string_view key : kIntegerKeys) {
        auto value = list.value(key);
        if (value && !parseInteger(*value)) {
            ++complaints;
            if (complaints <= kMaxSettingsComplaints)
                out.push_back(std::string(kSettingsFileName) + ": " + std::string(key) + "=" +
                              shortened(*value) + " is not a number, 0 is used");
        }
    }
    // The value itself stays out of the log: it may be a PIN with a slip of the finger.
    if (LockPinInvalid(list) && ++complaints <= kMaxSettingsComplaints)
        out.push_back(std::string(kSettingsFileName) + ": " + std::string(kDefaultLockPinKey) +
                      " is not four digits from 0000 to 9999; the Lock tab offers the default PIN " +
                      std::string(kDefaultLockPin));
    if (complaints > kMaxSettingsComplaints)
        out.push_back(std::string(kSettingsFileName) + ": " +
                      std::to_string(complaints - kMaxSettingsComplaints) + " more problems not shown");
    return out;
}

} // namespace lumivex
