// The field model of a described parameter.
#include "pid/FieldModel.h"

#include <limits>

#include "window/Text.h"

namespace lumivex {
namespace {

struct UnitRow {
    std::uint8_t unit;
    const char* suffix; // UTF-8
};
constexpr UnitRow kUnits[] = {
    {1, " °C"},   {2, " Vdc"},    {3, " Vp"},  {4, " Vrms"}, {5, " Adc"}, {6, " Ap"},
    {7, " Arms"}, {8, " Hz"},     {9, " Ohm"}, {10, " W"},   {11, " kg"}, {12, " m"},
    {16, " m/s"}, {17, " m/s^2"}, {21, " s"},  {22, " °"},
};

} // namespace

std::size_t FieldModel::fieldRoom() const {
    if (text()) return 1;
    return layout == codec::ValueLayout::Values32 ? kValueFieldCount32 : kValueFieldCount;
}

std::size_t FieldModel::writeOnlyFieldCount() const {
    if (text()) return std::min<std::size_t>(size, kAsciiSentMax);
    return size / codec::valueWidth(layout);
}

QString FieldModel::rangeText() const {
    const QString range = QStringLiteral("[%1..%2]").arg(min).arg(max);
    return unitShown ? range + UnitSuffix(unit) : range;
}

QString UnitSuffix(std::uint8_t unit) {
    for (const UnitRow& row : kUnits) {
        if (row.unit == unit) return QString::fromUtf8(row.suffix);
    }
    return {};
}

QString NotAnInteger(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

FieldModelResult MakeFieldModel(const KeyValueList& keys) {
    FieldModelResult r;
    struct Number {
        const char* key;
        long long low, high;
        long long value = 0;
    };
    Number numbers[] = {
        {"MIN", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
        {"MAX", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
        {"UNIT", 0, 255},
        {"DATA_TYPE", 0, 255},
        {"SIZE", 0, codec::ParameterDescription::kMaxPdlSize},
        {"CMD_CLASS", codec::kCcGet, codec::kCcGetSet},
    };
    for (Number& n : numbers) {
        const std::string text = keys.valueOr(n.key, "");
        const auto value = parseInteger(text);
        if (!value) {
            r.error.conversion = NotAnInteger(fromCp1252(excerpt(text)));
            r.error.key = n.key;
            r.error.value = text;
            return r;
        }
        if (*value < n.low || *value > n.high) {
            r.error.problem = std::string(n.key) + "=" + text + " is outside " + std::to_string(n.low) +
                              ".." + std::to_string(n.high);
            return r;
        }
        n.value = *value;
    }
    FieldModel m;
    m.min = std::int32_t(numbers[0].value);
    m.max = std::int32_t(numbers[1].value);
    m.unit = std::uint8_t(numbers[2].value);
    const auto dataType = std::uint8_t(numbers[3].value);
    m.size = std::uint8_t(numbers[4].value);
    m.commandClass = std::uint8_t(numbers[5].value);
    if (!codec::knownDataType(dataType)) {
        r.error.problem = "DATA_TYPE=" + std::to_string(dataType) + " is not an E1.20 data type";
        return r;
    }
    if (m.min > m.max) {
        r.error.problem = "MIN=" + std::to_string(m.min) + " is above MAX=" + std::to_string(m.max);
        return r;
    }
    m.layout = codec::valueLayout(dataType);
    if (const auto prefix = parseInteger(keys.valueOr("PREFIX", "")))
        m.unitShown = *prefix >= 0 && *prefix <= 255 && codec::knownPrefix(std::uint8_t(*prefix));
    r.model = m;
    return r;
}

} // namespace lumivex
