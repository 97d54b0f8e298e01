// Takes typed values off the front of a fuzz input; past its end every value is zero and every
// text empty, so a target never reads outside the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex::fuzz {

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() { return std::uint16_t((byte() << 8) | byte()); }
    std::uint32_t u32() { return (std::uint32_t(u16()) << 16) | u16(); }
    std::uint64_t u48() { return (std::uint64_t(u16()) << 32) | u32(); }
    // Up to `most` bytes.
    std::vector<std::uint8_t> bytes(std::size_t most) {
        const std::size_t n = std::min<std::size_t>(most, size_ - std::min(pos_, size_));
        std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    // A text of a length byte's worth of bytes (at most `most`).
    std::string text(std::size_t most = 255) {
        const std::size_t n = std::min<std::size_t>(byte(), most);
        const std::vector<std::uint8_t> b = bytes(n);
        return std::string(b.begin(), b.end());
    }
    // Everything not taken yet.
    std::string_view rest() {
        const std::size_t from = std::min(pos_, size_);
        pos_ = size_;
        return {reinterpret_cast<const char*>(data_ + from), size_ - from};
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace lumivex::fuzz
