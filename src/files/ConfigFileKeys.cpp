// The keys of a device configuration file as the load reads them.
#include "files/ConfigFileKeys.h"

#include <algorithm>
#include <vector>

#include "base/TextFile.h"
#include "rdm/DeviceRecord.h"

namespace lumivex {
namespace {

bool isKnownKey(std::string_view key, ConfigKeyTest isKnownRootKey) {
    std::string_view base;
    if (ConfigSubDeviceOfKey(key, &base)) return isKnownRootKey(base);
    return isKnownRootKey(key);
}

} // namespace

std::optional<std::uint16_t> ConfigSubDeviceOfKey(std::string_view key, std::string_view* base) {
    const std::size_t dot = key.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= key.size() || key.size() - dot > 4)
        return std::nullopt;
    unsigned number = 0;
    for (char c : key.substr(dot + 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + unsigned(c - '0');
    }
    if (number < 1 || number > kMaxSubDevice || key[dot + 1] == '0') return std::nullopt;
    if (base) *base = key.substr(0, dot);
    return std::uint16_t(number);
}

std::string ConfigRelayKey(std::string_view prefix, int relay) {
    return std::string(prefix) + std::string(relay < 10 ? "0" : "") + std::to_string(relay);
}

std::optional<long long> ConfigNumber(std::string_view text, long long lowest, long long highest) {
    const auto value = parseInteger(text);
    if (!value || *value < lowest || *value > highest) return std::nullopt;
    return value;
}

long long ConfigLevelBits(const std::optional<std::string>& text, long long missing, long long lowest,
                          long long highest) {
    if (!text) return missing;
    return ConfigNumber(*text, lowest, highest).value_or(0);
}

void LogIgnoredConfigLines(LogSink& log, const KeyValueList& list, Uid uid, const std::string& fileName,
                           ConfigKeyTest isKnownRootKey) {
    FileProblemLog problems(log, fileName);
    std::vector<std::string> seen;
    std::size_t number = 0;
    for (const KeyValueList::Line& line : list.lines()) {
        ++number;
        const std::string where = "   line " + std::to_string(number) + ": ";
        if (!line.hasEquals) {
            if (!line.value.empty()) problems.add(where + "no KEY=VALUE line, ignored");
            continue;
        }
        if (!isKnownKey(line.key, isKnownRootKey)) {
            problems.add(where + "unknown key \"" + excerpt(line.key) + "\" ignored");
            continue;
        }
        const bool again = std::any_of(seen.begin(), seen.end(),
                                       [&line](const std::string& k) { return sameKey(k, line.key); });
        if (again) {
            problems.add(where + line.key + " given again, the first value is used");
            continue;
        }
        seen.push_back(line.key);
        if (sameKey(line.key, "DEVICE_UID") && line.value != uidText(uid))
            log.addLine(where + "the file was saved from device " + excerpt(line.value));
    }
}

std::map<std::uint16_t, KeyValueList> ConfigSubDeviceKeys(const KeyValueList& list,
                                                          ConfigKeyTest isKnownRootKey) {
    std::map<std::uint16_t, KeyValueList> subDevices;
    for (const KeyValueList::Line& line : list.lines()) {
        std::string_view base;
        if (!line.hasEquals) continue;
        if (const auto sub = ConfigSubDeviceOfKey(line.key, &base);
            sub && isKnownRootKey(base) && !subDevices[*sub].value(base))
            subDevices[*sub].set(base, line.value);
    }
    return subDevices;
}

} // namespace lumivex
