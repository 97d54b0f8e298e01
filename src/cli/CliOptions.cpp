// The command line of lumivex-cli.
#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_set>

#include "link/EngineLink.h"

#ifndef LUMIVEX_VERSION
#error "LUMIVEX_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace lumivex::cli {
namespace {

bool allHex(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

template <class N>
std::optional<N> parseNumber(const std::string& text, int base = 10) {
    N value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) first += 2;
    if (first == last) return std::nullopt;
    auto [end, ec] = std::from_chars(first, last, value, base);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

struct OladNode {
    std::string host;
    std::uint16_t port = 0;
    std::optional<std::vector<std::uint32_t>> universes;
};

// The olad nodes as they are read, with the fewest lines they can make: each node at least one
// universe, or as many as its own lists name. The limit is checked against that count at every
// --olad, so a command line far over it stops at the first node too many.
class OladNodes {
  public:
    // Adds the node; false when the lines would be more than kMaxUniverses whatever --universe says.
    bool add(OladNode node) {
        Known& known = known_[{node.host, node.port}];
        const std::size_t before = known.seen ? std::max<std::size_t>(known.listed.size(), 1) : 0;
        known.seen = true;
        if (node.universes) known.listed.insert(node.universes->begin(), node.universes->end());
        fewest_ += std::max<std::size_t>(known.listed.size(), 1) - before;
        nodes_.push_back(std::move(node));
        return fewest_ <= kMaxUniverses;
    }
    bool empty() const { return nodes_.empty(); }
    // Every node's universes (its own list, else `universes`, else universe 1) as lines, each
    // node and universe once, in the order written.
    std::vector<LineAddress> lines(const std::optional<std::vector<std::uint32_t>>& universes) const {
        std::vector<LineAddress> out;
        std::unordered_set<std::string> taken;
        const std::vector<std::uint32_t> first{1};
        for (const OladNode& node : nodes_) {
            const std::vector<std::uint32_t>& list = node.universes ? *node.universes
                                                     : universes    ? *universes
                                                                    : first;
            for (std::uint32_t u : list) {
                const std::string key = node.host + ':' + std::to_string(node.port) + '/' + std::to_string(u);
                if (!taken.insert(key).second) continue;
                LineAddress line;
                line.kind = LineKind::Olad;
                line.host = node.host;
                line.port = node.port;
                line.universe = u;
                out.push_back(std::move(line));
                // More than the limit is refused anyway: no need to make the rest.
                if (out.size() > kMaxUniverses) return out;
            }
        }
        return out;
    }

  private:
    struct Known {
        bool seen = false;
        std::set<std::uint32_t> listed;
    };
    std::vector<OladNode> nodes_;
    std::map<std::pair<std::string, std::uint16_t>, Known> known_;
    std::size_t fewest_ = 0;
};

CliCommand commandNamed(const std::string& word) {
    if (word == "discover") return CliCommand::Discover;
    if (word == "report") return CliCommand::Report;
    if (word == "get") return CliCommand::Get;
    if (word == "set") return CliCommand::Set;
    return CliCommand::None;
}

std::optional<OutputFormat> formatNamed(const std::string& word) {
    if (word == "text") return OutputFormat::Text;
    if (word == "json") return OutputFormat::Json;
    if (word == "csv") return OutputFormat::Csv;
    if (word == "html") return OutputFormat::Html;
    return std::nullopt;
}

const char* commandWord(CliCommand c) {
    switch (c) {
    case CliCommand::Discover:
        return "discover";
    case CliCommand::Report:
        return "report";
    case CliCommand::Get:
        return "get";
    case CliCommand::Set:
        return "set";
    default:
        return "";
    }
}

} // namespace

std::string LineAddress::name() const {
    switch (kind) {
    case LineKind::Demo:
        return "universe " + std::to_string(universe) + " (virtual rig)";
    case LineKind::Olad:
        return "universe " + std::to_string(universe) + " (olad " + host + ":" + std::to_string(port) + ")";
    case LineKind::Ftdi:
        break;
    }
    return serial.empty() ? std::string("FTDI interface") : "FTDI interface " + serial;
}

std::string LineAddress::node() const {
    switch (kind) {
    case LineKind::Demo:
        return "virtual rig";
    case LineKind::Olad:
        return host + ":" + std::to_string(port);
    case LineKind::Ftdi:
        break;
    }
    return serial.empty() ? std::string("FTDI") : "FTDI " + serial;
}

std::string LineAddress::where() const {
    const std::string u = "universe " + std::to_string(universe);
    return kind == LineKind::Olad ? node() + " " + u : u;
}

std::optional<Uid> ParseUidText(const std::string& text) {
    std::string digits;
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        const std::string maker = text.substr(0, colon), device = text.substr(colon + 1);
        if (maker.empty() || maker.size() > 4 || device.empty() || device.size() > 8 || !allHex(maker) ||
            !allHex(device))
            return std::nullopt;
        digits = std::string(4 - maker.size(), '0') + maker + std::string(8 - device.size(), '0') + device;
    } else {
        if (text.size() != 12 || !allHex(text)) return std::nullopt;
        digits = text;
    }
    return parseNumber<Uid>(digits, 16);
}

std::string UidColonText(Uid uid) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%08X", unsigned(uidManufacturer(uid)), unsigned(uidDevice(uid)));
    return text;
}

std::optional<std::vector<std::uint32_t>> ParseUniverseList(const std::string& text) {
    std::vector<std::uint32_t> out;
    std::unordered_set<std::uint32_t> seen;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        std::optional<std::uint32_t> first, last;
        if (dash == std::string::npos) {
            first = last = parseNumber<std::uint32_t>(item);
        } else {
            first = parseNumber<std::uint32_t>(item.substr(0, dash));
            last = parseNumber<std::uint32_t>(item.substr(dash + 1));
        }
        if (!first || !last || *last < *first || *last - *first >= kMaxUniverses) return std::nullopt;
        for (std::uint64_t u = *first; u <= *last; ++u) {
            if (!seen.insert(std::uint32_t(u)).second) continue;
            if (out.size() == kMaxUniverses) return std::nullopt;
            out.push_back(std::uint32_t(u));
        }
        start = comma + 1;
    }
    return out;
}

CliOptions ParseCliOptions(std::span<const std::string> args) {
    CliOptions o;
    auto fail = [&o](std::string message) {
        if (o.error.empty()) o.error = "lumivex-cli: " + message + "\nTry 'lumivex-cli --help'.\n";
        o.lines.clear();
        return o;
    };
    bool demo = false, ftdi = false;
    std::string serial;
    OladNodes nodes;
    std::optional<std::vector<std::uint32_t>> universes;
    std::optional<OutputFormat> format;
    bool subDeviceGiven = false;
    std::vector<std::string> positional;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string inlineValue;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        // The value of an option that needs one: inline, else the next argument.
        auto value = [&](std::string& out) {
            if (hasInline) {
                out = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            return o;
        }
        if (arg == "--version") {
            o.version = true;
            return o;
        }
        if (arg == "--demo") {
            if (hasInline) return fail("--demo takes no value");
            demo = true;
        } else if (arg == "--ftdi") {
            // One run drives one FTDI interface: a second one would silently take its place.
            if (ftdi) return fail("--ftdi given twice: one FTDI interface per run");
            ftdi = true;
            if (hasInline) {
                serial = inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
                const CliCommand c = o.command;
                const bool uidNext = ParseUidText(args[i + 1]).has_value();
                const bool commandNext =
                    c == CliCommand::None && commandNamed(args[i + 1]) != CliCommand::None;
                if (!commandNext && !((c == CliCommand::Get || c == CliCommand::Set) && uidNext))
                    serial = args[++i];
            }
        } else if (arg == "--olad") {
            std::string text;
            if (!value(text) || text.empty()) return fail("--olad needs HOST[:PORT]");
            OladNode node;
            const auto slash = text.find('/');
            if (slash != std::string::npos) {
                node.universes = ParseUniverseList(text.substr(slash + 1));
                if (!node.universes)
                    return fail("'" + text + "': the universes after '/' are not a list such as 1,3-5");
                text = text.substr(0, slash);
            }
            EngineTarget target;
            if (!ParseEngineAddress(text, target))
                return fail("'" + text + "' is no HOST[:PORT] of olad: " + EngineAddressProblem(text));
            node.host = target.host;
            node.port = target.port;
            if (!nodes.add(std::move(node)))
                return fail("more than " + std::to_string(kMaxUniverses) + " universes");
        } else if (arg == "--universe") {
            std::string text;
            if (!value(text)) return fail("--universe needs a LIST such as 1,3-5");
            universes = ParseUniverseList(text);
            if (!universes)
                return fail("--universe '" + text + "' is not a list of universes such as 1,3-5 (at most " +
                            std::to_string(kMaxUniverses) + ")");
        } else if (arg == "--format") {
            std::string text;
            if (!value(text)) return fail("--format needs text, json, csv or html");
            format = formatNamed(text);
            if (!format) return fail("unknown format '" + text + "'");
        } else if (arg == "-o" || arg == "--output") {
            if (!value(o.outputFile) || o.outputFile.empty()) return fail(arg + " needs a FILE");
        } else if (arg == "--broadcast") {
            if (hasInline) return fail("--broadcast takes no value");
            o.broadcast = true;
        } else if (arg == "--sub-device") {
            std::string text;
            if (!value(text)) return fail("--sub-device needs a number");
            const auto n = parseNumber<std::uint16_t>(text);
            if (!n || *n > 512) return fail("--sub-device '" + text + "' is not 0 to 512");
            o.subDevice = *n;
            subDeviceGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-' &&
                   !(o.command == CliCommand::Set && positional.size() >= 2)) {
            // After UID and PARAMETER of set, "-1" may be a value.
            return fail("unknown option '" + args[i] + "'");
        } else if (o.command == CliCommand::None) {
            o.command = commandNamed(arg);
            if (o.command == CliCommand::None) return fail("unknown command '" + arg + "'");
        } else {
            positional.push_back(args[i]);
        }
    }

    if (o.command == CliCommand::None) return fail("no command: discover, report, get or set");
    const std::string word = commandWord(o.command);
    if ((demo ? 1 : 0) + (ftdi ? 1 : 0) + (nodes.empty() ? 0 : 1) > 1)
        return fail("choose one link: --demo, --ftdi or --olad");

    // The lines.
    if (!nodes.empty()) {
        o.lines = nodes.lines(universes);
        if (o.lines.size() > kMaxUniverses)
            return fail("more than " + std::to_string(kMaxUniverses) + " universes");
    } else if (demo) {
        for (std::uint32_t u : universes ? *universes : std::vector<std::uint32_t>{1}) {
            LineAddress line;
            line.kind = LineKind::Demo;
            line.universe = u;
            o.lines.push_back(line);
        }
    } else {
        if (universes && universes->size() != 1)
            return fail("an FTDI interface is one line: one universe at most");
        LineAddress line;
        line.kind = LineKind::Ftdi;
        line.serial = serial;
        line.universe = universes ? universes->front() : 1;
        o.lines.push_back(line);
    }

    // The format.
    const bool listing = o.command == CliCommand::Discover || o.command == CliCommand::Report;
    if (!listing && format) return fail("--format goes with discover and report");
    if (o.command != CliCommand::Report && !o.outputFile.empty()) return fail("-o goes with report");
    if (listing && subDeviceGiven) return fail("--sub-device goes with get and set");
    if (o.broadcast && o.command != CliCommand::Set) return fail("--broadcast goes with set");
    if (o.command == CliCommand::Discover) {
        o.format = format.value_or(OutputFormat::Text);
        if (o.format != OutputFormat::Text && o.format != OutputFormat::Json)
            return fail("discover writes text or json");
    } else if (o.command == CliCommand::Report) {
        o.format = format.value_or(OutputFormat::Json);
        if (o.format == OutputFormat::Text) return fail("report writes json, csv or html");
    }

    // The arguments.
    if (listing) {
        if (!positional.empty()) return fail(word + " takes no argument '" + positional.front() + "'");
        return o;
    }
    if (o.lines.size() != 1) return fail(word + " works on one universe");
    if (positional.size() < 2) return fail(word + " needs UID and PARAMETER");
    const auto uid = ParseUidText(positional[0]);
    if (!uid) return fail("'" + positional[0] + "' is no UID (7FF0:10000001 or 7FF010000001)");
    if (isBroadcastUid(*uid)) {
        // A broadcast is carried out by every responder it names and answered by none.
        if (o.command == CliCommand::Get)
            return fail("get goes to one responder, not to all: " + UidColonText(*uid) +
                        " is a broadcast address");
        if (!o.broadcast)
            return fail("set goes to one responder, not to all: " + UidColonText(*uid) + " addresses " +
                        (*uid == kBroadcastUid
                             ? std::string("every responder")
                             : "every responder of manufacturer " + UidColonText(*uid).substr(0, 4)) +
                        "; add --broadcast to set them all (no answer comes back)");
    } else if (o.broadcast) {
        return fail("--broadcast goes with a broadcast UID (FFFF:FFFFFFFF or mmmm:FFFFFFFF)");
    }
    o.uid = *uid;
    o.parameter = positional[1];
    o.values.assign(positional.begin() + 2, positional.end());
    if (o.command == CliCommand::Set && o.values.empty()) return fail("set needs a VALUE");
    return o;
}

std::string CliUsageText() {
    return "Usage: lumivex-cli discover [LINK] [--format text|json]\n"
           "       lumivex-cli report   [LINK] [--format json|csv|html] [-o FILE]\n"
           "       lumivex-cli get      [LINK] UID PARAMETER [DATA...] [--sub-device N]\n"
           "       lumivex-cli set      [LINK] UID PARAMETER VALUE... [--sub-device N]\n"
           "                            [--broadcast]\n"
           "Discovers the RDM responders of DMX512 lines, reports what each one says about\n"
           "itself, and reads or sets one parameter of one responder. Every universe is\n"
           "worked on by its own link and thread, side by side.\n"
           "\n"
           "LINK (one kind):\n"
           "  --demo                    the virtual rig of simulated fixtures, one per universe\n"
           "                            (what set changes is kept for the next run, in\n"
           "                            ~/.local/share/LUMIVEX_APP/demo: delete its\n"
           "                            cli-rig-universe-N.txt for a fresh rig)\n"
           "  --ftdi [SERIAL]           the FTDI interface (Pro widget or bare line) with this\n"
           "                            serial number; without one the first (the default link);\n"
           "                            with get and set write --ftdi=SERIAL; one per run\n"
           "  --olad HOST[:PORT][/LIST] olad, the Open Lighting Architecture's daemon (port 9010\n"
           "                            unless given; HOST an IPv4 address or a name);\n"
           "                            repeatable, one per node; /LIST names the node's own\n"
           "                            universes; the output names each responder's node\n"
           "  --universe LIST           the universes to work on, such as 1,3-5 (default 1);\n"
           "                            with several --olad it applies to each\n"
           "\n"
           "UID: 7FF0:10000001 or 7FF010000001. PARAMETER: a name (DMX_START_ADDRESS,\n"
           "DEVICE_LABEL, ...) or a number (0x00F0); values are typed per parameter, raw\n"
           "bytes of a parameter without a known layout as hexadecimal (0x12 0x0A or 120A).\n"
           "\n"
           "Options:\n"
           "  --format F      discover: text (default) or json; report: json (default), csv\n"
           "                  or html (a printable page, click a column to sort)\n"
           "  -o, --output FILE  write the report to FILE instead of standard output\n"
           "  --sub-device N  get and set on sub-device N (default 0, the root device)\n"
           "  --broadcast     set to a broadcast UID: FFFF:FFFFFFFF (every responder) or\n"
           "                  mmmm:FFFFFFFF (every responder of maker mmmm); no answer\n"
           "                  comes back, so none is awaited\n"
           "  -h, --help      this text\n"
           "  --version       the program's version\n"
           "\n"
           "Every report and listing names when (UTC) and by which version it was made.\n"
           "\n"
           "Exit status: 0 all went through; 1 a responder answered with a NACK or not at\n"
           "all, a universe could not be worked on, or the output could not be written\n"
           "(the reasons on standard error);\n"
           "2 a usage error. A progress bar goes to standard error when it is a terminal.\n";
}

const char* CliProgramVersion() {
    return LUMIVEX_VERSION;
}

std::string CliVersionText() {
    return std::string("lumivex-cli ") + CliProgramVersion() + "\n";
}

} // namespace lumivex::cli
