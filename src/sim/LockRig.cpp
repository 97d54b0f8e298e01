// The manufacturer's timed configuration access on the rig.
#include "sim/LockRig.h"

#include "rdm/RdmMessage.h"

namespace lumivex::sim {
namespace {

// Works out the remaining access time on demand from a stored value and the time it was set, so
// nothing has to run each minute. One timer is shared by the GET and SET handlers and the caller,
// so a change through either side is seen by both.
constexpr std::uint64_t kMsPerMinute = 60000;
constexpr std::uint8_t kLocked = 0;
constexpr std::uint8_t kPermanent = 255;

} // namespace

ConfigAccessTimer::ConfigAccessTimer(Clock& clock, std::uint8_t initial)
    : clock_(clock), value_(initial), setAtMs_(clock.tickMs()) {}

std::uint8_t ConfigAccessTimer::value() {
    if (value_ == kLocked || value_ == kPermanent) return value_;
    // Only whole minutes count and value_ itself is not decremented: set to 5, it reads 4 after
    // 119999 ms and 0 from 300000 ms on.
    const std::uint64_t minutes = (clock_.tickMs() - setAtMs_) / kMsPerMinute;
    return minutes >= value_ ? kLocked : std::uint8_t(value_ - minutes);
}

void ConfigAccessTimer::set(std::uint8_t value) {
    value_ = value;
    setAtMs_ = clock_.tickMs();
}

std::shared_ptr<ConfigAccessTimer> addConfigAccess(SimResponder& r, Clock& clock, std::uint8_t initial) {
    auto timer = std::make_shared<ConfigAccessTimer>(clock, initial);
    r.addParameter(
        kPidConfigAccess,
        [timer](SimResponder&, const Bytes& data) {
            if (!data.empty()) return SimReply::nack(kNackFormatError);
            return SimReply::ack({timer->value()});
        },
        [timer](SimResponder&, const Bytes& data) {
            if (data.size() != 1) return SimReply::nack(kNackFormatError);
            timer->set(data[0]);
            return SimReply::ack();
        });
    return timer;
}

} // namespace lumivex::sim
