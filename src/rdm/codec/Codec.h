// What every parameter codec shares: the outcome of a parse, and a bounded reader and a writer of
// big-endian fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rdm/RdmMessage.h"

namespace lumivex::codec {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// How a parse went. When a reply has more than one fault, the first in this order is reported:
// TooShort, BadValue, TooLong.
enum class ParseOutcome : std::uint8_t {
    // Every field decoded, no byte left over.
    Ok,
    // Fewer bytes than the layout needs: no field is decoded (the value keeps its defaults).
    TooShort,
    // Bytes beyond the layout (or a partial list entry at the end): the fields are decoded, the
    // extra bytes are ignored. Each codec says whether the program accepts this.
    TooLong,
    // Every byte is there but a field holds a value the protocol does not allow: the fields are
    // decoded as they are.
    BadValue,
};

template <class T>
struct ParseResult {
    ParseOutcome outcome = ParseOutcome::TooShort;
    T value{};

    bool ok() const { return outcome == ParseOutcome::Ok; }
    // The fields are decoded (every outcome except TooShort).
    bool decoded() const { return outcome != ParseOutcome::TooShort; }
};

// The outcome of a layout of `layout` bytes given `size` bytes, before any value check.
inline ParseOutcome sizeOutcome(std::size_t size, std::size_t layout) {
    if (size < layout) return ParseOutcome::TooShort;
    return size > layout ? ParseOutcome::TooLong : ParseOutcome::Ok;
}

// Reads fields one after another. A read beyond the end gives 0 (or an empty text) and never
// touches a byte past the span; parsers check the length before they read.
class Reader {
  public:
    explicit Reader(ByteSpan bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - pos_; }
    std::uint8_t u8() { return has(1) ? bytes_[pos_++] : 0; }
    std::uint16_t u16() { return has(2) ? take(be16(&bytes_[pos_]), 2) : 0; }
    std::int16_t s16() { return std::int16_t(u16()); }
    std::uint32_t u32() { return has(4) ? take(be32(&bytes_[pos_]), 4) : 0; }
    // The responder's text in every byte that is left: one character per byte, ending at the
    // first NUL (responders pad texts with NULs). The bytes after the NUL are consumed too.
    std::string text() {
        const auto first = bytes_.begin() + std::ptrdiff_t(pos_);
        std::string out(first, std::find(first, bytes_.end(), std::uint8_t(0)));
        pos_ = bytes_.size();
        return out;
    }

  private:
    bool has(std::size_t n) const { return left() >= n; }
    template <class V>
    V take(V v, std::size_t n) {
        pos_ += n;
        return v;
    }

    ByteSpan bytes_;
    std::size_t pos_ = 0;
};

// Appends fields to a byte vector.
class Writer {
  public:
    Writer& u8(std::uint8_t v) {
        out_.push_back(v);
        return *this;
    }
    Writer& u16(std::uint16_t v) {
        out_.push_back(std::uint8_t(v >> 8));
        out_.push_back(std::uint8_t(v));
        return *this;
    }
    Writer& s16(std::int16_t v) { return u16(std::uint16_t(v)); }
    Writer& u32(std::uint32_t v) {
        u16(std::uint16_t(v >> 16));
        return u16(std::uint16_t(v));
    }
    Writer& text(const std::string& t) {
        out_.insert(out_.end(), t.begin(), t.end());
        return *this;
    }
    // Takes the bytes out; the writer is empty after it.
    Bytes bytes() { return std::move(out_); }

  private:
    Bytes out_;
};

// Longest text E1.20 allows in a label or description.
inline constexpr std::size_t kLabelMax = 32;

// The outcome of a text field of `bytes` bytes at the end of a reply (NUL padding counts).
inline ParseOutcome textOutcome(std::size_t bytes) {
    return bytes > kLabelMax ? ParseOutcome::TooLong : ParseOutcome::Ok;
}

} // namespace lumivex::codec
