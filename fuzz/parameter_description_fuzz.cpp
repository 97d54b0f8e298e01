// PARAMETER_DESCRIPTION replies and described values against arbitrary bytes: the first byte picks
// the codec (and the data type of the values), the rest is the parameter data. A parse never reads
// past the data (the sanitizers watch), and whatever it decodes survives encode and a second parse.
#include <cstdlib>

#include "rdm/codec/ParameterDescription.h"

namespace {

using namespace lumivex::codec;

void description(ByteSpan data) {
    const auto first = ParameterDescription::parse(data);
    if (!first.decoded()) {
        if (!(first.value == ParameterDescription{}) || data.size() >= ParameterDescription::kMinSize)
            std::abort();
        return;
    }
    const Bytes bytes = encode(first.value);
    // The description text ends at its first NUL: padding after it is not written again.
    std::size_t whole = data.size();
    for (std::size_t i = ParameterDescription::kMinSize; i < data.size(); ++i)
        if (data[i] == 0) {
            whole = i;
            break;
        }
    if (bytes.size() != whole) std::abort();
    const auto second = ParameterDescription::parse(bytes);
    if (!(second.value == first.value)) std::abort();
    // A text longer than it may be is judged on its bytes, padding included; once the padding is
    // gone the same value may parse as whole.
    if (whole == data.size() && second.outcome != first.outcome) std::abort();
}

void values(std::uint8_t dataType, ByteSpan data) {
    const ValueLayout layout = valueLayout(dataType);
    const auto first = DescribedValues::parse(layout, data);
    const Bytes bytes = encode(first.value);
    std::size_t whole = data.size() - data.size() % valueWidth(layout);
    // A text ends at its first NUL: what follows it is padding and is not written again.
    if (layout == ValueLayout::Text)
        for (std::size_t i = 0; i < data.size(); ++i)
            if (data[i] == 0) {
                whole = i;
                break;
            }
    if (bytes.size() != whole) std::abort();
    const auto second = DescribedValues::parse(layout, bytes);
    if (!second.ok() || !(second.value == first.value)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const ByteSpan rest(data + 1, size - 1);
    if (data[0] == 0xFF)
        description(rest);
    else
        values(data[0], rest);
    return 0;
}
