// The field model of a described parameter: what the adv. function row shows and accepts, made
// from the description's keys once (data type -> layout and field widths, command class -> read
// and write, MIN/MAX -> range text and clamping, UNIT -> suffix). The row's controls are built
// from the model; nothing else looks at the description.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "base/KeyValueList.h"
#include "rdm/codec/ParameterDescription.h"

namespace lumivex {

// Longest texts of an ASCII parameter: shown after a GET, and sent with a SET.
inline constexpr std::size_t kAsciiShownMax = 29;
inline constexpr std::size_t kAsciiSentMax = 19;
// Value fields of the row (Edit2, Edit5, Edit7, Edit11 .. Edit15), and how many of them take
// 32-bit values.
inline constexpr std::size_t kValueFieldCount = 8;
inline constexpr std::size_t kValueFieldCount32 = 4;

struct FieldModel {
    codec::ValueLayout layout = codec::ValueLayout::Bytes8;
    std::uint8_t commandClass = codec::kCcGetSet;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::uint8_t unit = 0;
    // False for a reserved PREFIX: the unit's size is unknown, so the range shows no unit.
    bool unitShown = true;
    std::uint8_t size = 0; // PDL size

    bool text() const { return layout == codec::ValueLayout::Text; }
    bool writeOnly() const { return commandClass == codec::kCcSet; }
    bool settable() const { return commandClass != codec::kCcGet; }
    // Fields the row has for this layout: 1 for a text, 4 for 32-bit values, 8 otherwise.
    std::size_t fieldRoom() const;
    // Field count of a write-only parameter: its text length (at most kAsciiSentMax) or the
    // values that fit its PDL size.
    std::size_t writeOnlyFieldCount() const;
    // "[" MIN ".." MAX "]" and the unit's suffix.
    QString rangeText() const;
    // A value the user typed, brought into MIN..MAX.
    std::int64_t clamp(std::int64_t v) const { return v > max ? max : v < min ? min : v; }
};

// Why a description cannot be used; `conversion` is the platform's conversion error text for a
// value that is not a number, `problem` a log line for the other faults.
struct FieldModelError {
    QString conversion;
    std::string problem;
    // The key and value of the conversion error (file bytes), for a box that names them.
    std::string key, value;
};

struct FieldModelResult {
    std::optional<FieldModel> model;
    FieldModelError error;
};

// The model of the description keys (a file or a received description). The keys used are MIN,
// MAX, UNIT, DATA_TYPE, SIZE and CMD_CLASS; each must be a whole number (a missing key is an
// empty value, which is not), and the description must be one the program can serve: an E1.20
// data type, a PDL size up to 231, command class 1 to 3, a unit 0-255 and MIN not above MAX.
// PREFIX is optional: a number that is not an E1.20 prefix only drops the unit's suffix.
FieldModelResult MakeFieldModel(const KeyValueList& keys);

// The unit's suffix with its leading blank ("" for units without one).
QString UnitSuffix(std::uint8_t unit);

// The platform's message for a text that is not a whole number.
QString NotAnInteger(const QString& text);

} // namespace lumivex
