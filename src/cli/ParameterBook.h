// Parameters by name for get and set: what PARAMETER names, the request data from the values
// typed, and the reply as text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::cli {

struct ParameterChoice {
    std::uint16_t pid = 0;
    // "DMX_START_ADDRESS", or "0x8341" for a parameter without a known layout.
    std::string name;
    // The layout is known: values are typed; else they are raw bytes.
    bool typed = false;
};

class ParameterBook {
  public:
    virtual ~ParameterBook() = default;
    // PARAMETER as typed (a name or a number) for a responder of `manufacturer`; none with `error`
    // set when it names nothing.
    virtual std::optional<ParameterChoice> find(const std::string& parameter, std::uint16_t manufacturer,
                                                std::string& error) const = 0;
    // The request data of a GET (`set` false) or SET from the values typed; false with `error`
    // set when they do not fit the parameter.
    virtual bool request(const ParameterChoice& choice, std::uint16_t manufacturer, bool set,
                         const std::vector<std::string>& values, std::vector<std::uint8_t>& data,
                         std::string& error) const = 0;
    // The reply's data as text, one "field: value" line each (UTF-8, lines ending in '\n').
    virtual std::string reply(const ParameterChoice& choice, std::uint16_t manufacturer, bool set,
                              const std::vector<std::uint8_t>& data) const = 0;
    // Lines about the definitions that were not read (a pipe among the definition files).
    virtual std::vector<std::string> notes() const { return {}; }
};

// The program's parameter book: the definitions OLA's library ships where it can load them,
// raw bytes for parameters it does not know.
std::unique_ptr<ParameterBook> MakeProgramParameterBook();

// Raw bytes as values: "0x12", "12" (hexadecimal byte pairs, any number of them), "0x120A".
// `secret`: the values are a lock PIN's data, which an error never quotes.
bool RawBytesFromValues(const std::vector<std::string>& values, std::vector<std::uint8_t>& data,
                        std::string& error, bool secret = false);
// "data: 12 0A FF" (or "data: none"); "data: ****" for the data of a parameter that carries a
// lock PIN (base/Secret.h).
std::string RawBytesText(const std::vector<std::uint8_t>& data, bool secret = false);

} // namespace lumivex::cli
