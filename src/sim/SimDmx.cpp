// DMX capture and input feed of the virtual rig.
#include "sim/SimDmx.h"

#include <algorithm>

#include "link/ProWidgetLink.h"

namespace lumivex::sim {

void DmxCapture::record(std::uint64_t atMicros, const Bytes& frame) {
    frames_.push_back({atMicros, frame});
    while (frames_.size() > limit)
        frames_.pop_front();
}

std::vector<std::uint64_t> DmxCapture::periods(std::size_t from) const {
    std::vector<std::uint64_t> out;
    for (std::size_t i = from + 1; i < frames_.size(); ++i)
        out.push_back(frames_[i].atMicros - frames_[i - 1].atMicros);
    return out;
}

Bytes DmxInputFeed::packetAt(std::uint64_t index) const {
    if (packet) return packet(index);
    Bytes out(513, 0);
    for (std::size_t s = 1; s < out.size(); ++s)
        out[s] = std::uint8_t(s + 3 * index);
    return out;
}

void DmxInputFeed::runUntil(std::uint64_t now, bool passOn,
                            const std::function<void(const Bytes&, std::uint64_t)>& emit) {
    if (periodMicros == 0) return;
    if (!started_) {
        // The line's packets start when the rig first looks (a real clock does not start at 0).
        started_ = true;
        next_ = now + periodMicros;
    }
    while (next_ <= now) {
        if (passOn) {
            const Bytes data = packetAt(index_);
            const std::size_t length = data.size() + 1; // the status byte
            // Start, label, length low and high, status byte 0, the packet, end.
            Bytes message(data.size() + 6, 0x00);
            message[0] = kProStart;
            message[1] = kProLabelReceived;
            message[2] = std::uint8_t(length);
            message[3] = std::uint8_t(length >> 8);
            std::copy(data.begin(), data.end(), message.begin() + 5);
            message.back() = kProEnd;
            emit(message, next_ + handOnMicros);
        }
        ++index_;
        next_ += periodMicros;
    }
}

} // namespace lumivex::sim
