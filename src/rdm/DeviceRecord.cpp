// The per-device records and their playback.
#include "rdm/DeviceRecord.h"

#include <algorithm>

#include "rdm/RdmMessage.h"

namespace lumivex {
namespace {

bool sameRequest(const RecordedExchange& x, std::uint8_t commandClass, std::uint16_t pid,
                 const std::uint8_t* data, std::size_t pdl) {
    return x.commandClass == commandClass && x.pid == pid && x.request.size() == pdl &&
           std::equal(x.request.begin(), x.request.end(), data);
}

// What an acknowledged SET with `set` makes of a recorded answer `got` to a GET with `request`:
// the new answer, or none when the program cannot tell (the answer is then dropped).
std::optional<std::vector<std::uint8_t>> afterSet(std::uint16_t pid, const std::vector<std::uint8_t>& request,
                                                  const std::vector<std::uint8_t>& got,
                                                  const std::vector<std::uint8_t>& set) {
    // An indexed parameter (a relay, a sensor, a slot): the SET names the index first; one for
    // another index leaves this answer as it is.
    if (!request.empty()) {
        if (set.size() < request.size() || !std::equal(request.begin(), request.end(), set.begin()))
            return got;
        if (set.size() == got.size()) return set;
        return std::nullopt;
    }
    // A text is replaced whole, whatever its length.
    if (pid == kPidDeviceLabel) return set;
    if (set.size() == got.size()) return set;
    // The selectors answered as "current, count" (personality, curve, response time, frequency):
    // the SET names the new current one.
    if (set.size() == 1 && got.size() == 2) return std::vector<std::uint8_t>{set[0], got[1]};
    return std::nullopt;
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

void DeviceRecord::written(std::uint16_t pid, const std::vector<std::uint8_t>& data) {
    auto update = [&](RecordedRead& read) {
        std::erase_if(read.exchanges, [&](RecordedExchange& x) {
            if (x.commandClass != kGetCommand || x.pid != pid || !x.ack()) return false;
            auto now = afterSet(pid, x.request, x.data, data);
            if (!now) return true;
            x.data = std::move(*now);
            return false;
        });
    };
    for (auto& read : reads_)
        update(read);
    update(loose_);
    // DEVICE_INFO carries the start address too (bytes 14 and 15): the pages and the device list
    // take it from there.
    if (pid == kPidDmxStartAddress && data.size() == 2) {
        auto place = [&](RecordedRead& read) {
            for (auto& x : read.exchanges)
                if (x.commandClass == kGetCommand && x.pid == kPidDeviceInfo && x.ack() &&
                    x.data.size() >= 16) {
                    x.data[14] = data[0];
                    x.data[15] = data[1];
                }
        };
        for (auto& read : reads_)
            place(read);
        place(loose_);
    }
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
