// The virtual rig kept between runs of the command line.
#include "cli/DemoState.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <system_error>

#include "base/KeyValueList.h"
#include "base/TextFile.h"
#include "cli/CliOptions.h"
#include "sim/Fixtures.h"

namespace lumivex::cli {
namespace {

// One field of a fixture: its name in the file, its value as text, and taking a value back
// (false when the text is no value of the field).
struct Field {
    const char* name;
    std::function<std::string(const sim::Fixture&)> get;
    std::function<bool(sim::Fixture&, const std::string&)> set;
};

template <class N>
Field numberField(const char* name, N sim::Fixture::*member) {
    return {name, [member](const sim::Fixture& f) { return std::to_string(+(f.*member)); },
            [member](sim::Fixture& f, const std::string& text) {
                const auto n = parseInteger(text);
                if (!n || *n < 0 || std::uint64_t(*n) > std::numeric_limits<N>::max()) return false;
                f.*member = N(*n);
                return true;
            }};
}

Field flagField(const char* name, bool sim::Fixture::*member) {
    return {name, [member](const sim::Fixture& f) { return std::string(f.*member ? "1" : "0"); },
            [member](sim::Fixture& f, const std::string& text) {
                if (text != "0" && text != "1") return false;
                f.*member = text == "1";
                return true;
            }};
}

// The label as hexadecimal bytes: any byte a SET can carry survives the file's lines.
Field labelField() {
    return {"label",
            [](const sim::Fixture& f) {
                static constexpr char kDigits[] = "0123456789ABCDEF";
                std::string out;
                for (const unsigned char c : f.label) {
                    out += kDigits[c >> 4];
                    out += kDigits[c & 0x0F];
                }
                return out;
            },
            [](sim::Fixture& f, const std::string& text) {
                if (text.size() % 2 != 0 || text.size() > 2 * 32) return false;
                std::string label;
                for (std::size_t i = 0; i < text.size(); i += 2) {
                    char* end = nullptr;
                    const std::string pair = text.substr(i, 2);
                    const long byte = std::strtol(pair.c_str(), &end, 16);
                    if (end != pair.c_str() + 2) return false;
                    label += char(byte);
                }
                f.label = label;
                return true;
            }};
}

const std::vector<Field>& fields() {
    using F = sim::Fixture;
    static const std::vector<Field> kFields = {
        labelField(),
        numberField("start_address", &F::startAddress),
        numberField("personality", &F::personality),
        flagField("identify", &F::identify),
        numberField("identify_mode", &F::identifyModeValue),
        numberField("language", &F::language),
        numberField("device_hours", &F::deviceHours),
        numberField("lamp_hours", &F::lampHours),
        numberField("power_cycles", &F::powerCycles),
        // The lock state is kept, its PIN is not: no file of the program holds a PIN in the
        // clear. A run starts with the fixture's own PIN.
        numberField("lock_state", &F::lockState),
        numberField("display_invert", &F::displayInvert),
        numberField("pan_invert", &F::panInvert),
        numberField("tilt_invert", &F::tiltInvert),
        numberField("pan_tilt_swap", &F::panTiltSwap),
        numberField("minimum_level_increasing", &F::minLevelIncreasing),
        numberField("minimum_level_decreasing", &F::minLevelDecreasing),
        numberField("maximum_level", &F::maxLevel),
        numberField("on_below_minimum", &F::onBelowMinimum),
        numberField("curve", &F::curve),
        numberField("response_time", &F::responseTime),
        numberField("modulation_frequency", &F::frequency),
        numberField("minimum_maximum_mode", &F::minMaxMode),
    };
    return kFields;
}

sim::Fixture* fixtureOf(sim::SimLine& line, Uid uid) {
    return dynamic_cast<sim::Fixture*>(line.find(uid));
}

} // namespace

std::filesystem::path DemoStateFile(const std::filesystem::path& folder, std::uint32_t universe) {
    return folder / ("cli-rig-universe-" + std::to_string(universe) + ".txt");
}

std::string DemoStateText(sim::SimLine& line) {
    KeyValueList list;
    for (const auto& responder : line.responders()) {
        const auto* fixture = dynamic_cast<const sim::Fixture*>(responder.get());
        if (!fixture) continue;
        const std::string uid = UidColonText(fixture->uid);
        for (const Field& field : fields())
            list.set(uid + "." + field.name, field.get(*fixture));
    }
    return list.serialize();
}

std::vector<std::string> ApplyDemoState(sim::SimLine& line, const std::string& text) {
    std::vector<std::string> problems;
    KeyValueList list;
    list.parse(text);
    std::size_t number = 0;
    for (const KeyValueList::Line& entry : list.lines()) {
        ++number;
        if (!entry.hasEquals && entry.value.empty()) continue;
        const std::string where = "line " + std::to_string(number) + " '" +
                                  excerpt(entry.hasEquals ? entry.key + "=" + entry.value : entry.value) +
                                  "'";
        const std::size_t dot = entry.key.find('.');
        const auto uid = dot == std::string::npos ? std::nullopt : ParseUidText(entry.key.substr(0, dot));
        if (!entry.hasEquals || !uid) {
            problems.push_back(where + " is no UID.field=value");
            continue;
        }
        sim::Fixture* fixture = fixtureOf(line, *uid);
        if (!fixture) {
            problems.push_back(where + ": the rig has no fixture " + UidColonText(*uid));
            continue;
        }
        const std::string name = entry.key.substr(dot + 1);
        bool known = false;
        for (const Field& field : fields()) {
            if (name != field.name) continue;
            known = true;
            if (!field.set(*fixture, entry.value)) problems.push_back(where + ": not a value of " + name);
        }
        if (!known) problems.push_back(where + ": no field '" + excerpt(name) + "'");
    }
    return problems;
}

std::vector<std::string> LoadDemoState(sim::SimLine& line, const std::filesystem::path& file) {
    const FileRead read = readFile(file);
    if (read.status == FileReadStatus::Missing) return {};
    if (!read)
        return {file.string() + " " + readFailureText(read, kDefaultFileLimit) + "; the rig starts fresh"};
    std::vector<std::string> problems = ApplyDemoState(line, read.bytes);
    for (std::string& p : problems)
        p = file.string() + ": " + p + " (left out)";
    return problems;
}

std::string SaveDemoState(sim::SimLine& line, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    if (!writeFileAtomically(file, DemoStateText(line), FileAccess::Private))
        return file.string() + " could not be written";
    return {};
}

std::filesystem::path DemoFolder() {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        data = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return data / "LUMIVEX_APP" / "demo";
}

} // namespace lumivex::cli
