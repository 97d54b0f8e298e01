// What a SET did, in one plain line.
#include "params/SetOutcome.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "params/ParamAccess.h"
#include "rdm/NackReason.h"
#include "rdm/RdmMessage.h"
#include "rdm/codec/Codec.h"
#include "rdm/codec/Identity.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// How a parameter's request data reads as a value.
enum class Value {
    None,      // no data: the SET is an action
    Number,    // one unsigned number of 1, 2 or 4 bytes
    OnOff,     // 0 off, anything else on
    Text,      // characters
    Reset,     // RESET_DEVICE: warm or cold
    LockState, // LOCK_STATE: a PIN, then the state; only the state is told
    Secret,    // LOCK_PIN: nothing of it is told
    Bytes,     // anything else: the bytes in hexadecimal
};

struct SetName {
    std::uint16_t pid;
    const char* name;
    Value value;
};

constexpr SetName kSetNames[] = {
    {kPidCommsStatus, "communication counters", Value::None},
    {kPidDeviceLabel, "device label", Value::Text},
    {kPidFactoryDefaults, "factory defaults", Value::None},
    {kPidLanguage, "language", Value::Text},
    {kPidDmxPersonality, "personality", Value::Number},
    {kPidDmxStartAddress, "start address", Value::Number},
    {kPidMinimumLevel, "minimum level", Value::Bytes},
    {kPidMaximumLevel, "maximum level", Value::Number},
    {kPidCurve, "curve", Value::Number},
    {kPidOutputResponseTime, "output response time", Value::Number},
    {kPidModulationFrequency, "modulation frequency", Value::Number},
    {kPidDisplayInvert, "display invert", Value::Number},
    {kPidPanInvert, "pan invert", Value::OnOff},
    {kPidTiltInvert, "tilt invert", Value::OnOff},
    {kPidPanTiltSwap, "pan/tilt swap", Value::OnOff},
    {kPidLockPin, "lock PIN", Value::Secret},
    {kPidLockState, "lock state", Value::LockState},
    {kPidIdentifyDevice, "identify", Value::OnOff},
    {kPidResetDevice, "reset", Value::Reset},
    {kPidPowerState, "power state", Value::Number},
    {kPidIdentifyMode, "identify mode", Value::Number},
    {0xFF08, "config access", Value::Number},
    {0x8341, "min/max mode", Value::Number},
    {0xDCCD, "user curve", Value::Bytes},
};

const SetName* nameOf(std::uint16_t pid) {
    for (const SetName& n : kSetNames)
        if (n.pid == pid) return &n;
    return nullptr;
}

std::string hex4(std::uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(v));
    return text;
}

std::string bytesText(const std::vector<std::uint8_t>& data) {
    std::string out;
    for (std::uint8_t b : data) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", unsigned(b));
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

// " is now 301", " done", ... : what follows the parameter and the responder.
std::string valueText(Value kind, const std::vector<std::uint8_t>& data) {
    switch (kind) {
    case Value::None:
        return " done";
    case Value::Secret:
        return " changed";
    case Value::LockState:
        return data.size() >= 3 ? " is now " + std::to_string(data[2]) : " accepted";
    case Value::Reset:
        if (data.size() == 1 && data[0] == 0x01) return " done (warm)";
        if (data.size() == 1 && data[0] == 0xFF) return " done (cold)";
        break;
    case Value::OnOff:
        if (data.size() == 1) return data[0] != 0 ? " is now on" : " is now off";
        break;
    case Value::Text:
        return " is now \"" + excerpt(std::string(data.begin(), data.end()), 32) + "\"";
    case Value::Number:
        if (data.size() == 1) return " is now " + std::to_string(data[0]);
        if (data.size() == 2) return " is now " + std::to_string((data[0] << 8) | data[1]);
        if (data.size() == 4)
            return " is now " + std::to_string((std::uint32_t(data[0]) << 24) |
                                               (std::uint32_t(data[1]) << 16) |
                                               (std::uint32_t(data[2]) << 8) | data[3]);
        break;
    case Value::Bytes:
        break;
    }
    return data.empty() ? " done" : " is now " + bytesText(data);
}

// " (Stage left dimmers)": the label read of the responder, else its model, else nothing.
std::string nameInBrackets(Form& f, Uid uid) {
    const DeviceRecord* record = f.records.find(uid);
    if (!record) return {};
    for (std::uint16_t pid : {kPidDeviceLabel, kPidDeviceModelDescription}) {
        const auto text = record->value<codec::Text>(pid);
        if (!text) continue;
        const QString shown = ShownText(text->text, codec::kLabelMax).trimmed();
        if (!shown.isEmpty()) return " (" + excerpt(toCp1252(shown), 32) + ")";
    }
    return {};
}

std::string reasonText(std::uint16_t reason) {
    const std::string_view line = nackLogLine(reason);
    constexpr std::string_view prefix = "   NACK: ";
    if (line.starts_with(prefix) && std::uint8_t(reason) == reason)
        return std::string(line.substr(prefix.size()));
    const std::string_view label = nackLabelText(reason);
    if (label != "Error occurred") return std::string(label);
    return "reason 0x" + hex4(reason);
}

} // namespace

std::string uidWithColon(Uid uid) {
    const std::string digits = uidText(uid);
    return digits.substr(0, 4) + ":" + digits.substr(4);
}

std::string SetOutcomeLine(Form& f, Uid uid, std::uint16_t subDevice, std::uint16_t pid,
                           const std::vector<std::uint8_t>& request, const TransactOutcome& outcome) {
    const SetName* known = nameOf(pid);
    const std::string what = known ? known->name : "parameter 0x" + hex4(pid);
    std::string who = uidWithColon(uid);
    if (subDevice == kAllSubDevices)
        who = "all sub-devices of " + who;
    else if (subDevice != kRootDevice)
        who += " sub-device " + std::to_string(subDevice);
    if (isBroadcastUid(uid))
        return "   " + what + " sent to all devices (" + uidWithColon(uid) + "): no answer is expected";
    if (outcome.nack())
        return "   refused: " + reasonText(outcome.nackReason) + "; " + what + " of " + who +
               nameInBrackets(f, uid) + " is as it was";
    if (outcome.result() == TransactAck)
        return "   " + what + " of " + who + nameInBrackets(f, uid) +
               valueText(known ? known->value : Value::Bytes, request);
    if (subDevice == kAllSubDevices && outcome.code == RdmOutcome::Timeout)
        return "   " + what + " sent to " + who + ": no answer is expected";
    return "   no answer: " + what + " of " + who + " may or may not have changed";
}

} // namespace lumivex
