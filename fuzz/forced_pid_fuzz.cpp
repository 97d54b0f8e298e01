// "forced.pid" against any file contents: at most the ids asked for, a refused line named by its
// number and text, and the ids read back the same when written again in each of the three ways
// the file may give them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "params/ForcedPids.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumivex;
    if (size < 1) return 0;
    const std::size_t most = data[0] % 120;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const ForcedPids forced = ParseForcedPids(text, most);
    if (forced.pids.size() > most) std::abort();
    if (forced.badLine) {
        if (*forced.badLine != forced.pids.size() + 1 || forced.badText.empty()) std::abort();
        if (ParseForcedPid(forced.badText)) std::abort();
        if (text.find(forced.badText) == std::string_view::npos) std::abort();
    }
    const char* formats[] = {"%u", "0x%X", "$%x"};
    for (const char* format : formats) {
        std::string written;
        for (std::uint16_t pid : forced.pids) {
            char line[16];
            std::snprintf(line, sizeof line, format, unsigned(pid));
            written += std::string(" ") + line + "\t\r\n";
        }
        const ForcedPids again = ParseForcedPids(written, most);
        if (again.badLine || again.pids != forced.pids) std::abort();
    }
    return 0;
}
