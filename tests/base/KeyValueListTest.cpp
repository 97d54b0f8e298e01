// The ordered KEY=VALUE list behind the program's text files: parsing odd input, lookups and
// crash-safe, byte-exact writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/KeyValueList.h"
#include "base/TextFile.h"
#include "support/FileSizeLimit.h"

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
    void writeRaw(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static unsigned modeOf(const std::filesystem::path& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        return info.st_mode & 0777;
    }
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

    // The disk refuses the write part-way: nothing may change, and no temporary file is left.
    list.set("PLANG", "0");
    list.set("LONGER", std::string(100, 'x'));
    {
        test::FileSizeLimit full(16);
        EXPECT_FALSE(list.save(file));
    }
    EXPECT_EQ(*readFileBytes(file), "PLANG=1\r\n");
    EXPECT_EQ(list.value("PLANG"), "0");
    EXPECT_EQ(names(), std::vector<std::string>{"config.lvx"});

    EXPECT_FALSE(list.save(dir / "missing-folder" / "config.lvx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
    KeyValueList none;
    EXPECT_FALSE(none.load(dir / "absent.lvx"));
}

// The temporary file is a new one of its own: a link planted at the old fixed name "<file>.tmp"
// (or any other) is never written through, and a leftover temporary file is no obstacle.
TEST_F(KeyValueFileTest, PlantedLinkAndLeftoverTemporaryFileAreLeftAlone) {
    const auto file = dir / "config.lvx";
    const auto target = dir / "victim.txt";
    writeRaw(target, "precious\n");
    std::filesystem::create_symlink(target, dir / "config.lvx.tmp");
    writeRaw(dir / "devnames.lst.tmp", "half a file");
    KeyValueList list;
    list.set("PLANG", "1");
    ASSERT_TRUE(list.save(file));
    ASSERT_TRUE(list.save(dir / "devnames.lst"));
    EXPECT_EQ(*readFileBytes(target), "precious\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config.lvx.tmp"));
    EXPECT_EQ(*readFileBytes(dir / "devnames.lst.tmp"), "half a file");
    EXPECT_EQ(*readFileBytes(file), "PLANG=1\r\n");
    EXPECT_EQ(*readFileBytes(dir / "devnames.lst"), "PLANG=1\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"config.lvx", "config.lvx.tmp", "devnames.lst",
                                                 "devnames.lst.tmp", "victim.txt"}));
}

// A file that holds a secret is the user's alone, also when an older one was readable by all; other
// files get the usual permissions when new and keep their own when rewritten.
TEST_F(KeyValueFileTest, PermissionsOfPrivateAndSharedFiles) {
    const mode_t oldMask = ::umask(022);
    KeyValueList list;
    list.set("LOCKPIN", "4711");
    ASSERT_TRUE(list.save(dir / "new-private", FileAccess::Private));
    writeRaw(dir / "old-private", "LOCKPIN=1\r\n");
    ::chmod((dir / "old-private").c_str(), 0644);
    ASSERT_TRUE(list.save(dir / "old-private", FileAccess::Private));
    ASSERT_TRUE(list.save(dir / "new-shared"));
    writeRaw(dir / "old-shared", "X=1\r\n");
    ::chmod((dir / "old-shared").c_str(), 0640);
    ASSERT_TRUE(list.save(dir / "old-shared"));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(dir / "new-private"), 0600u);
    EXPECT_EQ(modeOf(dir / "old-private"), 0600u);
    EXPECT_EQ(modeOf(dir / "new-shared"), 0644u);
    EXPECT_EQ(modeOf(dir / "old-shared"), 0640u);
    EXPECT_EQ(*readFileBytes(dir / "old-private"), "LOCKPIN=4711\r\n");
}

// Only a regular file within the reader's limit is read; every other case says why.
TEST_F(KeyValueFileTest, WhatIsReadAndWhyNot) {
    writeRaw(dir / "small", "A=1\r\n");
    writeRaw(dir / "exact", std::string(64, 'x'));
    writeRaw(dir / "large", std::string(65, 'x'));
    std::filesystem::create_directory(dir / "Datafile_6.cur");
    std::filesystem::create_symlink("/proc/self/mem", dir / "unreadable"); // reading it fails (EIO)
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        FileReadStatus status;
        const char* why;
    };
    const Case cases[] = {
        {"small", FileReadStatus::Ok, ""},
        {"exact", FileReadStatus::Ok, ""},
        {"large", FileReadStatus::TooLarge,
         "is larger than 64 bytes, far larger than such a file gets: it is not read"},
        {"absent", FileReadStatus::Missing, "was not found"},
        {"Datafile_6.cur", FileReadStatus::NotAFile, "could not be read: it is not a file"},
        {"pipe", FileReadStatus::NotAFile, "could not be read: it is not a file"}, // and no hang
        {"unreadable", FileReadStatus::Unreadable, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueList list;
        list.set("OLD", "1");
        const FileRead read = list.load(dir / c.name, 64);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(bool(read), c.status == FileReadStatus::Ok);
        EXPECT_EQ(readFailureText(read, 64), c.why);
        if (!read) {
            EXPECT_EQ(list.size(), 0u);
        }
    }
    EXPECT_EQ(readFile(dir / "small").bytes, "A=1\r\n");
    EXPECT_EQ(sizeText(kMiB), "1 MiB");
    EXPECT_EQ(sizeText(64 * kKiB), "64 KiB");
}

// Whether a file is there never throws: a loop of links, a folder without search permission
// (not for root, whom permissions do not stop) are false with the system's reason.
TEST_F(KeyValueFileTest, ExistenceOfLoopsAndUnsearchableFoldersIsAnsweredWithAReason) {
    writeRaw(dir / "small", "A=1\r\n");
    std::filesystem::create_symlink("loop", dir / "loop");
    struct Case {
        const char* name;
        bool there;
        const char* problem;
    };
    const Case cases[] = {
        {"small", true, ""},
        {"absent", false, ""},
        {"loop", false, "Too many levels of symbolic links"},
        {"loop/inside", false, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        std::string problem = "stale";
        EXPECT_EQ(fileExists(dir / c.name, problem), c.there) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
    KeyValueList list;
    EXPECT_EQ(list.load(dir / "loop").status, FileReadStatus::Unreadable);

    if (::geteuid() == 0) GTEST_SKIP() << "run as root: a folder's permissions do not stop root";
    std::filesystem::create_directory(dir / "closed");
    writeRaw(dir / "closed" / "config.lvx", "A=1\r\n");
    ::chmod((dir / "closed").c_str(), 0);
    std::string problem;
    EXPECT_FALSE(fileExists(dir / "closed" / "config.lvx", problem));
    EXPECT_EQ(problem, "Permission denied");
    ::chmod((dir / "closed").c_str(), 0700);
}

// File text on its way into the log: control bytes escaped, long text cut.
TEST(FileText, ExcerptEscapesControlBytesAndCuts) {
    struct Case {
        std::string text;
        std::size_t max;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", 40, "plain"},
        {std::string("a\0b\x1B\x7F\tc", 7), 40, "a\\x00b\\x1B\\x7F\\x09c"},
        {std::string(10, '7'), 10, "7777777777"},
        {std::string(11, '7'), 10, "7777777777..."},
        {std::string(1000000, '9'), 40, "9999999999999999999999999999999999999999..."},
        {"\xE4\xF6\xFC", 40, "\xE4\xF6\xFC"}, // Windows-1252 letters stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(excerpt(c.text, c.max), c.shown);
}

TEST(FileText, ProblemLogShowsTheFirstFewThenOneCountingLine) {
    MemoryLog log;
    {
        FileProblemLog problems(log, "junk.cfg", 3);
        for (int i = 1; i <= 200000; ++i)
            problems.add("   line " + std::to_string(i) + ": no KEY=VALUE line, ignored");
        EXPECT_EQ(problems.count(), 200000u);
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"   line 1: no KEY=VALUE line, ignored",
                                                   "   line 2: no KEY=VALUE line, ignored",
                                                   "   line 3: no KEY=VALUE line, ignored",
                                                   "   ... 199997 more problems in junk.cfg not shown"}));
    MemoryLog few;
    {
        FileProblemLog problems(few, "ok.cfg", 3);
        problems.add("one");
        problems.finish();
        problems.finish();
    }
    EXPECT_EQ(few.lines, std::vector<std::string>{"one"});
}

} // namespace
} // namespace lumivex
