// A device configuration file (.cfg) against any contents, as the load reads it before anything
// is sent: the lines passed over (a few short log lines, file text escaped), the sub-devices' own
// keys (1 to 512, known keys, the first value of each), the per-relay keys, whole numbers in a
// parameter's range and the levels' scale, whose largest level still fits the 16-bit wire level.
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "files/ConfigFileKeys.h"

namespace {

using namespace lumivex;

// Root keys of the kinds the key table has: plain ones, levels and their scale, per-relay keys.
bool knownRootKey(std::string_view key) {
    static const char* const kKeys[] = {"DEVICE_UID", "STARTADR",        "PERSONALITY", "MINLEVEL",
                                        "MAXLEVEL",   "RESOLUTION_BITS", "MPCOUNT",     "CURVE"};
    for (const char* known : kKeys)
        if (sameKey(key, known)) return true;
    for (const char* prefix : {"TRIGGERPOLARITY_", "PATCH_", "MONOTIME_"})
        for (int relay = 1; relay <= 6; ++relay)
            if (sameKey(key, ConfigRelayKey(prefix, relay))) return true;
    return false;
}

bool plainLogLine(const std::string& line) {
    if (line.size() > 200) return false;
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const Uid uid = in.u48();
    KeyValueList list;
    list.parse(in.rest());

    MemoryLog log;
    LogIgnoredConfigLines(log, list, uid, "7FF010000001.cfg", knownRootKey);
    // At most the problems shown, their count, and the one DEVICE_UID line.
    if (log.lines.size() > FileProblemLog::kShownProblems + 2) std::abort();
    for (const std::string& line : log.lines)
        if (!plainLogLine(line)) std::abort();

    const auto subDevices = ConfigSubDeviceKeys(list, knownRootKey);
    for (const auto& [sub, keys] : subDevices) {
        if (sub < 1 || sub > 512) std::abort();
        for (const KeyValueList::Line& line : keys.lines()) {
            if (!knownRootKey(line.key)) std::abort();
            // The first value the file gives this key of this sub-device.
            const std::string suffixed = line.key + "." + std::to_string(sub);
            std::string_view base;
            if (ConfigSubDeviceOfKey(suffixed, &base) != sub || base != line.key) std::abort();
            std::optional<std::string> first;
            for (const KeyValueList::Line& fileLine : list.lines()) {
                std::string_view fileBase;
                if (fileLine.hasEquals && ConfigSubDeviceOfKey(fileLine.key, &fileBase) == sub &&
                    sameKey(fileBase, line.key)) {
                    first = fileLine.value;
                    break;
                }
            }
            if (first != line.value) std::abort();
        }
    }

    // Every value as a number of the ranges the table uses, and the levels at the file's scale.
    const long long bits = ConfigLevelBits(list.value("RESOLUTION_BITS"), 16, 1, 16);
    if (bits < 0 || bits > 16) std::abort();
    for (const KeyValueList::Line& line : list.lines()) {
        for (const auto& [lowest, highest] :
             {std::pair<long long, long long>{0, 255}, {1, 512}, {0, 65535}}) {
            const auto value = ConfigNumber(line.value, lowest, highest);
            if (value && (*value < lowest || *value > highest || parseInteger(line.value) != value))
                std::abort();
        }
        if (bits == 0) continue;
        if (const auto level = ConfigNumber(line.value, 0, (1LL << bits) - 1)) {
            const std::uint32_t wire = std::uint32_t(*level) << (16 - bits);
            if (wire > 0xFFFF || (wire >> (16 - bits)) != std::uint32_t(*level)) std::abort();
        }
    }
    return 0;
}
