// The parameter definitions' decoder and encoder against arbitrary bytes: the first byte picks a
// layout (fixed fields, texts, groups of fixed and variable length, every kind of value), the
// rest is reply data to decode, and the same bytes split at NULs are text values to encode. Neither
// may read past its input (the sanitizers watch); a decoded reply takes every byte.
#include <cstdlib>
#include <string>
#include <vector>

#include "piddefs/PidDefinitions.h"

namespace {

using namespace lumivex;

PidField fuzzField(std::string name, PidFieldKind kind) {
    PidField f;
    f.name = std::move(name);
    f.kind = kind;
    return f;
}

std::vector<PidDef> fuzzLayouts() {
    PidField ranged = fuzzField("ranged", PidFieldKind::UInt16);
    ranged.ranges = {{1, 512}};
    ranged.labels = {{"none", 0xFFFF}};
    PidField text = fuzzField("text", PidFieldKind::String);
    text.maxSize = 32;
    PidField fixedText = fuzzField("fixed", PidFieldKind::String);
    fixedText.minSize = fixedText.maxSize = 4;
    PidField slots = fuzzField("slots", PidFieldKind::Group);
    slots.minBlocks = 0;
    slots.maxBlocks = -1;
    slots.fields = {fuzzField("offset", PidFieldKind::UInt16), fuzzField("type", PidFieldKind::UInt8)};
    PidField pair = fuzzField("pair", PidFieldKind::Group);
    pair.minBlocks = pair.maxBlocks = 2;
    pair.fields = {fuzzField("a", PidFieldKind::Int8), fuzzField("b", PidFieldKind::Int32)};
    PidField few = slots;
    few.minBlocks = 1;
    few.maxBlocks = 3;
    const std::vector<std::vector<PidField>> layouts = {
        {ranged, fuzzField("signed", PidFieldKind::Int16), fuzzField("on", PidFieldKind::Bool), text},
        {slots},
        {fuzzField("count", PidFieldKind::UInt8), few},
        {pair, fixedText, fuzzField("uid", PidFieldKind::Uid), fuzzField("ip", PidFieldKind::Ipv4),
         fuzzField("mac", PidFieldKind::Mac), fuzzField("word", PidFieldKind::UInt32)},
        {fuzzField("number", PidFieldKind::UInt16), text},
        {},
    };
    std::vector<PidDef> defs;
    for (const auto& fields : layouts) {
        PidDef def;
        def.name = "FUZZ";
        def.getResponse = PidLayout{fields};
        def.setRequest = PidLayout{fields};
        defs.push_back(def);
    }
    return defs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<PidDef> defs = fuzzLayouts();
    if (size < 1) return 0;
    const PidDef& def = defs[data[0] % defs.size()];
    const std::span<const std::uint8_t> reply(data + 1, size - 1);
    const DecodeResult decoded = DecodeReply(def, PidCommand::Get, reply);
    if (decoded.ok != decoded.error.empty()) std::abort();

    std::vector<std::string> values(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            values.emplace_back();
        else
            values.back() += char(data[i]);
    }
    const EncodeResult encoded = EncodeRequest(def, PidCommand::Set, values);
    if (encoded.ok != encoded.error.empty()) std::abort();
    // What was encoded decodes with the same layout.
    if (encoded.ok && !DecodeReply(def, PidCommand::Get, encoded.data).ok) std::abort();
    return 0;
}
