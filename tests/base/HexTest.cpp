// The hexadecimal parser shared by the program's files.
#include <gtest/gtest.h>

#include "base/Hex.h"

namespace lumivex::test {
namespace {

TEST(ParseHexDigits, AcceptsOnlyDigitsWithinTheLimit) {
    struct Case {
        const char* text;
        std::size_t maxDigits;
        std::optional<std::uint32_t> value;
    };
    const Case kCases[] = {
        {"0", 4, 0u},
        {"7FF0", 4, 0x7FF0u},
        {"7ff0", 4, 0x7FF0u},
        {"aBcD", 4, 0xABCDu},
        {"FFFFFFFF", 8, 0xFFFFFFFFu},
        {"", 4, std::nullopt},
        {"12345", 4, std::nullopt},
        {"0x12", 4, std::nullopt},
        {"12G4", 4, std::nullopt},
        {" 12", 4, std::nullopt},
        {"12 ", 4, std::nullopt},
        {"-1", 4, std::nullopt},
        {"123456789", 9, std::nullopt},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(parseHexDigits(c.text, c.maxDigits), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace lumivex::test
