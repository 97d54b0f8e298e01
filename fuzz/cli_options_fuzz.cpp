// The command lines of lumivex-cli and of the window programs against any arguments (the input
// split at NUL bytes): each is understood or refused with one usage message, and what it understood
// holds together. lumivex-cli: a command, at least one line and at most the universes allowed,
// each line once, a UID that reads back from its own text, a get or set to one responder on one
// line. The window: an olad address the engine choice can take as it is, a universe in range, the
// patch rig only with the virtual rig.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/EngineChoice.h"
#include "cli/CliOptions.h"

namespace {

void windowCommandLine(const std::vector<std::string>& args, lumivex::ProgramKind kind) {
    using namespace lumivex;
    const CommandLine line = ParseCommandLine(args, kind);
    if ((line.action == CommandLine::Action::Fail) != !line.error.empty()) std::abort();
    if (line.action == CommandLine::Action::Fail) {
        if (line.error.back() != '\n') std::abort();
        return;
    }
    if (line.action != CommandLine::Action::Run) return;
    if (line.universe < -1 || line.universe > 0xFFFFFFFFll) std::abort();
    if (line.patchRig && !line.demo && kind != ProgramKind::Demo) std::abort();
    EngineTarget target;
    if (!line.olad.empty() && !ParseEngineAddress(line.olad, target)) std::abort();
    const EngineChoice choice = ChooseEngine(line, KeyValueList{});
    if (choice.use != (!line.olad.empty() || line.universe >= 0)) std::abort();
    if (choice.target.host.empty() || choice.target.port == 0 || !choice.problems.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumivex;
    using namespace lumivex::cli;
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    windowCommandLine(args, ProgramKind::Hardware);
    windowCommandLine(args, ProgramKind::Demo);
    const CliOptions o = ParseCliOptions(args);
    if (!o.error.empty()) {
        if (o.error.rfind("lumivex-cli: ", 0) != 0 || o.error.back() != '\n') std::abort();
        return 0;
    }
    if (o.help || o.version) return 0;
    if (o.command == CliCommand::None || o.lines.empty() || o.lines.size() > kMaxUniverses) std::abort();
    for (std::size_t i = 0; i < o.lines.size(); ++i) {
        const LineAddress& line = o.lines[i];
        if (line.name().empty()) std::abort();
        if (line.kind == LineKind::Olad && (line.host.empty() || line.port == 0)) std::abort();
        for (std::size_t j = 0; j < i; ++j) {
            const LineAddress& other = o.lines[j];
            if (other.kind == line.kind && other.host == line.host && other.port == line.port &&
                other.universe == line.universe && other.serial == line.serial)
                std::abort();
        }
    }
    if (o.subDevice > 512) std::abort();
    if (o.command == CliCommand::Get || o.command == CliCommand::Set) {
        // A broadcast target only for a SET that asks for it.
        if (o.lines.size() != 1 || o.uid > kUidMask) std::abort();
        if (isBroadcastUid(o.uid) && !(o.broadcast && o.command == CliCommand::Set)) std::abort();
        if (o.broadcast && !isBroadcastUid(o.uid)) std::abort();
        if (ParseUidText(UidColonText(o.uid)) != o.uid) std::abort();
        if (o.command == CliCommand::Set && o.values.empty()) std::abort();
    }
    // Every argument as a universe list: each universe once, never more than allowed.
    for (const std::string& arg : args) {
        const auto list = ParseUniverseList(arg);
        if (!list) continue;
        if (list->empty() || list->size() > kMaxUniverses) std::abort();
        std::vector<std::uint32_t> sorted = *list;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) std::abort();
    }
    return 0;
}
