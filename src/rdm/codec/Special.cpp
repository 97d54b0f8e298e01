// Codecs of the Special tab's device-specific parameters.
#include "rdm/codec/Special.h"

#include <algorithm>

namespace lumivex::codec {

ParseResult<DiagnosticRequest> DiagnosticRequest::parse(ByteSpan bytes) {
    ParseResult<DiagnosticRequest> r;
    r.outcome = sizeOutcome(bytes.size(), kMinSize);
    if (!r.decoded()) return r;
    r.value.block = bytes[0];
    if (r.value.block < kFirstBlock || r.value.block > kLastBlock) r.outcome = ParseOutcome::BadValue;
    return r;
}

Bytes encode(const DiagnosticRequest& v) {
    return Writer().u8(v.block).bytes();
}

ParseResult<DiagnosticBlock> DiagnosticBlock::parse(ByteSpan bytes) {
    ParseResult<DiagnosticBlock> r;
    if (bytes.size() < kMinSize) return r;
    const std::size_t kept = std::min(bytes.size(), kMaxSize);
    r.value.data.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(kept));
    r.outcome = bytes.size() > kMaxSize ? ParseOutcome::TooLong : ParseOutcome::Ok;
    return r;
}

Bytes encode(const DiagnosticBlock& v) {
    return v.data;
}

} // namespace lumivex::codec
