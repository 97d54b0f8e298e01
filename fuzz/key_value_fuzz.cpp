// The KEY=VALUE list against arbitrary file contents: what it writes reads back as the same list,
// byte for byte.
#include <cstdlib>
#include <string_view>

#include "base/KeyValueList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumivex::KeyValueList first;
    first.parse(text);
    const std::string written = first.serialize();
    lumivex::KeyValueList second;
    second.parse(written);
    if (second.serialize() != written) std::abort();
    for (const auto& line : first.lines()) {
        if (line.hasEquals && !second.value(line.key)) std::abort();
        (void)lumivex::parseInteger(line.value);
    }
    return 0;
}
