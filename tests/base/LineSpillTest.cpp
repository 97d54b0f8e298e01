// The spill file of a log: lines come back whole and in order, the file has no name in its folder,
// and a folder that cannot take it or a write cut part way (the file size limit, as a full disk)
// leave it holding exactly the whole lines it had.
#include "base/LineSpill.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace lumivex {
namespace {

std::string spillContent(const LineSpill& spill) {
    std::string out;
    EXPECT_TRUE(spill.copyTo([&out](std::string_view piece) {
        EXPECT_LE(piece.size(), 64u * 1024u);
        out.append(piece);
        return true;
    }));
    return out;
}

class LineSpillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("lumivex-spill-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(LineSpillTest, LinesComeBackInOrderAndTheFileHasNoName) {
    LineSpill spill(folder);
    EXPECT_TRUE(spill.empty());
    EXPECT_EQ(spillContent(spill), "");
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string line =
            "line " + std::to_string(i) + std::string(std::size_t(i % 50), '\xE4') + "\r\n";
        ASSERT_TRUE(spill.append(line, 1));
        expected += line;
    }
    EXPECT_EQ(spill.lines(), 5000u);
    EXPECT_EQ(spill.bytes(), expected.size());
    EXPECT_EQ(spillContent(spill), expected); // more than one 64 KiB piece
    // Nothing of it shows in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // A sink that refuses ends the copy.
    int pieces = 0;
    EXPECT_FALSE(spill.copyTo([&pieces](std::string_view) { return ++pieces < 1; }));
    EXPECT_EQ(pieces, 1);

    spill.clear();
    EXPECT_TRUE(spill.empty());
    EXPECT_EQ(spillContent(spill), "");
    ASSERT_TRUE(spill.append("again\r\n", 1));
    EXPECT_EQ(spillContent(spill), "again\r\n");
}

TEST_F(LineSpillTest, FolderThatCannotTakeTheFileIsReported) {
    LineSpill spill(folder / "missing");
    EXPECT_FALSE(spill.append("a\r\n", 1));
    EXPECT_EQ(spill.error(), std::strerror(ENOENT));
    EXPECT_TRUE(spill.empty());
    EXPECT_EQ(spillContent(spill), "");
}

TEST_F(LineSpillTest, WriteCutPartWayLeavesTheWholeLinesItHad) {
    LineSpill spill(folder);
    const std::string first(1000, 'a');
    ASSERT_TRUE(spill.append(first + "\r\n", 1));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1500; // the next 1002 bytes get 498 of them written, then the limit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool second = spill.append(std::string(1000, 'b') + "\r\n", 1);
    const std::string error = spill.error();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(second);
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(spill.lines(), 1u);
    EXPECT_EQ(spillContent(spill), first + "\r\n");
    // The next append goes right behind the whole line.
    ASSERT_TRUE(spill.append("c\r\n", 1));
    EXPECT_EQ(spillContent(spill), first + "\r\nc\r\n");
    EXPECT_EQ(spill.lines(), 2u);
}

} // namespace
} // namespace lumivex
