// What the program knows of each responder: the answers of the reads made of it, kept per UID
// (one record per device). A read fills the record of the responder it went to; the window draws
// the selected responder's record and nothing else, and every value a SET sends must come from
// that record or from the user. No window here: a command line can keep records too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Uid.h"
#include "rdm/Rdm.h"

namespace lumivex {

// One exchange as it went: the request's command class, PID and data, how it ended and, on ACK,
// the whole reply's parameter data.
struct RecordedExchange {
    std::uint8_t commandClass = 0;
    std::uint16_t pid = 0;
    std::vector<std::uint8_t> request;
    TransactOutcome outcome;
    std::vector<std::uint8_t> data;
    // The clock's tick (ms) when the answer came.
    std::uint64_t tickMs = 0;

    bool ack() const { return outcome.result() == TransactAck; }
};

// One read as the user started it (the read-all, a page's GET, a re-read after a SET): its name,
// what it depended on besides the answers, and its exchanges in the order they were made.
struct RecordedRead {
    std::string name;
    // What the read found out before its first exchange and that drawing it again needs (the
    // read-all: whether the extended manufacturers' block ran). 0 for most reads.
    std::uint32_t context = 0;
    std::uint64_t tickMs = 0;
    std::vector<RecordedExchange> exchanges;
};

class DeviceRecord {
  public:
    // Exchanges made outside any named read (a page that refreshes by itself) are kept under this
    // name, one per request: the latest answer replaces the one before.
    static constexpr const char* kLooseReads = "";
    // A read with more exchanges than this keeps only the first ones (a runaway loop cannot fill
    // the memory); drawing it again then shows the rest as not read.
    static constexpr std::size_t kMaxExchangesPerRead = 4096;

    // Starts the read `name`: an earlier read of the same name is dropped (the new one replaces
    // it), and with `wholeWindow` every earlier read is, because such a read starts from the
    // window's empty look. Later exchanges go to this read until the next begin.
    void beginRead(const std::string& name, std::uint32_t context, std::uint64_t tickMs, bool wholeWindow);
    // Adds an exchange to the read begun last, or to the loose reads when `loose`; an acknowledged
    // loose answer also replaces the answers the reads got to the same request.
    void add(RecordedExchange exchange, bool loose);

    // The reads in the order they were made (the loose reads are not among them).
    const std::vector<RecordedRead>& reads() const { return reads_; }
    // The answers got outside any named read, as one read (name kLooseReads), one per request.
    const RecordedRead& looseReads() const { return loose_; }
    bool empty() const { return reads_.empty() && loose_.exchanges.empty(); }

    // The latest acknowledged GET answer of `pid` to `request`, in any read; none when the
    // parameter was never read with an ACK.
    const RecordedExchange* latest(std::uint16_t pid, const std::vector<std::uint8_t>& request = {}) const;
    // The latest answer decoded with codec T; none without an ACK or when it is too short.
    template <class T>
    std::optional<T> value(std::uint16_t pid, const std::vector<std::uint8_t>& request = {}) const {
        const RecordedExchange* x = latest(pid, request);
        if (!x) return std::nullopt;
        auto r = T::parse(x->data);
        if (!r.decoded()) return std::nullopt;
        return std::move(r.value);
    }

    // An acknowledged SET of `pid` with `data`: every recorded GET answer of `pid` now says what
    // was written, decoded and encoded again through the parameter's codec, so that drawing the
    // record again shows the value the responder took (a relay's entry in its table, one curve's
    // points, the start address, personality and footprint in DEVICE_INFO). An answer the program
    // cannot place the SET in is dropped instead: the page then shows that parameter as not read
    // rather than an old value.
    void written(std::uint16_t pid, const std::vector<std::uint8_t>& data);
    // A SET of `pid` that may have reached the responder without an answer (a broadcast, a SET to
    // all sub-devices that nobody answered): what it changed is not known, so every answer of
    // `pid` is dropped, and with the start address or the personality DEVICE_INFO's answers too
    // (they carry both; the personality also takes the slots' answers along). The pages then show
    // these values as not read, and a SET needs the user's own value again.
    void forget(std::uint16_t pid);

  private:
    // Calls `keep` on every acknowledged GET answer of `pid`; an answer it returns false for is
    // dropped.
    void forEachAnswer(std::uint16_t pid, const std::function<bool(RecordedExchange&)>& keep);

    std::vector<RecordedRead> reads_;
    RecordedRead loose_;
};

// The root device and the sub-device address that reaches every sub-device of a responder at once
// (SETs only; such a SET is carried out by each sub-device, and no answer is to be expected).
inline constexpr std::uint16_t kRootDevice = 0;
inline constexpr std::uint16_t kAllSubDevices = 0xFFFF;
// The highest sub-device number a responder may have.
inline constexpr std::uint16_t kMaxSubDevice = 512;

// The records of the run, by UID and sub-device (the root, 0, unless a sub-device is named): a
// sub-device answers for itself and keeps its own values. A discovery keeps them: a responder
// found again is the same fixture, and what was read of it is still what it answered.
class DeviceRecords {
  public:
    DeviceRecord& of(Uid uid, std::uint16_t subDevice = kRootDevice) { return records_[{uid, subDevice}]; }
    const DeviceRecord* find(Uid uid, std::uint16_t subDevice = kRootDevice) const {
        auto it = records_.find({uid, subDevice});
        return it == records_.end() ? nullptr : &it->second;
    }
    // The sub-devices of `uid` (not the root) that have a record, in order.
    std::vector<std::uint16_t> subDevicesOf(Uid uid) const;
    void clear() { records_.clear(); }
    // Forgets `pid` (DeviceRecord::forget) in the record of every responder and sub-device whose
    // UID `reached` accepts.
    void forget(std::uint16_t pid, const std::function<bool(Uid)>& reached);
    // The number of records (a responder with sub-devices read has one per sub-device).
    std::size_t size() const { return records_.size(); }

  private:
    std::map<std::pair<Uid, std::uint16_t>, DeviceRecord> records_;
};

// Plays a recorded read back: each request asked for is answered by the first exchange of the
// read not yet used that has the same command class, PID and data. A request the read did not
// make finds nothing.
class RecordedReplay {
  public:
    explicit RecordedReplay(const RecordedRead& read) : read_(read), used_(read.exchanges.size(), false) {}
    const RecordedExchange* next(std::uint8_t commandClass, std::uint16_t pid, const std::uint8_t* data,
                                 std::size_t pdl);
    const RecordedRead& read() const { return read_; }

  private:
    const RecordedRead& read_;
    std::vector<bool> used_;
};

} // namespace lumivex
