// The release page as the update check reads it, against any body: a number comes only from a
// decimal integer with blanks around it, and every 32-bit release number, however padded, reads
// back as itself.
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "app/UpdateReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumivex;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::uint32_t release = ReleaseNumberOf(body);
    if (release != 0) {
        const std::size_t first = body.find_first_not_of(" \t\r\n\f\v");
        const std::size_t last = body.find_last_not_of(" \t\r\n\f\v");
        if (first == std::string_view::npos) std::abort();
        const auto value = parseInteger(body.substr(first, last - first + 1));
        if (!value || std::uint32_t(*value) != release) std::abort();
    }
    fuzz::FuzzInput in(data, size);
    const std::uint32_t number = in.u32();
    const std::string padding = in.text(8);
    const std::string blanks = padding.find_first_not_of(" \t\r\n\f\v") == std::string::npos ? padding : "";
    if (ReleaseNumberOf(blanks + std::to_string(number) + blanks) != number) std::abort();
    return 0;
}
