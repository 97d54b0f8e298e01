// The program's parameter book.
#include "cli/ParameterBook.h"

#include <cctype>
#include <cstdio>

#include "base/Secret.h"
#include "cli/TextCodec.h"
#include "piddefs/PidDefinitions.h"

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
    bool request(const ParameterChoice& choice, std::uint16_t manufacturer, bool,
                 const std::vector<std::string>& values, std::vector<std::uint8_t>& data,
                 std::string& error) const override {
        return RawBytesFromValues(values, data, error,
                                  CarriesSecret(choice.pid, rawMaker(choice, manufacturer)));
    }
    std::string reply(const ParameterChoice& choice, std::uint16_t manufacturer, bool,
                      const std::vector<std::uint8_t>& data) const override {
        return RawBytesText(data, RepliesCarrySecret(choice.pid, rawMaker(choice, manufacturer)));
    }

  private:
    // The maker a parameter number belongs to: standard parameters are below 0x8000.
    static std::uint16_t rawMaker(const ParameterChoice& choice, std::uint16_t manufacturer) {
        return choice.pid < 0x8000 ? 0 : manufacturer;
    }
};

// Parameters by the definitions OLA ships, by number with raw bytes where they have none.
class DefinedBook : public ParameterBook {
  public:
    DefinedBook() { defs_ = PidDefinitions::Load(PidDefinitions::DefaultDirectory(), loadError_, &notes_); }
    std::vector<std::string> notes() const override { return notes_; }

    std::optional<ParameterChoice> find(const std::string& parameter, std::uint16_t manufacturer,
                                        std::string& error) const override {
        if (const PidDef* def = lookUp(parameter, manufacturer))
            return ParameterChoice{def->pid, def->name, true};
        auto raw = raw_.find(parameter, manufacturer, error);
        if (!raw && !defs_) error += " (" + loadError_ + ")";
        return raw;
    }
    bool request(const ParameterChoice& choice, std::uint16_t manufacturer, bool set,
                 const std::vector<std::string>& values, std::vector<std::uint8_t>& data,
                 std::string& error) const override {
        const PidDef* def = choice.typed ? lookUp(choice.name, manufacturer) : nullptr;
        if (!def) return raw_.request(choice, manufacturer, set, values, data, error);
        // A responder's texts are one byte per character.
        std::vector<std::string> bytes;
        for (const std::string& value : values) {
            auto single = Cp1252FromUtf8(value);
            if (!single) {
                error = "'" + std::string(ShownValue(value, CarriesSecret(def->pid, def->manufacturer))) +
                        "' holds a character a responder's text cannot carry";
                return false;
            }
            bytes.push_back(*single);
        }
        EncodeResult encoded = EncodeRequest(*def, set ? PidCommand::Set : PidCommand::Get, bytes);
        if (!encoded.ok) {
            error = encoded.error;
            const auto& layout = set ? def->setRequest : def->getRequest;
            if (layout && !layout->fields.empty()) {
                error += "\n" + def->name + (set ? " SET" : " GET") + " takes:\n" + LayoutText(*layout);
                while (error.back() == '\n')
                    error.pop_back();
            }
            return false;
        }
        data = std::move(encoded.data);
        return true;
    }
    std::string reply(const ParameterChoice& choice, std::uint16_t manufacturer, bool set,
                      const std::vector<std::uint8_t>& data) const override {
        const PidDef* def = choice.typed ? lookUp(choice.name, manufacturer) : nullptr;
        if (!def) return raw_.reply(choice, manufacturer, set, data);
        const DecodeResult decoded = DecodeReply(*def, set ? PidCommand::Set : PidCommand::Get, data);
        std::string out;
        for (const PidValue& v : decoded.values) {
            out += v.path + ": " + Utf8FromCp1252(v.shownText());
            if (!v.shownLabel().empty() && v.label != v.text) out += " (" + Utf8FromCp1252(v.label) + ")";
            out += "\n";
        }
        if (!decoded.ok)
            out += "reply does not fit " + def->name + ": " + decoded.error + "\n" +
                   RawBytesText(data, RepliesCarrySecret(def->pid, def->manufacturer));
        return out;
    }

  private:
    const PidDef* lookUp(const std::string& parameter, std::uint16_t manufacturer) const {
        return defs_ ? defs_->find(parameter, manufacturer) : nullptr;
    }
    std::shared_ptr<const PidDefinitions> defs_;
    std::string loadError_;
    std::vector<std::string> notes_;
    RawBook raw_;
};

} // namespace

bool RawBytesFromValues(const std::vector<std::string>& values, std::vector<std::uint8_t>& data,
                        std::string& error, bool secret) {
    data.clear();
    for (const std::string& given : values) {
        // The value as an error may quote it: a PIN is never repeated.
        const std::string value(ShownValue(given, secret));
        std::string digits = given;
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

std::string RawBytesText(const std::vector<std::uint8_t>& data, bool secret) {
    std::string out = "data:";
    if (data.empty()) out += " none";
    if (secret && !data.empty()) return out + " " + std::string(kSecretShown) + "\n";
    for (const std::uint8_t b : data) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", unsigned(b));
        out += byte;
    }
    return out + "\n";
}

std::unique_ptr<ParameterBook> MakeProgramParameterBook() {
    return std::make_unique<DefinedBook>();
}

} // namespace lumivex::cli
