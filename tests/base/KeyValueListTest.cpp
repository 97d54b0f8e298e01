// The ordered KEY=VALUE list behind the program's text files: parsing odd input, lookups and
// crash-safe, byte-exact writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "base/KeyValueList.h"

namespace lumivex {
namespace {

class KeyValueFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kvl-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST(KeyValueList, OddLinesAreKeptAsTheyAreAndWrittenWithCrLf) {
    const std::string longValue(200000, 'v');
    KeyValueList list;
    list.parse("\xEF\xBB\xBFPLANG=1\n garbage without equals \r\n\r KEY = spaced\rA==b\r\nLONG=" + longValue);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list.lines()[0].key, "\xEF\xBB\xBFPLANG"); // a byte-order mark is just bytes to the list
    EXPECT_FALSE(list.lines()[1].hasEquals);
    EXPECT_EQ(list.lines()[1].value, " garbage without equals ");
    EXPECT_EQ(list.lines()[2].value, "");
    EXPECT_EQ(list.lines()[3].key, " KEY "); // keys are taken literally, blanks included
    EXPECT_EQ(list.value("A"), "=b");        // the first '=' splits
    EXPECT_FALSE(list.value("KEY"));
    EXPECT_FALSE(list.value("PLANG"));
    EXPECT_EQ(list.value("long")->size(), longValue.size());
    EXPECT_EQ(list.serialize(),
              "\xEF\xBB\xBFPLANG=1\r\n garbage without equals \r\n\r\n KEY = spaced\r\nA==b\r\nLONG=" +
                  longValue + "\r\n");
}

TEST(KeyValueList, KeysMatchWithoutCaseAndTheFirstLineWins) {
    KeyValueList list;
    list.parse("clog=1\r\nCLOG=0\r\nName=x\r\n");
    EXPECT_EQ(list.value("CLOG"), "1");
    list.set("Clog", "0");
    list.set("NEW", "5");
    EXPECT_EQ(list.serialize(), "clog=0\r\nCLOG=0\r\nName=x\r\nNEW=5\r\n");
    list.remove("CLOG");
    EXPECT_EQ(list.serialize(), "CLOG=0\r\nName=x\r\nNEW=5\r\n");
    // Letter case is folded for ASCII only: bytes above 0x7F must match exactly.
    list.set("\xC4", "1");
    EXPECT_FALSE(list.value("\xE4"));
}

TEST(KeyValueList, IntegersAreStrictAndFallBack) {
    struct Case {
        const char* value;
        long long expected;
    };
    const Case cases[] = {{"42", 42},
                          {"-7", -7},
                          {"+3", 3},
                          {" 1", -1},
                          {"1 ", -1},
                          {"", -1},
                          {"0x10", -1},
                          {"1e3", -1},
                          {"-", -1},
                          {"999999999999999999", 999999999999999999},
                          {"9999999999999999999", -1}};
    for (const Case& c : cases) {
        KeyValueList list;
        list.set("N", c.value);
        EXPECT_EQ(list.intValue("N", -1), c.expected) << '"' << c.value << '"';
    }
    EXPECT_EQ(KeyValueList{}.intValue("N", 9), 9);
}

TEST_F(KeyValueFileTest, EveryByteComesBackUnchanged) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += char(b);
    }
    KeyValueList list;
    list.set("ALL", bytes);
    list.set("\x80\xFF", "\xE4\xF6\xFC");
    ASSERT_TRUE(list.save(dir / "bytes.lvx"));
    KeyValueList back;
    ASSERT_TRUE(back.load(dir / "bytes.lvx"));
    EXPECT_EQ(back.value("ALL"), bytes);
    EXPECT_EQ(back.value("\x80\xFF"), "\xE4\xF6\xFC");
    EXPECT_EQ(*readFileBytes(dir / "bytes.lvx"), list.serialize());
}

TEST_F(KeyValueFileTest, FailedWriteLeavesTheOldFile) {
    const auto file = dir / "config.lvx";
    KeyValueList list;
    list.set("PLANG", "1");
    ASSERT_TRUE(list.save(file));

    // Something in the way of the temporary file: nothing may change.
    std::filesystem::create_directory(dir / "config.lvx.tmp");
    list.set("PLANG", "0");
    EXPECT_FALSE(list.save(file));
    EXPECT_EQ(*readFileBytes(file), "PLANG=1\r\n");
    EXPECT_EQ(list.value("PLANG"), "0");

    EXPECT_FALSE(list.save(dir / "missing-folder" / "config.lvx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
    KeyValueList none;
    EXPECT_FALSE(none.load(dir / "absent.lvx"));
}

} // namespace
} // namespace lumivex
