// The parameter description cache and the adv. function list.
#include "pid/DescriptionCache.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "base/Hex.h"
#include "base/TextFile.h"
#include "params/ParamAccess.h"
#include "pid/AdvancedAccess.h"
#include "pid/AdvancedState.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

constexpr std::uint16_t kFiltered[] = {0x0000, 0xFFFF, 0x0001, 0x0002, 0x0003, 0x1000, 0x1040, 0x0030,
                                       0x0050, 0x0051, 0x0060, 0x0081, 0x0082, 0x00F0, 0x00E0, 0x00C0};
constexpr const char* kKeyOrder[] = {"PID",    "SIZE", "DATA_TYPE", "CMD_CLASS", "TYPE", "UNIT",
                                     "PREFIX", "MIN",  "MAX",       "DEFAULT",   "NAME"};
// The key of the maker whose responder gave a written description.
constexpr const char* kMakerKey = "MANUFACTURER";
// The file every lookup uses while "re-read adv functions" is on.
constexpr const char* kNoCacheFile = "none.pid";

bool rereadOn(Form& f) {
    return f.w<QCheckBox>("CheckBox22")->isChecked();
}

std::uint32_t makerKey(Uid uid, std::uint16_t pid) {
    return (std::uint32_t(uidManufacturer(uid)) << 16) | pid;
}

// The eleven keys of two descriptions hold the same values (the NAME up to its NUL).
bool sameDescription(const KeyValueList& a, const KeyValueList& b) {
    for (const char* key : kKeyOrder) {
        if (std::string_view(key) == "NAME") {
            if (DescriptionName(a) != DescriptionName(b)) return false;
        } else if (a.valueOr(key, "") != b.valueOr(key, "")) {
            return false;
        }
    }
    return true;
}

void addItem(Form& f, const std::string& name, std::uint16_t pid, std::vector<std::uint8_t> own,
             const PidDef* defined = nullptr) {
    AdvancedState& a = Advanced(f);
    f.w<QComboBox>("ComboBox1")->addItem(fromCp1252(name));
    a.AdvancedPidList.push_back(pid);
    a.OwnDescriptions.push_back(std::move(own));
    a.Defined.push_back(defined);
}

// The item of a parameter known by its definition: "00F0: DMX_START_ADDRESS".
std::string definedItem(const PidDef& def) {
    return PidDigits(def.pid) + ": " + def.name;
}

// Standard parameters every responder answers without listing them.
constexpr std::uint16_t kAlwaysAnswered[] = {0x0050, 0x0060, 0x00C0, 0x00F0, 0x1000};

// Every standard parameter the responder lists (and those every responder answers) that the
// definitions know, by number, after the described ones; one described by a file keeps that entry.
void addDefinedStandard(Form& f) {
    AdvancedState& a = Advanced(f);
    if (!a.Definitions) return;
    std::set<std::uint16_t> pids(std::begin(kAlwaysAnswered), std::end(kAlwaysAnswered));
    for (const std::uint16_t pid : f.params.SupportedPidList)
        // QUEUED_MESSAGE answers with another parameter's reply: not shown by its own layout.
        if (pid != 0 && pid < 0x8000 && pid != kPidQueuedMessage) pids.insert(pid);
    for (const std::uint16_t pid : pids) {
        if (std::find(a.AdvancedPidList.begin(), a.AdvancedPidList.end(), pid) != a.AdvancedPidList.end())
            continue;
        const PidDef* def = a.Definitions->find(pid);
        if (def && (def->canGet() || def->canSet())) addItem(f, definedItem(*def), pid, {}, def);
    }
}

// A description the adv. function row can serve: an E1.20 data type and command class, and a PDL
// size a reply can have. The unit and prefix only label the range.
bool servable(const codec::ParameterDescription& d) {
    return codec::knownDataType(d.dataType) && d.commandClass >= codec::kCcGet &&
           d.commandClass <= codec::kCcGetSet && d.pdlSize <= codec::ParameterDescription::kMaxPdlSize;
}

// The responder's own description of `pid`: asked once per maker in a run. Returns the data of a
// usable answer (empty: none). Short, failed and malformed answers are logged and never kept as
// descriptions.
std::vector<std::uint8_t> askResponder(Form& f, Uid uid, std::uint16_t pid) {
    AdvancedState& a = Advanced(f);
    const auto request = codec::encode(codec::DescriptionRequest{pid});
    const ParamReply reply =
        ParamExchange(f, uid, kGetCommand, kPidParameterDescription, request.data(), request.size());
    std::vector<std::uint8_t> usable;
    if (auto d = Decode<codec::ParameterDescription>(f, reply)) {
        if (d->pid != pid) {
            f.log.addLine("   the description answered is of parameter " + PidDigits(d->pid) + ", not " +
                          PidDigits(pid));
        } else if (!servable(*d)) {
            f.log.addLine("   description of " + PidDigits(pid) + " not used: data type " +
                          std::to_string(d->dataType) + ", command class " + std::to_string(d->commandClass) +
                          ", PDL size " + std::to_string(d->pdlSize) + " are not all E1.20 values");
        } else {
            // A reserved unit or prefix only takes the unit from the range text.
            if (!codec::knownUnit(d->unit) || !codec::knownPrefix(d->prefix))
                f.log.addLine("   description of " + PidDigits(pid) + ": unit " + std::to_string(d->unit) +
                              ", prefix " + std::to_string(d->prefix) +
                              " are not both E1.20 values: listed without a unit");
            usable = reply.data;
        }
    }
    if (reply.ack()) a.MakerDescriptions[makerKey(uid, pid)] = usable;
    return usable;
}

KeyValueList keysOf(const std::vector<std::uint8_t>& data) {
    return DescriptionKeys(codec::ParameterDescription::parse(data).value);
}

} // namespace

bool IsDescriptionFiltered(std::uint16_t pid) {
    return std::find(std::begin(kFiltered), std::end(kFiltered), pid) != std::end(kFiltered);
}

bool IsManufacturerPid(std::uint16_t pid) {
    return pid >= 0x8000 && pid <= 0xFFDF;
}

std::string PidDigits(std::uint16_t pid) {
    return hex2(std::uint8_t(pid >> 8)) + hex2(std::uint8_t(pid));
}

KeyValueList DescriptionKeys(const codec::ParameterDescription& d, std::optional<std::uint16_t> maker) {
    // Line ends inside the description would split the NAME line: they become blanks.
    std::string text = d.description;
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    KeyValueList keys;
    keys.set("PID", PidDigits(d.pid));
    keys.set("SIZE", std::to_string(d.pdlSize));
    keys.set("DATA_TYPE", std::to_string(d.dataType));
    keys.set("CMD_CLASS", std::to_string(d.commandClass));
    keys.set("TYPE", hex2(d.type));
    keys.set("UNIT", std::to_string(d.unit));
    keys.set("PREFIX", std::to_string(d.prefix));
    keys.set("MIN", std::to_string(d.minValue));
    keys.set("MAX", std::to_string(d.maxValue));
    keys.set("DEFAULT", std::to_string(d.defaultValue));
    if (maker) keys.set(kMakerKey, PidDigits(*maker));
    keys.set("NAME", PidDigits(d.pid) + ": " + text + std::string(1, '\0'));
    return keys;
}

std::optional<std::uint16_t> DescriptionMaker(const KeyValueList& keys) {
    const std::string digits = keys.valueOr(kMakerKey, "");
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    return std::uint16_t(std::stoul(digits, nullptr, 16));
}

std::string DescriptionName(const KeyValueList& keys) {
    const std::string name = keys.valueOr("NAME", "");
    return name.substr(0, name.find('\0'));
}

void DescribeParameter(Form& f, Uid uid, std::uint16_t pid) {
    if (IsDescriptionFiltered(pid)) return;
    AdvancedState& a = Advanced(f);
    const bool reread = rereadOn(f);
    const std::string digits = PidDigits(pid);
    const auto file = f.file(reread ? std::string(kNoCacheFile) : digits + ".pid");
    std::string problem;
    const bool hasFile = fileExists(file, problem);
    if (!problem.empty())
        f.log.addLine("   ERROR: " + file.filename().string() + " could not be read: " + problem);
    if (!hasFile && pid < 0x8000) return;
    if (a.AdvancedPidList.size() >= kAdvancedPidListSize) {
        f.log.addLine("   adv. function list full (" + std::to_string(kAdvancedPidListSize) +
                      " parameters): parameter " + digits + " left out");
        return;
    }

    if (hasFile) {
        f.log.addLine("Loading existing description for parameter " + digits);
        KeyValueList keys;
        if (const FileRead read = keys.load(file, kDescriptionFileLimit); !read) {
            f.log.addLine("   ERROR: " + file.filename().string() + " " +
                          readFailureText(read, kDescriptionFileLimit));
            return;
        }
        a.Scratch = keys;
        std::vector<std::uint8_t> own;
        // A file written for another maker's responder (and none.pid, which describes no PID in
        // particular) is checked against this responder's own description; a file of this maker,
        // or one made by hand (no maker), is used as it is.
        const auto fileMaker = DescriptionMaker(keys);
        const bool otherMaker = fileMaker && *fileMaker != uidManufacturer(uid);
        if (IsManufacturerPid(pid) && (reread || otherMaker)) {
            const auto known = a.MakerDescriptions.find(makerKey(uid, pid));
            own = known != a.MakerDescriptions.end() ? known->second : askResponder(f, uid, pid);
            if (!own.empty() && sameDescription(keysOf(own), keys)) {
                own.clear();
            } else if (!own.empty()) {
                f.log.addLine("   " + file.filename().string() +
                              " describes another parameter: the responder's own "
                              "description of " +
                              digits + " is used");
            }
        }
        const std::string name = DescriptionName(own.empty() ? keys : keysOf(own));
        addItem(f, name, pid, std::move(own));
        return;
    }

    f.log.addLine("Getting new description for parameter " + digits);
    std::vector<std::uint8_t> own = askResponder(f, uid, pid);
    if (own.empty()) {
        // Its maker's definitions may know it.
        const PidDef* def = a.Definitions ? a.Definitions->find(pid, uidManufacturer(uid)) : nullptr;
        if (!def || (!def->canGet() && !def->canSet())) return;
        f.log.addLine("   parameter " + digits + " is " + def->name +
                      " of the maker's parameter definitions");
        addItem(f, definedItem(*def), pid, {}, def);
        return;
    }
    KeyValueList keys = DescriptionKeys(codec::ParameterDescription::parse(own).value, uidManufacturer(uid));
    a.Scratch = keys;
    addItem(f, DescriptionName(keys), pid, own);
    if (!reread && !keys.save(file))
        f.log.addLine("   ERROR: " + file.filename().string() + " could not be written");
}

void DescriptionCache::describeSupported(Form& f, Uid uid) {
    state.AdvancedPidList.clear();
    state.OwnDescriptions.clear();
    state.Defined.clear();
    f.w<QComboBox>("ComboBox1")->clear();
    // The toolkit selects the first new item without a read: the row shows no parameter until
    // the user picks one, and its SET waits for that read.
    ResetAdvancedRow(f);
    for (std::uint16_t pid : f.params.SupportedPidList)
        DescribeParameter(f, uid, pid);
    addDefinedStandard(f);
}

// A line about a definition file that is not read: the folder's name and the file's, escaped.
constexpr std::size_t kPassedOverLineChars = 400;

bool UsePidDefinitions(Form& f, const std::string& directory) {
    std::string error;
    std::vector<std::string> passedOver;
    auto definitions = PidDefinitions::Load(directory, error, &passedOver);
    for (const std::string& line : passedOver)
        f.log.addLine("   " + excerpt(line, kPassedOverLineChars));
    if (!definitions) {
        f.log.addLine("   " + error + ": the adv. function list offers described parameters only");
        return false;
    }
    Advanced(f).Definitions = std::move(definitions);
    return true;
}

AdvancedState& Advanced(Form& f) {
    auto* cache = f.window->findChild<DescriptionCache*>(QString(), Qt::FindDirectChildrenOnly);
    if (!cache) cache = new DescriptionCache(f.window);
    return cache->state;
}

} // namespace lumivex
