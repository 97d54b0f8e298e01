// The per-device records and their playback.
#include "rdm/DeviceRecord.h"

#include <algorithm>
#include <optional>

#include "rdm/RdmMessage.h"
#include "rdm/codec/Dimmer.h"
#include "rdm/codec/Hold.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Lock.h"
#include "rdm/codec/Relays.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Slots.h"
#include "rdm/codec/Special.h"

namespace lumivex {
namespace {

bool sameRequest(const RecordedExchange& x, std::uint8_t commandClass, std::uint16_t pid,
                 const std::uint8_t* data, std::size_t pdl) {
    return x.commandClass == commandClass && x.pid == pid && x.request.size() == pdl &&
           std::equal(x.request.begin(), x.request.end(), data);
}

using Bytes = std::vector<std::uint8_t>;

// The manufacturer's timed configuration access: one byte, minutes unlocked.
constexpr std::uint16_t kPidConfigAccess = 0xFF08;

// A value re-encoded in place of the answer it came from: fields the answer did not have stay
// out, bytes it had beyond the layout stay in, so that the answer keeps its length.
template <class T>
Bytes reencoded(const T& value, const Bytes& original) {
    Bytes out = codec::encode(value);
    if (original.size() > out.size())
        out.insert(out.end(), original.begin() + std::ptrdiff_t(out.size()), original.end());
    else
        out.resize(original.size());
    return out;
}

// One recorded GET answer of the parameter an acknowledged SET wrote, and what the SET carried.
struct SetOnAnswer {
    const Bytes& getRequest;
    const Bytes& got;
    const Bytes& set;
};
// The answer the responder would give now, or none when the program cannot tell (the answer is
// then dropped, and the pages show the parameter as not read).
using AnswerAfterSet = std::optional<Bytes> (*)(const SetOnAnswer&);

// The SET request and the GET answer share one layout: the answer is what was written.
template <class T>
std::optional<Bytes> sameLayout(const SetOnAnswer& s) {
    if (!s.getRequest.empty()) return std::nullopt;
    const auto written = T::parse(s.set);
    if (!written.decoded()) return std::nullopt;
    return codec::encode(written.value);
}

// A text (a label) is replaced whole, whatever its length.
std::optional<Bytes> text(const SetOnAnswer& s) {
    if (!s.getRequest.empty()) return std::nullopt;
    return s.set;
}

// A selector answered as "current, count" (personality, curve, response time, frequency): the SET
// names the new current one; the count stays.
std::optional<Bytes> selector(const SetOnAnswer& s) {
    const auto chosen = codec::ByteValue::parse(s.set);
    const auto now = codec::CurrentOfCount::parse(s.got);
    if (!s.getRequest.empty() || !chosen.decoded() || !now.decoded()) return std::nullopt;
    if (chosen.value.value == 0 || chosen.value.value > now.value.count) return std::nullopt;
    codec::CurrentOfCount after = now.value;
    after.current = chosen.value.value;
    return reencoded(after, s.got);
}

// LOCK_STATE: the SET carries the PIN and the new state; the answer is the state and the count.
std::optional<Bytes> lockState(const SetOnAnswer& s) {
    const auto set = codec::LockStateSet::parse(s.set);
    const auto now = codec::LockState::parse(s.got);
    if (!s.getRequest.empty() || !set.decoded() || !now.decoded()) return std::nullopt;
    codec::LockState after = now.value;
    after.state = set.value.state;
    return reencoded(after, s.got);
}

// LOCK_PIN: the SET carries the new PIN and the current one; the answer is the PIN.
std::optional<Bytes> lockPin(const SetOnAnswer& s) {
    const auto set = codec::LockPinSet::parse(s.set);
    if (!s.getRequest.empty() || !set.ok()) return std::nullopt;
    return codec::encode(codec::Word{set.value.newPin});
}

// The relay pack's per-relay tables: the SET names one relay and its value; the answer holds
// every relay's.
std::optional<Bytes> relayEntry(const SetOnAnswer& s) {
    const auto set = codec::RelaySet::parse(s.set);
    const auto table = codec::RelayTable::parse(s.got);
    if (!s.getRequest.empty() || !set.ok() || !table.decoded()) return std::nullopt;
    if (set.value.relay > table.value.values.size()) return std::nullopt;
    codec::RelayTable after = table.value;
    after.values[set.value.relay - 1] = set.value.value;
    return reencoded(after, s.got);
}

// The user curve: the SET writes one curve's points. The answer for that curve (asked by number,
// or the curve in use when it is that one) now holds them; another curve's answer, and which
// curve is in use, stay as they were.
std::optional<Bytes> userCurve(const SetOnAnswer& s) {
    const auto set = codec::UserCurve::parse(s.set);
    const auto now = codec::UserCurve::parse(s.got);
    if (!set.decoded() || !now.decoded()) return std::nullopt;
    if (!s.getRequest.empty()) {
        const auto asked = codec::ByteValue::parse(s.getRequest);
        if (!asked.decoded() || asked.value.value != set.value.curve) return s.got;
    } else if (now.value.curve != set.value.curve) {
        return s.got;
    }
    codec::UserCurve after = now.value;
    after.points = set.value.points;
    return reencoded(after, s.got);
}

// Parameters whose SET request and GET answer the program knows.
struct KnownSet {
    std::uint16_t pid;
    AnswerAfterSet answer;
};
constexpr KnownSet kKnownSets[] = {
    {kPidDeviceLabel, text},
    {kPidSerialNumber, text},
    {kPidLanguage, sameLayout<codec::Word>},
    {kPidDmxStartAddress, sameLayout<codec::DmxStartAddress>},
    {kPidDmxPersonality, selector},
    {kPidCurve, selector},
    {kPidOutputResponseTime, selector},
    {kPidModulationFrequency, selector},
    {kPidMinimumLevel, sameLayout<codec::MinimumLevel>},
    {kPidMaximumLevel, sameLayout<codec::Word>},
    {kPidIdentifyDevice, sameLayout<codec::ByteValue>},
    {kPidIdentifyMode, sameLayout<codec::ByteValue>},
    {kPidDisplayInvert, sameLayout<codec::ByteValue>},
    {kPidPanInvert, sameLayout<codec::ByteValue>},
    {kPidTiltInvert, sameLayout<codec::ByteValue>},
    {kPidPanTiltSwap, sameLayout<codec::ByteValue>},
    {kPidPowerState, sameLayout<codec::ByteValue>},
    {kPidLockState, lockState},
    {kPidLockPin, lockPin},
    {codec::kPidDmxHoldMode, sameLayout<codec::ByteValue>},
    {codec::kPidDmxIn1HoldMode, sameLayout<codec::ByteValue>},
    {codec::kPidMasterHoldMode, sameLayout<codec::ByteValue>},
    {codec::kPidDmxIn2HoldMode, sameLayout<codec::ByteValue>},
    {codec::kPidHoldLevel, sameLayout<codec::ByteValue>},
    {codec::kPidMinMaxMode, sameLayout<codec::ByteValue>},
    {codec::kPidTriggerPolarity, relayEntry},
    {codec::kPidInternalPatching, relayEntry},
    {codec::kPidMonostableTime, relayEntry},
    {codec::kPidFastMode, sameLayout<codec::ByteValue>},
    {codec::kPidExclusiveMode, sameLayout<codec::ByteValue>},
    {codec::kPidUserCurve, userCurve},
    {codec::kPidFullPidList, sameLayout<codec::ByteValue>},
    {codec::kPidSubdeviceMode, sameLayout<codec::ByteValue>},
    {codec::kPid16BitMode, sameLayout<codec::ByteValue>},
    {codec::kPid16BitReceiveMode, sameLayout<codec::ByteValue>},
    {codec::kPidDaliDecades, sameLayout<codec::ByteValue>},
    {codec::kPidDaliRepeat, sameLayout<codec::ByteValue>},
    {kPidConfigAccess, sameLayout<codec::ByteValue>},
};

// Any other parameter (one the program knows only by its description, through the adv. function
// row): the program cannot tell what the SET did to its answer, which is then not known. An
// indexed parameter (a request naming a sensor, a slot, an entry) names the index first in the SET
// too; a SET for another index leaves the answer as it is.
std::optional<Bytes> unknownLayout(const SetOnAnswer& s) {
    if (!s.getRequest.empty() && (s.set.size() < s.getRequest.size() ||
                                  !std::equal(s.getRequest.begin(), s.getRequest.end(), s.set.begin())))
        return s.got;
    return std::nullopt;
}

AnswerAfterSet answerAfterSet(std::uint16_t pid) {
    for (const KnownSet& k : kKnownSets)
        if (k.pid == pid) return k.answer;
    return unknownLayout;
}

} // namespace

void DeviceRecord::beginRead(const std::string& name, std::uint32_t context, std::uint64_t tickMs,
                             bool wholeWindow) {
    if (wholeWindow)
        reads_.clear();
    else
        std::erase_if(reads_, [&](const RecordedRead& r) { return r.name == name; });
    reads_.push_back(RecordedRead{name, context, tickMs, {}});
}

void DeviceRecord::add(RecordedExchange exchange, bool loose) {
    if (loose || reads_.empty()) {
        // A later answer to a request a read made is what the responder says now: the read shows
        // it when drawn again (a re-read after a SET, a page that refreshes).
        if (exchange.ack())
            for (auto& read : reads_)
                for (auto& x : read.exchanges)
                    if (sameRequest(x, exchange.commandClass, exchange.pid, exchange.request.data(),
                                    exchange.request.size())) {
                        x.outcome = exchange.outcome;
                        x.data = exchange.data;
                        x.tickMs = exchange.tickMs;
                    }
        auto& xs = loose_.exchanges;
        std::erase_if(xs, [&](const RecordedExchange& x) {
            return sameRequest(x, exchange.commandClass, exchange.pid, exchange.request.data(),
                               exchange.request.size());
        });
        // Loose answers are one per request; a bound keeps a page that asks ever new questions
        // from growing the record without end.
        if (xs.size() >= kMaxExchangesPerRead) xs.erase(xs.begin());
        xs.push_back(std::move(exchange));
        return;
    }
    auto& xs = reads_.back().exchanges;
    if (xs.size() < kMaxExchangesPerRead) xs.push_back(std::move(exchange));
}

const RecordedExchange* DeviceRecord::latest(std::uint16_t pid,
                                             const std::vector<std::uint8_t>& request) const {
    const RecordedExchange* best = nullptr;
    auto consider = [&](const RecordedRead& read) {
        for (const auto& x : read.exchanges) {
            if (!x.ack() || x.commandClass != kGetCommand ||
                !sameRequest(x, kGetCommand, pid, request.data(), request.size()))
                continue;
            if (!best || x.tickMs >= best->tickMs) best = &x;
        }
    };
    for (const auto& read : reads_)
        consider(read);
    consider(loose_);
    return best;
}

void DeviceRecord::forEachAnswer(std::uint16_t pid, const std::function<bool(RecordedExchange&)>& keep) {
    auto update = [&](RecordedRead& read) {
        std::erase_if(read.exchanges, [&](RecordedExchange& x) {
            return x.commandClass == kGetCommand && x.pid == pid && x.ack() && !keep(x);
        });
    };
    for (auto& read : reads_)
        update(read);
    update(loose_);
}

void DeviceRecord::written(std::uint16_t pid, const std::vector<std::uint8_t>& data) {
    const AnswerAfterSet after = answerAfterSet(pid);
    forEachAnswer(pid, [&](RecordedExchange& x) {
        auto now = after({x.request, x.data, data});
        if (!now) return false;
        x.data = std::move(*now);
        return true;
    });
    // DEVICE_INFO carries the start address, the personality and its footprint too: the pages,
    // the device list and the patch take them from there.
    if (pid == kPidDmxStartAddress) {
        const auto address = codec::DmxStartAddress::parse(data);
        forEachAnswer(kPidDeviceInfo, [&](RecordedExchange& x) {
            auto info = codec::DeviceInfo::parse(x.data);
            if (!address.decoded() || !info.decoded()) return false;
            info.value.startAddress = address.value.address;
            x.data = reencoded(info.value, x.data);
            return true;
        });
    } else if (pid == kPidDmxPersonality) {
        const auto chosen = codec::ByteValue::parse(data);
        // The footprint of the new personality, where its description was read.
        std::optional<std::uint16_t> footprint;
        if (chosen.decoded()) {
            if (const auto d =
                    value<codec::PersonalityDescription>(kPidDmxPersonalityDescription, {chosen.value.value}))
                footprint = d->footprint;
        }
        bool changed = false;
        forEachAnswer(kPidDeviceInfo, [&](RecordedExchange& x) {
            auto info = codec::DeviceInfo::parse(x.data);
            if (!chosen.decoded() || !info.decoded()) return false;
            if (info.value.personality == chosen.value.value) return true;
            changed = true;
            if (!footprint) return false;
            info.value.personality = chosen.value.value;
            info.value.footprint = *footprint;
            x.data = reencoded(info.value, x.data);
            return true;
        });
        // The slots described what the old personality's footprint carried.
        if (changed)
            for (std::uint16_t slots :
                 {codec::kPidSlotInfo, codec::kPidSlotDescription, codec::kPidDefaultSlotValue})
                forEachAnswer(slots, [](RecordedExchange&) { return false; });
    }
}

void DeviceRecord::forget(std::uint16_t pid) {
    const auto drop = [](RecordedExchange&) { return false; };
    forEachAnswer(pid, drop);
    if (pid == kPidDmxStartAddress || pid == kPidDmxPersonality) forEachAnswer(kPidDeviceInfo, drop);
    if (pid == kPidDmxPersonality)
        for (std::uint16_t slots :
             {codec::kPidSlotInfo, codec::kPidSlotDescription, codec::kPidDefaultSlotValue})
            forEachAnswer(slots, drop);
}

void DeviceRecords::forget(std::uint16_t pid, const std::function<bool(Uid)>& reached) {
    for (auto& [key, record] : records_)
        if (reached(key.first)) record.forget(pid);
}

const RecordedExchange* RecordedReplay::next(std::uint8_t commandClass, std::uint16_t pid,
                                             const std::uint8_t* data, std::size_t pdl) {
    for (std::size_t i = 0; i < read_.exchanges.size(); ++i) {
        if (used_[i] || !sameRequest(read_.exchanges[i], commandClass, pid, data, pdl)) continue;
        used_[i] = true;
        return &read_.exchanges[i];
    }
    return nullptr;
}

std::vector<std::uint16_t> DeviceRecords::subDevicesOf(Uid uid) const {
    std::vector<std::uint16_t> found;
    for (auto it = records_.lower_bound({uid, std::uint16_t(kRootDevice + 1)});
         it != records_.end() && it->first.first == uid; ++it)
        if (it->first.second != kAllSubDevices) found.push_back(it->first.second);
    return found;
}

} // namespace lumivex
