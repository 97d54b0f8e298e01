// The program's parameter book.
#include "cli/ParameterBook.h"

#include <cctype>
#include <cstdio>

namespace lumivex::cli {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::optional<std::uint16_t> pidNumber(const std::string& text) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + unsigned(d);
    }
    return std::uint16_t(value);
}

// Parameters by number only, their data as raw bytes.
class RawBook : public ParameterBook {
  public:
    std::optional<ParameterChoice> find(const std::string& parameter, std::uint16_t,
                                        std::string& error) const override {
        const auto pid = pidNumber(parameter);
        if (!pid) {
            error = "unknown parameter '" + parameter + "'";
            return std::nullopt;
        }
        char name[8];
        std::snprintf(name, sizeof name, "0x%04X", unsigned(*pid));
        return ParameterChoice{*pid, name, false};
    }
    bool request(const ParameterChoice&, std::uint16_t, bool, const std::vector<std::string>& values,
                 std::vector<std::uint8_t>& data, std::string& error) const override {
        return RawBytesFromValues(values, data, error);
    }
    std::string reply(const ParameterChoice&, std::uint16_t, bool,
                      const std::vector<std::uint8_t>& data) const override {
        return RawBytesText(data);
    }
};

} // namespace

bool RawBytesFromValues(const std::vector<std::string>& values, std::vector<std::uint8_t>& data,
                        std::string& error) {
    data.clear();
    for (const std::string& value : values) {
        std::string digits = value;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits.erase(0, 2);
        if (digits.empty() || digits.size() % 2 != 0) {
            error = "'" + value + "' is no data: write bytes in hexadecimal, two digits each (0x12 or 120A)";
            return false;
        }
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = hexDigit(digits[i]), low = hexDigit(digits[i + 1]);
            if (high < 0 || low < 0) {
                error =
                    "'" + value + "' is no data: write bytes in hexadecimal, two digits each (0x12 or 120A)";
                return false;
            }
            data.push_back(std::uint8_t(high * 16 + low));
        }
    }
    if (data.size() > 231) {
        error = "more than 231 bytes of data";
        return false;
    }
    return true;
}

std::string RawBytesText(const std::vector<std::uint8_t>& data) {
    std::string out = "data:";
    if (data.empty()) out += " none";
    for (const std::uint8_t b : data) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", unsigned(b));
        out += byte;
    }
    return out + "\n";
}

std::unique_ptr<ParameterBook> MakeProgramParameterBook() {
    return std::make_unique<RawBook>();
}

} // namespace lumivex::cli
