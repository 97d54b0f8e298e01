// Every RDM parameter by name: the standard and manufacturer parameter definitions that OLA ships
// (Debian's `ola` package: /usr/share/ola/pids/*.proto), loaded through libola's PID store and
// offered here in plain std types, with an encoder of request data from text values and a
// decoder of reply data to text fields. No libola type appears in this header.
//
// How to use it:
//
//   std::string error;
//   auto defs = PidDefinitions::Load(PidDefinitions::DefaultDirectory(), error);
//   if (!defs)
//       return log(error);           // no libola in this build, or no or garbled files
//   const PidDef* pid = defs->find("dmx_start_address");   // also "0x00F0", "00F0" or 0x00F0
//   const PidDef* maker = defs->find("0x8000", 0x7A70);    // a manufacturer parameter: give its maker
//   EncodeResult req = EncodeRequest(*pid, PidCommand::Set, {"17"});
//       // req.ok, req.data == {0x00, 0x11}; or !req.ok and req.error says which value is wrong
//   DecodeResult rep = DecodeReply(*pid, PidCommand::Get, replyData);
//       // rep.values[0].path == "dmx_address", rep.values[0].text == "17"
//   std::string help = LayoutText(*pid->setRequest);       // "dmx_address: uint16 1..512\n"
//
// A PidDef is a copy: it stays valid when the PidDefinitions goes away. Encoding and decoding work
// on any PidDef (also one built by hand), with or without libola.
//
// Without libola (pkg-config libola not found at build time) the library still builds: Load fails
// with kPidDefinitionsMissing as its error, and the program offers parameters only by their
// descriptions (.pid files and PARAMETER_DESCRIPTION), as it did before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Secret.h"

namespace lumivex {

// The error of Load in a build without libola.
inline constexpr const char* kPidDefinitionsMissing =
    "No RDM parameter definitions: this build has no OLA library (libola)";

enum class PidFieldKind { Bool, UInt8, UInt16, UInt32, Int8, Int16, Int32, String, Uid, Ipv4, Mac, Group };

// One field of a request or reply. Integers are big-endian on the wire unless `littleEndian`; `ranges`
// (inclusive) are the values the definition allows (none: any value of the type); `labels` name values (a
// value may be typed as its label). A string takes minSize..maxSize bytes. A group repeats its `fields`
// minBlocks..maxBlocks times (maxBlocks -1: no limit).
struct PidField {
    std::string name;
    PidFieldKind kind = PidFieldKind::UInt8;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    std::vector<std::pair<std::string, std::int64_t>> labels;
    int multiplier = 0; // the value means raw * 10^multiplier (shown raw)
    bool littleEndian = false;
    unsigned minSize = 0, maxSize = 0;
    std::vector<PidField> fields;
    unsigned minBlocks = 1;
    int maxBlocks = 1;

    bool integer() const { return kind >= PidFieldKind::UInt8 && kind <= PidFieldKind::Int32; }
    // Bytes of one fixed-size value (1, 2, 4, 6 for a UID, 4 for IPv4, 6 for MAC); 0 for strings
    // and groups.
    std::size_t width() const;
};

// The fields of one request or reply, in wire order. Empty: no data (PDL 0).
struct PidLayout {
    std::vector<PidField> fields;
};

// Which sub-devices a command may address.
enum class PidSubDevices { RootOnly, Any, NonBroadcast, SpecificOnly };

// One parameter. A missing layout means the command is not defined for it (no GET, or no SET).
struct PidDef {
    std::string name; // upper case, as defined: "DMX_START_ADDRESS"
    std::uint16_t pid = 0;
    std::uint16_t manufacturer = 0; // 0 for a standard parameter
    std::optional<PidLayout> getRequest, getResponse, setRequest, setResponse;
    PidSubDevices getSubDevices = PidSubDevices::RootOnly, setSubDevices = PidSubDevices::RootOnly;

    bool canGet() const { return getRequest.has_value(); }
    bool canSet() const { return setRequest.has_value(); }
};

// The loaded definitions. Immutable once loaded; share it freely.
class PidDefinitions {
  public:
    // The directory OLA's library was built to read (Debian: /usr/share/ola/pids); "" without libola.
    static std::string DefaultDirectory();
    // Whether this build can load definitions at all (it has libola).
    static bool Available();
    // Loads every .proto file of `directory` (standard, draft and manufacturer parameters). On
    // failure: null, and `error` says why (missing directory, a file OLA's loader refuses, no libola).
    // Only regular files are read: a pipe or a device named *.proto (which would block the
    // loader forever) is passed over, with a line for `passedOver` if given.
    static std::shared_ptr<const PidDefinitions> Load(const std::string& directory, std::string& error,
                                                      std::vector<std::string>* passedOver = nullptr);

    PidDefinitions(std::vector<PidDef> standard, std::vector<PidDef> manufacturer);

    // By name (case-insensitive, "dmx_start_address") or by number ("0x00F0", "0xF0", or exactly
    // four hexadecimal digits "00F0"). A number of 0x8000 and above, or a name not found among the
    // standard ones, is looked up among the parameters of `manufacturer` (an ESTA manufacturer ID;
    // 0: standard parameters only). Null when not found.
    const PidDef* find(std::string_view nameOrNumber, std::uint16_t manufacturer = 0) const;
    const PidDef* find(std::uint16_t pid, std::uint16_t manufacturer = 0) const;

    // Every standard parameter, ordered by number.
    const std::vector<PidDef>& standard() const { return standard_; }
    // The parameters of one manufacturer, ordered by number (empty when it has none).
    std::vector<const PidDef*> manufacturerPids(std::uint16_t manufacturer) const;

  private:
    std::vector<PidDef> standard_;
    std::vector<PidDef> manufacturer_; // ordered by (manufacturer, pid)
};

enum class PidCommand { Get, Set };

// A parameter number typed as "0x00F0", "0xF0" or four hexadecimal digits; nothing otherwise.
std::optional<std::uint16_t> ParsePidNumber(std::string_view text);

struct EncodeResult {
    bool ok = false;
    std::vector<std::uint8_t> data; // the request's parameter data
    // Why not, naming the field: "dmx_address: 600 is not in 1..512". A secret value (a lock
    // PIN, base/Secret.h) is never quoted: "pin_code: **** is not in 0..9999".
    std::string error;
};

// The request data of `command` from text values, one per field in wire order; a group's fields
// repeat per block (a group of variable length takes as many whole blocks as values remain).
// Integers: decimal, 0x-hexadecimal, or one of the field's labels (case-insensitive); they must
// lie in the field's ranges. Bool: true/false, on/off, yes/no, 1/0. String: the text's bytes
// (padded with NULs up to the field's least size). UID: "7FF0:0000000C" or 12 hexadecimal digits. IPv4:
// dotted quad. MAC: six hexadecimal pairs separated by ':'. Too few or too many values, or a
// command the parameter does not define, fail with an error.
EncodeResult EncodeRequest(const PidDef& def, PidCommand command, const std::vector<std::string>& values);

// One decoded value. `path` names it: "dmx_address", or inside a group "slots[2].slot_label_id".
// `text` is the value as EncodeRequest takes it back (decimal, "true"/"false", the string, UID as
// "7FF0:0000000C"); `label` is the label the definition gives the value, if any.
struct PidValue {
    std::string path;
    std::string text;
    std::string label;
    // A lock PIN (base/Secret.h): `text` is for its own field on screen only; lines that go into
    // the log or an output take shownText() and shownLabel().
    bool secret = false;

    // The text, or "****" for a secret value.
    std::string shownText() const { return secret ? std::string(kSecretShown) : text; }
    // The label, none for a secret value (a label would tell the value).
    std::string shownLabel() const { return secret ? std::string() : label; }
};

struct DecodeResult {
    bool ok = false;
    std::vector<PidValue> values;
    std::string error; // "reply of 3 bytes does not fit SLOT_INFO: ..."
};

// The reply data of `command` (GET → get response, SET → set response) as text values. Data that
// does not fit the layout (too short, too long, a partial group block) fails with an error and
// the values decoded up to the fault.
DecodeResult DecodeReply(const PidDef& def, PidCommand command, std::span<const std::uint8_t> data);

// The layout as one line per field for a help text: "dmx_address: uint16 1..512", a group as
// "slots: group of 0 or more" with its fields indented by two blanks below it; "" for no data.
std::string LayoutText(const PidLayout& layout);

} // namespace lumivex
