// The command line of lumivex and lumivex-demo, and the folder of --workdir.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace lumivex::test {
namespace {

using Action = CommandLine::Action;

const char* const kTryHardware = "Try 'lumivex --help' for more information.\n";
const char* const kTryDemo = "Try 'lumivex-demo --help' for more information.\n";

struct Case {
    ProgramKind kind;
    std::vector<std::string> args;
    Action action;
    bool demo = false;
    bool patchRig = false;
    std::string workDir = {};
    std::string error = {}; // for Fail
    bool toolkit = false;   // for Fail: an option of the window toolkit's own
};

const ProgramKind H = ProgramKind::Hardware;
const ProgramKind D = ProgramKind::Demo;

const Case kCases[] = {
    // lumivex: the interface, unless --demo.
    {H, {}, Action::Run},
    {H, {"--demo"}, Action::Run, true},
    {H, {"--demo", "--patch-rig"}, Action::Run, true, true},
    {H, {"--patch-rig", "--demo"}, Action::Run, true, true},
    {H, {"--workdir", "/srv/show one"}, Action::Run, false, false, "/srv/show one"},
    {H, {"--workdir=rel/dir", "--demo"}, Action::Run, true, false, "rel/dir"},
    {H, {"--workdir", "a", "--workdir", "b"}, Action::Run, false, false, "b"},
    {H, {"--workdir=-odd"}, Action::Run, false, false, "-odd"},
    // --help and --version answer at once, whatever follows them.
    {H, {"--help"}, Action::Help},
    {H, {"-h"}, Action::Help},
    {H, {"--version"}, Action::Version},
    {H, {"--demo", "--version", "--bogus"}, Action::Version, true},
    {H, {"--help", "file.cfg"}, Action::Help},
    // What the program does not understand.
    {H, {"--bogus", "--help"}, Action::Fail, false, false, {}, "lumivex: unknown option '--bogus'\n"},
    {H, {"-x"}, Action::Fail, false, false, {}, "lumivex: unknown option '-x'\n"},
    {H, {"--workdirx"}, Action::Fail, false, false, {}, "lumivex: unknown option '--workdirx'\n"},
    {H, {"--Demo"}, Action::Fail, false, false, {}, "lumivex: unknown option '--Demo'\n"},
    {H, {"file.cfg"}, Action::Fail, false, false, {}, "lumivex: unexpected argument 'file.cfg'\n"},
    {H, {"--workdir"}, Action::Fail, false, false, {}, "lumivex: option '--workdir' needs a folder\n"},
    {H, {"--workdir", ""}, Action::Fail, false, false, {}, "lumivex: option '--workdir' needs a folder\n"},
    {H, {"--workdir="}, Action::Fail, false, false, {}, "lumivex: option '--workdir' needs a folder\n"},
    {H,
     {"--workdir", "--demo"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: option '--workdir' needs a folder\n"},
    {H, {"--patch-rig"}, Action::Fail, false, false, {}, "lumivex: option '--patch-rig' needs '--demo'\n"},
    // olad at an address the program cannot connect to: refused, never another daemon instead.
    {H,
     {"--olad", "[::1]:1"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: option '--olad' needs HOST or HOST:PORT (port 1 to 65535): '::1' is an IPv6 address: olad is "
     "reached by IPv4 address or host name\n"},
    {H,
     {"--olad=::1"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: option '--olad' needs HOST or HOST:PORT (port 1 to 65535): '::1' is an IPv6 address: olad is "
     "reached by IPv4 address or host name\n"},
    {H,
     {"--olad", "a b:9010"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: option '--olad' needs HOST or HOST:PORT (port 1 to 65535): 'a b' is no host name\n"},
    {H,
     {"--olad", "host:0"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: option '--olad' needs HOST or HOST:PORT (port 1 to 65535): the port '0' is not 1 to 65535\n"},
    // The window toolkit's own options, read again once the toolkit has taken them out.
    {H,
     {"-platform", "offscreen"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: unknown option '-platform'\n",
     true},
    {H,
     {"--demo", "--style=fusion"},
     Action::Fail,
     false,
     false,
     {},
     "lumivex: unknown option '--style=fusion'\n",
     true},
    {H, {"-reverse"}, Action::Fail, false, false, {}, "lumivex: unknown option '-reverse'\n", true},
    {H, {"-platforms"}, Action::Fail, false, false, {}, "lumivex: unknown option '-platforms'\n", false},
    {H, {"-name title"}, Action::Fail, false, false, {}, "lumivex: unknown option '-name title'\n", false},
    // lumivex-demo: always the virtual rig.
    {D, {}, Action::Run, true},
    {D, {"--patch-rig"}, Action::Run, true, true},
    {D, {"--demo", "--workdir", "w"}, Action::Run, true, false, "w"},
    {D, {"--version"}, Action::Version, true},
    {D, {"--bogus"}, Action::Fail, false, false, {}, "lumivex-demo: unknown option '--bogus'\n"},
};

std::string describe(const Case& c) {
    std::string text = c.kind == ProgramKind::Demo ? "lumivex-demo" : "lumivex";
    for (const std::string& arg : c.args)
        text += " [" + arg + "]";
    return text;
}

TEST(CommandLineTest, ArgumentListsAndWhatTheyDo) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        const CommandLine line = ParseCommandLine(c.args, c.kind);
        EXPECT_EQ(line.action, c.action);
        if (c.action == Action::Fail) {
            const std::string tryLine = c.kind == ProgramKind::Demo ? kTryDemo : kTryHardware;
            EXPECT_EQ(line.error, c.error + tryLine);
            EXPECT_EQ(line.toolkitOption, c.toolkit);
            continue;
        }
        EXPECT_EQ(line.error, "");
        if (c.action != Action::Run) continue;
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.patchRig, c.patchRig);
        EXPECT_EQ(line.workDir, std::filesystem::path(c.workDir));
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionAndVersionIsOneLine) {
    const std::string hardware = UsageText(ProgramKind::Hardware);
    EXPECT_TRUE(hardware.starts_with("Usage: lumivex [OPTION]...\n"));
    for (const char* option : {"--demo", "--patch-rig", "--workdir DIR", "-h, --help", "--version"})
        EXPECT_NE(hardware.find(option), std::string::npos) << option;
    const std::string demo = UsageText(ProgramKind::Demo);
    EXPECT_TRUE(demo.starts_with("Usage: lumivex-demo [OPTION]...\n"));
    EXPECT_NE(demo.find("--patch-rig"), std::string::npos);

    // The number itself is the build's; the package test compares it with the package's version.
    EXPECT_TRUE(std::regex_match(VersionText(ProgramKind::Hardware),
                                 std::regex("lumivex [0-9]+\\.[0-9]+\\.[0-9]+\n")));
    EXPECT_TRUE(std::regex_match(VersionText(ProgramKind::Demo),
                                 std::regex("lumivex-demo [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

class WorkDirTest : public ::testing::Test {
  protected:
    QTemporaryDir temp;
    std::filesystem::path root() const { return std::filesystem::path(temp.path().toStdString()); }
    void makeFile(const std::filesystem::path& path) { std::ofstream(path) << "PLANG=1\r\n"; }
};

TEST_F(WorkDirTest, MissingFoldersAreCreatedAndAnExistingOneIsKept) {
    ASSERT_TRUE(temp.isValid());
    const std::filesystem::path nested = root() / "share" / "lumivex";
    EXPECT_EQ(PrepareWorkDir(nested, ProgramKind::Hardware), "");
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    makeFile(nested / "config.lvx");
    EXPECT_EQ(PrepareWorkDir(nested, ProgramKind::Hardware), "");
    std::ifstream in(nested / "config.lvx");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PLANG=1\r\n");
}

TEST_F(WorkDirTest, AFileInTheWayIsReported) {
    ASSERT_TRUE(temp.isValid());
    const std::filesystem::path file = root() / "taken";
    makeFile(file);
    for (const std::filesystem::path& dir : {file, file / "below"}) {
        SCOPED_TRACE(dir.string());
        const std::string message = PrepareWorkDir(dir, ProgramKind::Demo);
        EXPECT_TRUE(message.starts_with("lumivex-demo: cannot use the folder '" + dir.string() +
                                        "' for the program's files: "))
            << message;
        EXPECT_TRUE(message.ends_with("\n"));
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
    }
}

} // namespace
} // namespace lumivex::test
