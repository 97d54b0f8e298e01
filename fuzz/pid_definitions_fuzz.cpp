// What the program reads of the parameter definition files itself, and its lookups in the
// definitions: the manufacturer IDs a file names (any text), and definitions of any names and
// numbers looked up by any name or number. A find gives a definition of that number or name,
// a manufacturer's only for that manufacturer; every definition is found by its number.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "piddefs/PidDefinitions.h"
#include "piddefs/PidFileScan.h"

namespace {

using namespace lumivex;

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::set<std::uint16_t> ids = ManufacturerIdsInText(file);
    std::string written;
    for (std::uint16_t id : ids)
        written += "manufacturer {\n  manufacturer_id: " + std::to_string(id) + "\n}\n";
    if (ManufacturerIdsInText(written) != ids) std::abort();

    fuzz::FuzzInput in(data, size);
    std::vector<PidDef> standard, maker;
    for (std::size_t n = in.byte() % 24; n > 0; --n) {
        PidDef def;
        def.name = upper(in.text(24));
        def.pid = in.u16();
        if (def.pid >= 0x8000) {
            def.manufacturer = in.u16();
            maker.push_back(def);
        } else {
            standard.push_back(def);
        }
    }
    const PidDefinitions defs(standard, maker);
    for (const PidDef& d : defs.standard()) {
        const PidDef* found = defs.find(d.pid);
        if (!found || found->pid != d.pid) std::abort();
    }
    std::vector<std::string> queries(1);
    for (char c : in.rest()) {
        if (c == 0)
            queries.emplace_back();
        else
            queries.back() += c;
    }
    for (const std::string& query : queries) {
        for (std::uint16_t manufacturer :
             {std::uint16_t(0), maker.empty() ? std::uint16_t(1) : maker[0].manufacturer}) {
            const PidDef* found = defs.find(query, manufacturer);
            if (!found) continue;
            if (const auto number = ParsePidNumber(query)) {
                if (found->pid != *number) std::abort();
            } else if (found->name != upper(query)) {
                std::abort();
            }
            if (found->pid >= 0x8000 && (manufacturer == 0 || found->manufacturer != manufacturer))
                std::abort();
        }
        const auto list = defs.manufacturerPids(query.empty() ? 0 : std::uint16_t(query[0]));
        if (!std::is_sorted(list.begin(), list.end(),
                            [](const PidDef* a, const PidDef* b) { return a->pid < b->pid; }))
            std::abort();
    }
    return 0;
}
