// lumivex-cli on the virtual rig: the command line read, discovery and the report in its three
// forms over several universes side by side, a universe that fails while the others finish,
// GET and SET of one responder, and the exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/TextFile.h"
#include "cli/CliRun.h"
#include "cli/DemoState.h"
#include "cli/OutputStream.h"
#include "cli/ParameterBook.h"
#include "cli/TextCodec.h"
#include "piddefs/PidDefinitions.h"
#include "sim/DemoRig.h"
#include "sim/Fixtures.h"
#include "sim/VirtualClock.h"

namespace lumivex::cli {
namespace {

constexpr Uid kCliSpot = makeUid(0x7FF1, 0x30000003);
constexpr Uid kCliDimmers = makeUid(0x7FF0, 0x10000001);
// The time every report of these tests is made at, and its text.
constexpr std::int64_t kCliMadeAt = 1799055537;
const std::string kCliMadeText = "2027-01-04T09:38:57Z";
const std::string kCliVersion = LUMIVEX_PROJECT_VERSION;

// One demo rig per universe, kept across runs (so that a SET is there for the next GET), each
// with its own virtual clock.
class CliRig : public ::testing::Test {
  protected:
    struct Universe {
        sim::VirtualClock clock;
        sim::DemoRig rig{clock, false};
    };

    Universe& universe(std::uint32_t u) {
        auto& slot = universes_[u];
        if (!slot) slot = std::make_unique<Universe>();
        return *slot;
    }
    sim::Fixture& fixture(std::uint32_t u, Uid uid) {
        return dynamic_cast<sim::Fixture&>(*universe(u).rig.device.line.find(uid));
    }

    // Runs the command line; the rigs of the universes it names must exist before.
    int run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        CliEnvironment env{out, err, progress};
        env.now = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kCliMadeAt)); };
        env.opener = [this](const LineAddress& where) -> std::unique_ptr<CliLine> {
            const auto own = nodeRigs.find(where.node());
            auto it = universes_.find(own != nodeRigs.end() ? own->second : where.universe);
            if (it == universes_.end()) return nullptr;
            return std::make_unique<PortLine>(it->second->rig.device, it->second->clock);
        };
        return RunCli(args, env);
    }

    std::ostringstream out, err;
    bool progress = false;
    // Lines of these nodes work on the rig of that number instead of their universe's.
    std::map<std::string, std::uint32_t> nodeRigs;

    std::map<std::uint32_t, std::unique_ptr<Universe>> universes_;
};

TEST(CliOptions, UsageErrorsExitTwoAndNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"report", "--bogus"}, "unknown option '--bogus'"},
        {{"report", "--demo", "--format", "text"}, "report writes json, csv or html"},
        {{"discover", "--demo", "--format", "csv"}, "discover writes text or json"},
        {{"discover", "--demo", "7FF0:10000001"}, "discover takes no argument"},
        {{"report", "--demo", "--olad", "127.0.0.1"}, "choose one link"},
        {{"report", "--demo", "--universe", "5-1"}, "--universe '5-1'"},
        {{"report", "--demo", "--universe", "1-100000"}, "--universe '1-100000'"},
        {{"report", "--demo", "--universe", "1,,2"}, "--universe '1,,2'"},
        {{"report", "--olad", "127.0.0.1:70000"}, "is no HOST[:PORT]"},
        {{"report", "--olad", "127.0.0.1/x"}, "not a list"},
        {{"get", "--demo", "7FF0:10000001"}, "get needs UID and PARAMETER"},
        {{"get", "--demo", "7FF0-10000001", "0x0082"}, "'7FF0-10000001' is no UID"},
        {{"get", "--demo", "7FF010000001A", "0x0082"}, "is no UID"},
        {{"get", "--demo", "FFFF:FFFFFFFF", "0x0082"}, "not to all"},
        {{"get", "--demo", "--universe", "1,2", "7FF0:10000001", "0x0082"}, "get works on one universe"},
        {{"set", "--demo", "7FF0:10000001", "0x00F0"}, "set needs a VALUE"},
        {{"get", "--demo", "7FF0:10000001", "0x0082", "--sub-device", "513"}, "'513' is not 0 to 512"},
        {{"report", "--demo", "--sub-device", "1"}, "--sub-device goes with get and set"},
        {{"get", "--demo", "-o", "x", "7FF0:10000001", "0x0082"}, "-o goes with report"},
        {{"get", "--demo", "7FF0:10000001", "NO_SUCH_THING"}, "unknown parameter 'NO_SUCH_THING'"},
        {{"get", "--demo", "7FF0:10000001", "0x8FFF", "zz"}, "'zz' is no data"},
        // One FTDI interface per run: a second --ftdi would replace the first without a word.
        {{"report", "--ftdi", "A1", "--ftdi", "B2"}, "--ftdi given twice"},
        {{"discover", "--ftdi=A1", "--ftdi"}, "--ftdi given twice"},
        // A broadcast SET changes every responder it names: only when asked for; a GET never.
        {{"set", "--demo", "7A70:FFFFFFFF", "0x00F0", "1"},
         "set goes to one responder, not to all: 7A70:FFFFFFFF addresses every responder of manufacturer "
         "7A70; add --broadcast"},
        {{"set", "--demo", "FFFF:FFFFFFFF", "0x00F0", "1"}, "addresses every responder; add --broadcast"},
        {{"get", "--demo", "7A70:FFFFFFFF", "0x00F0"}, "7A70:FFFFFFFF is a broadcast address"},
        {{"get", "--demo", "--broadcast", "7A70:FFFFFFFF", "0x00F0"}, "--broadcast goes with set"},
        {{"set", "--demo", "--broadcast", "7FF0:10000001", "0x00F0", "1"},
         "--broadcast goes with a broadcast UID"},
        // Addresses the program cannot use: named, never replaced by another daemon.
        {{"report", "--olad", "[::1]:1"}, "'::1' is an IPv6 address"},
        {{"report", "--olad", "::1"}, "'::1' is an IPv6 address"},
        {{"report", "--olad", "fe80::1/2"}, "'fe80::1' is an IPv6 address"},
        {{"report", "--olad", "127.0.0.1:0"}, "the port '0' is not 1 to 65535"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        CliEnvironment env{out, err, false};
        env.opener = [](const LineAddress&) -> std::unique_ptr<CliLine> { return nullptr; };
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        EXPECT_EQ(RunCli(c.args, env), 2) << joined;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << joined << "\n" << err.str();
        EXPECT_NE(err.str().find("Try 'lumivex-cli --help'."), std::string::npos) << joined;
        EXPECT_EQ(out.str(), "") << joined;
    }
    std::ostringstream out, err;
    CliEnvironment env{out, err, false};
    // --version answers at once, as --help does, with the version the window gives.
    EXPECT_EQ(RunCli(std::vector<std::string>{"report", "--version", "--bogus"}, env), 0);
    EXPECT_EQ(out.str(), "lumivex-cli " + kCliVersion + "\n");
    EXPECT_EQ(err.str(), "");
    out.str({});
    EXPECT_EQ(RunCli(std::vector<std::string>{"report", "--bogus", "--help"}, env), 2);
    EXPECT_EQ(RunCli(std::vector<std::string>{"--help"}, env), 0);
    EXPECT_EQ(out.str().rfind("Usage: lumivex-cli discover [LINK]", 0), 0u);
}

TEST(CliOptions, LinksUniversesAndUids) {
    const std::vector<std::string> args = {"report",     "--olad",     "10.0.0.5/3-4", "--olad",
                                           "node2:9100", "--universe", "1,7"};
    const CliOptions o = ParseCliOptions(args);
    ASSERT_EQ(o.error, "");
    std::vector<std::string> names;
    for (const LineAddress& l : o.lines)
        names.push_back(l.name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"universe 3 (olad 10.0.0.5:9010)", "universe 4 (olad 10.0.0.5:9010)",
                                        "universe 1 (olad node2:9100)", "universe 7 (olad node2:9100)"}));

    // --ftdi takes a serial, but not the UID of get.
    const CliOptions g =
        ParseCliOptions(std::vector<std::string>{"get", "--ftdi", "7FF0:10000001", "0x0082"});
    ASSERT_EQ(g.error, "");
    EXPECT_EQ(g.lines.front().serial, "");
    EXPECT_EQ(g.uid, kCliDimmers);
    const CliOptions r = ParseCliOptions(std::vector<std::string>{"report", "--ftdi", "A1B2C3"});
    EXPECT_EQ(r.lines.front().serial, "A1B2C3");

    EXPECT_EQ(ParseUidText("7ff1:30000003"), kCliSpot);
    EXPECT_EQ(ParseUidText("7FF130000003"), kCliSpot);
    EXPECT_EQ(ParseUidText("7FF1:3"), makeUid(0x7FF1, 3));
    EXPECT_EQ(ParseUidText("7FF1:300000030"), std::nullopt);
    EXPECT_EQ(ParseUidText(":30000003"), std::nullopt);
    EXPECT_EQ(UidColonText(makeUid(0x00A1, 0x0000BC)), "00A1:000000BC");
    EXPECT_EQ(ParseUniverseList("1,3-5,4"), (std::vector<std::uint32_t>{1, 3, 4, 5}));
    EXPECT_EQ(ParseUniverseList("4294967295"), (std::vector<std::uint32_t>{4294967295u}));
    EXPECT_EQ(ParseUniverseList(""), std::nullopt);
    EXPECT_EQ(ParseUniverseList("-3"), std::nullopt);
}

TEST(CliOptions, ManyOladNodesStopAtTheFirstOneTooMany) {
    // Each node makes at least one universe: the 257th stops the reading there, before the
    // unknown option at the end is even looked at.
    std::vector<std::string> args = {"report"};
    for (int i = 0; i < 50000; ++i) {
        args.push_back("--olad");
        args.push_back("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                       std::to_string(i % 256) + ":9010");
    }
    args.push_back("--bogus");
    CliOptions o = ParseCliOptions(args);
    EXPECT_NE(o.error.find("lumivex-cli: more than 256 universes\n"), std::string::npos) << o.error;
    EXPECT_TRUE(o.lines.empty());

    // The same node many times over with its own 256 universes is 256 lines, each once.
    args = {"discover"};
    for (int i = 0; i < 2000; ++i) {
        args.push_back("--olad");
        args.push_back("node7:9100/1-256");
    }
    o = ParseCliOptions(args);
    ASSERT_EQ(o.error, "");
    ASSERT_EQ(o.lines.size(), 256u);
    EXPECT_EQ(o.lines.back().name(), "universe 256 (olad node7:9100)");

    // Nodes without a list take --universe, however late it comes; the limit counts them all.
    for (const auto& [list, lines, error] :
         {std::tuple{"1-128", 256u, ""}, std::tuple{"1-129", 0u, "more than 256"}}) {
        o = ParseCliOptions(
            std::vector<std::string>{"report", "--olad", "a", "--olad", "b", "--universe", list});
        EXPECT_EQ(o.lines.size(), lines) << list;
        EXPECT_NE(o.error.find(error), std::string::npos) << list;
    }
}

TEST(CliLines, AnOladHostThatCannotBeFoundIsNamedAsSuch) {
    EXPECT_EQ(OladHostProblem("127.0.0.1"), "");
    EXPECT_EQ(OladHostProblem("localhost"), "");
    // Names under .invalid never resolve.
    EXPECT_EQ(OladHostProblem("no-such-host.invalid").rfind("cannot resolve host no-such-host.invalid (", 0),
              0u)
        << OladHostProblem("no-such-host.invalid");
}

TEST_F(CliRig, RespondersOfSeveralOladNodesNameTheirNode) {
    // Two nodes with universe 1 each, two rigs alike: every entry says which node it is on.
    universe(1);
    universe(9);
    nodeRigs["node2:9100"] = 9;
    const std::vector<std::string> nodes = {"--olad", "10.0.0.5", "--olad", "node2:9100"};
    auto args = [&nodes](std::vector<std::string> command) {
        command.insert(command.end(), nodes.begin(), nodes.end());
        return command;
    };
    ASSERT_EQ(run(args({"discover"})), 0) << err.str();
    EXPECT_NE(out.str().find("\n7FF1:30000003 10.0.0.5:9010 universe 1\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\n7FF1:30000003 node2:9100 universe 1\n"), std::string::npos) << out.str();

    ASSERT_EQ(run(args({"discover", "--format", "json"})), 0);
    EXPECT_NE(out.str().find("{\"uid\": \"7FF1:30000003\", \"universe\": 1, \"node\": \"10.0.0.5:9010\"}"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("{\"uid\": \"7FF1:30000003\", \"universe\": 1, \"node\": \"node2:9100\"}"),
              std::string::npos);
    EXPECT_NE(out.str().find("{\"universe\": 1, \"node\": \"node2:9100\", \"line\": \"universe 1 (olad "
                             "node2:9100)\""),
              std::string::npos);

    ASSERT_EQ(run(args({"report", "--format", "csv"})), 0);
    EXPECT_NE(out.str().find("\r\n7FF1:30000003,1,10.0.0.5:9010,0x7FF1,"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\r\n7FF1:30000003,1,node2:9100,0x7FF1,"), std::string::npos);
    ASSERT_EQ(run(args({"report"})), 0);
    EXPECT_NE(out.str().find("\"universe\": 1,\n      \"node\": \"node2:9100\",\n"), std::string::npos);

    // A responder's failure on standard error names its node too.
    fixture(9, kCliDimmers).addParameter(kPidDeviceLabel, [](sim::SimResponder&, const sim::Bytes&) {
        return sim::SimReply::nack(kNackHardwareFault);
    });
    EXPECT_EQ(run(args({"report"})), 1);
    EXPECT_NE(
        err.str().find("lumivex-cli: node2:9100 universe 1, 7FF0:10000001: DEVICE_LABEL: NACK: hardware "
                       "fault\n"),
        std::string::npos)
        << err.str();
}

// A stream that takes nothing: every write fails, as on a full disk.
class RefusingBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(CliRig, OutputThatCannotBeWrittenFailsTheRun) {
    universe(1);
    // Through a stream that refuses all: status 1, one line, for every command that writes.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"report", "--demo"}, {"discover", "--demo"}, {"--help"}, {"--version"}}) {
        RefusingBuffer refusing;
        std::ostream sink(&refusing);
        std::ostringstream errors;
        CliEnvironment env{sink, errors, false};
        env.opener = [this](const LineAddress&) -> std::unique_ptr<CliLine> {
            return std::make_unique<PortLine>(universe(1).rig.device, universe(1).clock);
        };
        EXPECT_EQ(RunCli(args, env), 1) << args[0];
        EXPECT_EQ(errors.str(), "lumivex-cli: the output could not be written\n") << args[0];
    }

    // Standard output as the program writes it: the reason of the failed write is named. A full
    // device, and a pipe whose reader has gone while SIGPIPE is ignored (as OLA's library does).
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    const int full = open("/dev/full", O_WRONLY);
    for (const auto& [fd, why] : {std::pair{full, std::string(std::strerror(ENOSPC))},
                                  std::pair{ends[1], std::string(std::strerror(EPIPE))}}) {
        if (fd < 0) continue;
        DescriptorBuffer buffer(fd);
        std::ostream stdOut(&buffer);
        std::ostringstream errors;
        CliEnvironment env{stdOut, errors, false};
        env.opener = [this](const LineAddress&) -> std::unique_ptr<CliLine> {
            return std::make_unique<PortLine>(universe(1).rig.device, universe(1).clock);
        };
        EXPECT_EQ(RunCli(std::vector<std::string>{"report", "--demo", "--format", "csv"}, env), 1) << why;
        EXPECT_EQ(errors.str(), "lumivex-cli: the output could not be written: " + why + "\n");
    }
    sigaction(SIGPIPE, &before, nullptr);
    if (full >= 0) close(full);
    close(ends[1]);

    // Written whole, the same stream is a success.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("lumivex-cli-out-" + std::to_string(::getpid()) + ".json"))
            .string();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    universe(2);
    universe(3);
    {
        DescriptorBuffer buffer(fd);
        std::ostream stdOut(&buffer);
        CliEnvironment env{stdOut, err, false};
        env.opener = [this](const LineAddress& where) -> std::unique_ptr<CliLine> {
            Universe& u = *universes_.at(where.universe);
            return std::make_unique<PortLine>(u.rig.device, u.clock);
        };
        EXPECT_EQ(
            RunCli(std::vector<std::string>{"report", "--demo", "--universe", "1-3", "--format", "html"},
                   env),
            0)
            << err.str();
    }
    close(fd);
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(written.substr(written.size() - 8), "</html>\n");
    EXPECT_GT(written.size(), 8192u);
    std::filesystem::remove(file);
}

TEST_F(CliRig, DiscoverListsEveryUniverseInTextAndJson) {
    universe(1);
    universe(2).rig.device.line.find(kCliSpot)->uid = makeUid(0x7FF1, 0x3000000A);
    EXPECT_EQ(run({"discover", "--demo", "--universe", "1,2"}), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("7FF1:30000003 universe 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("7FF1:3000000A universe 2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("7FF1:3000000A universe 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("7FF1:30000003 universe 2"), std::string::npos) << text;
    // A first line names when and by which version the listing was made; then one per responder.
    EXPECT_EQ(text.rfind("# generated " + kCliMadeText + " by lumivex-cli " + kCliVersion + "\n", 0), 0u)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(run({"discover", "--demo", "--universe", "2", "--format", "json"}), 0);
    EXPECT_NE(out.str().find("{\"uid\": \"7FF1:3000000A\", \"universe\": 2, \"node\": \"virtual rig\"}"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"errors\": [],\n  \"generated\": \"" + kCliMadeText +
                             "\",\n  \"program_version\": \"" + kCliVersion + "\"\n}\n"),
              std::string::npos)
        << out.str();

    // On a terminal a progress bar, cleared at the end; the listing stays on standard output.
    progress = true;
    EXPECT_EQ(run({"report", "--demo", "--universe", "1"}), 0);
    EXPECT_NE(err.str().find("] 7/7 responders, 1/1 universes"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().back(), '\r');
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

TEST_F(CliRig, ReportInThreeFormats) {
    universe(1);
    ASSERT_EQ(run({"report", "--demo"}), 0) << err.str();
    const std::string json = out.str();
    // The moving head's entry, field by field as the rig's fixture answers.
    const std::string spot = "      \"uid\": \"7FF1:30000003\",\n"
                             "      \"universe\": 1,\n"
                             "      \"node\": \"virtual rig\",\n"
                             "      \"manufacturer_id\": \"0x7FF1\",\n"
                             "      \"manufacturer\": \"LUMIVEX Prototypes\",\n"
                             "      \"model_id\": \"0x0301\",\n"
                             "      \"model\": \"MH-250 Spot\",\n"
                             "      \"label\": \"Truss 2 spot 3\",\n"
                             "      \"software_version\": \"1.2.3 build 17\",\n"
                             "      \"start_address\": 201,\n"
                             "      \"footprint\": 24,\n"
                             "      \"personality\": 2,\n"
                             "      \"personality_count\": 3,\n"
                             "      \"personality_description\": \"Extended 24 ch\",\n"
                             "      \"sub_device_count\": 0,\n"
                             "      \"sensor_count\": 2,\n"
                             "      \"status_messages\": [{\"sub_device\": 0, \"type\": \"warning\", \"id\": "
                             "\"0x0021\", \"data1\": 1, \"data2\": 92, \"text\": \"warning 0x0021: Hot, "
                             "92\xC2\xB0"
                             "C\"}],\n"
                             "      \"errors\": []\n";
    EXPECT_NE(json.find(spot), std::string::npos) << json;
    EXPECT_EQ(json.rfind("{\n  \"devices\": [\n", 0), 0u);
    EXPECT_NE(json.find("\"responders\": 7"), std::string::npos);
    EXPECT_NE(json.find("\n  \"generated\": \"" + kCliMadeText + "\",\n  \"program_version\": \"" +
                        kCliVersion + "\"\n}\n"),
              std::string::npos)
        << json;

    ASSERT_EQ(run({"report", "--demo", "--format", "csv"}), 0);
    const std::string csv = out.str();
    EXPECT_EQ(
        csv.substr(0, csv.find("\r\n")),
        "\xEF\xBB\xBFuid,universe,node,manufacturer_id,manufacturer,model_id,model,label,software_version,"
        "start_address,footprint,personality,personality_count,personality_description,sub_device_count,"
        "sensor_count,status_messages,errors,generated,program_version");
    EXPECT_NE(csv.find("\r\n7FF1:30000003,1,virtual rig,0x7FF1,LUMIVEX Prototypes,0x0301,MH-250 Spot,Truss 2 "
                       "spot 3,1.2.3 build 17,201,24,2,3,Extended 24 ch,0,2,\"warning 0x0021: Hot, 92\xC2\xB0"
                       "C\",," +
                       kCliMadeText + "," + kCliVersion + "\r\n"),
              std::string::npos)
        << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 8);

    ASSERT_EQ(run({"report", "--demo", "--format", "html"}), 0);
    const std::string page = out.str();
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<td>Truss 2 spot 3</td>"), std::string::npos);
    EXPECT_NE(page.find("<th data-numeric=\"1\">start_<wbr>address</th>"), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    // When and by which version, under the heading; the wide table scrolls in its own box.
    EXPECT_NE(page.find("<h1>Rig report</h1>\n<p class=\"made\">Made " + kCliMadeText + " by lumivex-cli " +
                        kCliVersion + ".</p>\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<div class=\"scroll\">\n<table id=\"devices\">"), std::string::npos);
    EXPECT_NE(page.find(".scroll { max-width: 100%; max-height: 85vh; overflow: auto; }"), std::string::npos);
    EXPECT_NE(page.find("addEventListener('click'"), std::string::npos);
    // Nothing is fetched from the network.
    for (const char* remote : {"http:", "https:", "//cdn", "src=", "href="})
        EXPECT_EQ(page.find(remote), std::string::npos) << remote;
}

TEST_F(CliRig, LabelWithCommaQuotesAndAccentsSurvivesCsvAndHtml) {
    // "Bühne "A", 5€ <left>" as the responder sends it: one byte per character.
    const std::string sent = "B\xFChne \"A\", 5\x80 <left>";
    const std::string utf8 = "B\xC3\xBChne \"A\", 5\xE2\x82\xAC <left>";
    ASSERT_EQ(Utf8FromCp1252(sent), utf8);
    universe(1);
    fixture(1, kCliSpot).label = sent;

    const auto dir =
        std::filesystem::temp_directory_path() / ("lumivex-cli-csv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "rig.csv";
    ASSERT_EQ(run({"report", "--demo", "--format", "csv", "-o", file.string()}), 0) << err.str();
    EXPECT_EQ(out.str(), "");

    if (std::system("command -v python3 >/dev/null 2>&1") != 0) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "python3 is missing";
    }
    const auto label = dir / "label.txt";
    const std::string script =
        "import csv,sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8-sig')))\n"
        "spot = [r for r in rows if r['uid'] == '7FF1:30000003']\n"
        "open(sys.argv[2], 'w', encoding='utf-8', newline='').write(str(len(rows)) + '|' + "
        "spot[0]['label'] + '|' + spot[0]['status_messages'])\n";
    std::ofstream(dir / "read.py") << script;
    ASSERT_EQ(std::system(("python3 '" + (dir / "read.py").string() + "' '" + file.string() + "' '" +
                           label.string() + "'")
                              .c_str()),
              0);
    std::ifstream in(label, std::ios::binary);
    const std::string read((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(read, "7|" + utf8 + "|warning 0x0021: Hot, 92\xC2\xB0" + "C");
    std::filesystem::remove_all(dir);

    ASSERT_EQ(run({"report", "--demo", "--format", "html"}), 0);
    EXPECT_NE(out.str().find("<td>B\xC3\xBChne &quot;A&quot;, 5\xE2\x82\xAC &lt;left&gt;</td>"),
              std::string::npos);
    ASSERT_EQ(run({"report", "--demo", "--format", "json"}), 0);
    EXPECT_NE(out.str().find("\"label\": \"B\xC3\xBChne \\\"A\\\", 5\xE2\x82\xAC <left>\""),
              std::string::npos);
}

// -o replaces nothing but a regular file: a pipe or a link in its place is refused with a line
// and exit 1 (the link's target untouched); a folder that is not there is named with the reason;
// a name as long as the system allows is written.
TEST_F(CliRig, OutputFileReplacesOnlyARegularFile) {
    universe(1);
    const auto dir =
        std::filesystem::temp_directory_path() / ("lumivex-cli-out-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "victim.txt") << "victim";
    std::ofstream(dir / "old.csv") << "old";
    std::filesystem::create_symlink(dir / "victim.txt", dir / "link.csv");
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    struct Case {
        std::string name;
        int status;
        const char* says; // after "lumivex-cli: <path>"
    };
    const Case cases[] = {
        {"new.csv", 0, ""},
        {"old.csv", 0, ""},
        {std::string(255, 'n'), 0, ""},
        {"pipe.csv", 1, " is not a regular file: it is not replaced\n"},
        {"link.csv", 1, " is not a regular file: it is not replaced\n"},
        {"absent/new.csv", 1, " could not be written: No such file or directory\n"},
    };
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const auto file = dir / c.name;
        EXPECT_EQ(run({"report", "--demo", "--format", "csv", "-o", file.string()}), c.status);
        if (c.status == 0) {
            EXPECT_EQ(err.str(), "");
            EXPECT_NE(read(file).find("7FF1:30000003"), std::string::npos);
        } else {
            EXPECT_EQ(err.str(), "lumivex-cli: " + file.string() + c.says);
        }
    }
    EXPECT_EQ(read(dir / "victim.txt"), "victim");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.csv"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 6u); // the three written, the victim, the link, the pipe: no temporary file
    std::filesystem::remove_all(dir);
}

TEST_F(CliRig, AFailingUniverseEndsInErrorsWhileTheOthersFinish) {
    universe(1);
    universe(3);
    fixture(3, kCliSpot).label = "Only 3";
    // Universe 2's interface is pulled out in the middle of its reads; on universe 1 the dimmer
    // pack's label fails.
    universe(2).rig.device.unplugAfterWrites = 100;
    fixture(1, kCliDimmers).addParameter(kPidDeviceLabel, [](sim::SimResponder&, const sim::Bytes&) {
        return sim::SimReply::nack(kNackHardwareFault);
    });
    EXPECT_EQ(run({"report", "--demo", "--universe", "1-3"}), 1);
    const std::string json = out.str();
    EXPECT_NE(json.find("\"errors\": [\"universe 2 (virtual rig): the line failed while"), std::string::npos)
        << json;
    EXPECT_NE(err.str().find("lumivex-cli: universe 2 (virtual rig): the line failed while"),
              std::string::npos)
        << err.str();
    // Universes 1 and 3 are whole, each with its own responders' values.
    const auto count = [&json](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = json.find(what); at != std::string::npos; at = json.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"universe\": 1,\n"), 7u);
    EXPECT_EQ(count("\"universe\": 3,\n"), 7u);
    EXPECT_EQ(count("\"label\": \"Only 3\""), 1u);
    EXPECT_EQ(count("\"label\": \"Truss 2 spot 3\""), 1u);
    const std::size_t only3 = json.find("\"label\": \"Only 3\"");
    EXPECT_EQ(json.rfind("\"universe\": ", only3), json.rfind("\"universe\": 3,", only3));
    EXPECT_NE(
        json.find("{\"universe\": 1, \"node\": \"virtual rig\", \"line\": \"universe 1 (virtual rig)\", "
                  "\"link\": \"Pro widget"),
        std::string::npos);
    EXPECT_NE(json.find("\"label\": \"\",\n      \"software_version\": \"2.4.0\""), std::string::npos);
    EXPECT_NE(json.find("\"errors\": [\"DEVICE_LABEL: NACK: hardware fault\"]"), std::string::npos);
    EXPECT_NE(err.str().find("lumivex-cli: universe 1, 7FF0:10000001: DEVICE_LABEL: NACK: hardware fault\n"),
              std::string::npos)
        << err.str();
}

TEST_F(CliRig, LinesSideBySideKeepTheirOwnModelledTime) {
    // A demo rig alone (universe 4), then the same rig (universe 1) beside a larger one: it takes
    // the same modelled time, and the larger line is the slowest.
    universe(1);
    universe(2);
    universe(4);
    const LineOpener opener = [this](const LineAddress& where) -> std::unique_ptr<CliLine> {
        Universe& u = *universes_.at(where.universe);
        return std::make_unique<PortLine>(u.rig.device, u.clock);
    };
    for (int i = 0; i < 6; ++i)
        universe(2).rig.device.line.add(makeUid(0x7FF5, 0x100 + std::uint32_t(i)));
    std::vector<LineAddress> lines(1);
    lines[0].kind = LineKind::Demo;
    lines[0].universe = 4; // a fresh rig like universe 1's
    const RigReport alone = RunLines(lines, true, opener, true);
    lines.resize(2);
    lines[1] = lines[0];
    lines[0].universe = 1;
    lines[1].universe = 2;
    const RigReport both = RunLines(lines, true, opener, true);
    ASSERT_EQ(both.universes.size(), 2u);
    EXPECT_EQ(both.universes[0].timeMs, alone.universes[0].timeMs);
    EXPECT_GT(both.universes[1].timeMs, both.universes[0].timeMs);
    EXPECT_EQ(both.universes[1].responders, 13u);
    EXPECT_GT(alone.universes[0].timeMs, 100.0);
}

} // namespace
} // namespace lumivex::cli

namespace lumivex::cli {
namespace {

// GET and SET by parameter name need the definitions OLA's library ships.
class CliRigParameters : public CliRig {
  protected:
    void SetUp() override {
        if (!PidDefinitions::Available()) GTEST_SKIP() << "no parameter definitions in this build (libola)";
        universe(1);
    }
};

TEST_F(CliRigParameters, SetReadsBackThroughGet) {
    struct Case {
        std::vector<std::string> set;
        std::vector<std::string> get;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {{"DMX_START_ADDRESS", "17"}, {"dmx_start_address"}, "dmx_address: 201\n", "dmx_address: 17\n"},
        {{"0x0082", "B\xC3\xBChne, \"2\""},
         {"DEVICE_LABEL"},
         "label: Truss 2 spot 3\n",
         "label: B\xC3\xBChne, \"2\"\n"},
        {{"DMX_PERSONALITY", "3"},
         {"DMX_PERSONALITY"},
         "current_personality: 2\npersonality_count: 3\n",
         "current_personality: 3\npersonality_count: 3\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> get = {"get", "--demo", "7FF1:30000003"},
                                 set = {"set", "--demo", "7FF130000003"};
        get.insert(get.end(), c.get.begin(), c.get.end());
        set.insert(set.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(run(get), 0) << err.str();
        EXPECT_EQ(out.str(), c.before);
        ASSERT_EQ(run(set), 0) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
        ASSERT_EQ(run(get), 0) << err.str();
        EXPECT_EQ(out.str(), c.after);
    }
    EXPECT_EQ(fixture(1, kCliSpot).label, "B\xFChne, \"2\"");
    // The report reads the new values too.
    ASSERT_EQ(run({"report", "--demo", "--format", "csv"}), 0);
    EXPECT_NE(out.str().find("MH-250 Spot,\"B\xC3\xBChne, \"\"2\"\"\",1.2.3 build 17,17,"), std::string::npos)
        << out.str();
}

TEST_F(CliRigParameters, NackSilenceAndValuesOutOfRange) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"get", "--demo", "7FF0:10000001", "0x7FE0"},
         1,
         "lumivex-cli: 7FF0:10000001 0x7FE0: NACK: unknown PID\n"},
        {{"get", "--demo", "7FF0:0000BEEF", "DEVICE_LABEL"},
         1,
         "lumivex-cli: 7FF0:0000BEEF DEVICE_LABEL: no answer\n"},
        {{"set", "--demo", "7FF1:30000003", "DMX_START_ADDRESS", "600"},
         2,
         "lumivex-cli: DMX_START_ADDRESS SET: dmx_address: 600 is not in 1..512\nDMX_START_ADDRESS SET "
         "takes:\ndmx_address: uint16 "
         "1..512\nTry 'lumivex-cli --help'.\n"},
        {{"set", "--demo", "7FF1:30000003", "DEVICE_LABEL", "\xE6\x97\xA5"}, 2, "cannot carry"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args[3];
        if (c.status == 1)
            EXPECT_EQ(err.str(), c.says);
        else
            EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // Nothing was set by the refused values.
    EXPECT_EQ(fixture(1, kCliSpot).label, "Truss 2 spot 3");
}

TEST_F(CliRigParameters, BroadcastSetOnlyWhenAskedForAndUnanswered) {
    const auto addresses = [this] {
        std::map<Uid, std::uint16_t> out;
        for (const auto& r : universe(1).rig.device.line.responders())
            if (auto* f = dynamic_cast<sim::Fixture*>(r.get())) out[f->uid] = f->startAddress;
        return out;
    };
    const auto before = addresses();
    ASSERT_GT(before.size(), 3u);
    EXPECT_EQ(run({"set", "--demo", "7FF0:FFFFFFFF", "DMX_START_ADDRESS", "300"}), 2);
    EXPECT_EQ(addresses(), before);

    // Asked for: every fixture of maker 7FF0 takes it, the others keep theirs; no answer is awaited.
    ASSERT_EQ(run({"set", "--demo", "--broadcast", "7FF0:FFFFFFFF", "DMX_START_ADDRESS", "300"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), "DMX_START_ADDRESS sent to 7FF0:FFFFFFFF (every responder of manufacturer 7FF0 on "
                         "universe 1 (virtual rig)): a broadcast is not answered\n");
    EXPECT_EQ(err.str(), "");
    for (const auto& [uid, address] : addresses())
        EXPECT_EQ(address, uidManufacturer(uid) == 0x7FF0 ? 300 : before.at(uid)) << uidText(uid);

    ASSERT_EQ(run({"set", "--demo", "FFFF:FFFFFFFF", "--broadcast", "DEVICE_LABEL", "All"}), 0) << err.str();
    EXPECT_NE(out.str().find("(every responder on universe 1 (virtual rig))"), std::string::npos)
        << out.str();
    EXPECT_EQ(fixture(1, kCliSpot).label, "All");
    EXPECT_EQ(fixture(1, kCliDimmers).label, "All");
}

// --demo as the program runs it: a rig built anew for every run, its settings kept in a folder.
class CliKeptDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PidDefinitions::Available()) GTEST_SKIP() << "no parameter definitions in this build (libola)";
        folder = std::filesystem::temp_directory_path() / ("lumivex-cli-demo-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    int run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        CliEnvironment env{out, err, false};
        env.demoDir = folder;
        return RunCli(args, env);
    }
    std::filesystem::path folder;
    std::ostringstream out, err;
};

TEST_F(CliKeptDemo, ASetIsThereForTheNextRun) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"DMX_START_ADDRESS", "17"}, "dmx_address: 17\n"},
        {{"DEVICE_LABEL", "B\xC3\xBChne=1\nx"}, "label: B\xC3\xBChne=1\nx\n"},
        {{"DMX_PERSONALITY", "3"}, "current_personality: 3\npersonality_count: 3\n"},
    };
    for (const auto& [set, got] : cases) {
        std::vector<std::string> args = {"set", "--demo", "7FF1:30000003"};
        args.insert(args.end(), set.begin(), set.end());
        ASSERT_EQ(run(args), 0) << err.str();
        ASSERT_EQ(run({"get", "--demo", "7FF1:30000003", set.front()}), 0) << err.str();
        EXPECT_EQ(out.str(), got);
    }
    // The report of a later run reads them too; another universe is a rig of its own.
    ASSERT_EQ(run({"report", "--demo", "--universe", "1,2", "--format", "csv"}), 0) << err.str();
    EXPECT_NE(out.str().find("7FF1:30000003,1,virtual rig,0x7FF1,LUMIVEX Prototypes,0x0301,MH-250 "
                             "Spot,\"B\xC3\xBChne=1\nx\","),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(
                  "7FF1:30000003,2,virtual rig,0x7FF1,LUMIVEX Prototypes,0x0301,MH-250 Spot,Truss 2 spot 3,"),
              std::string::npos);
    const auto file = DemoStateFile(folder, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);

    // A damaged file: each line it cannot use is named once and left out, the rest is taken.
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The rig's lock PIN is not among what is kept: no file holds a PIN.
    EXPECT_EQ(text.find("pin"), std::string::npos);
    text = "7FF1:30000003.start_address=99999\r\n7FF1:30000003.colour=red\r\nrubbish\r\n"
           "7FF1:0000BEEF.label=41\r\n" +
           text;
    ASSERT_TRUE(writeFileAtomically(file, text));
    ASSERT_EQ(run({"get", "--demo", "7FF1:30000003", "DMX_START_ADDRESS"}), 0);
    EXPECT_EQ(out.str(), "dmx_address: 17\n");
    const std::string f = file.string();
    EXPECT_EQ(err.str(),
              "lumivex-cli: " + f +
                  ": line 1 '7FF1:30000003.start_address=99999': not a value of start_address (left out)\n"
                  "lumivex-cli: " +
                  f +
                  ": line 2 '7FF1:30000003.colour=red': no field 'colour' (left out)\n"
                  "lumivex-cli: " +
                  f +
                  ": line 3 'rubbish' is no UID.field=value (left out)\n"
                  "lumivex-cli: " +
                  f + ": line 4 '7FF1:0000BEEF.label=41': the rig has no fixture 7FF1:0000BEEF (left out)\n");

    // Without a folder, every run is a fresh rig.
    out.str({});
    err.str({});
    CliEnvironment fresh{out, err, false};
    ASSERT_EQ(RunCli(std::vector<std::string>{"get", "--demo", "7FF1:30000003", "DMX_START_ADDRESS"}, fresh),
              0);
    EXPECT_EQ(out.str(), "dmx_address: 201\n");
}

// The lock PIN on standard output and standard error: a GET of LOCK_PIN from a responder that
// gives it back, SETs with the PIN right and mistyped. No line carries the PIN.
TEST_F(CliRigParameters, NoOutputLineCarriesTheLockPin) {
    constexpr Uid kLocked = makeUid(0x7FF2, 0x40000004);
    sim::Fixture& locked = fixture(1, kLocked);
    locked.lockPin = 7319;
    locked.lockPinReadable = true;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says; // on standard output (status 0) or standard error
    };
    const Case cases[] = {
        {{"get", "--demo", "7FF2:40000004", "LOCK_PIN"}, 0, "pin_code: ****\n"},
        {{"set", "--demo", "7FF2:40000004", "LOCK_STATE", "73190", "0"},
         2,
         "pin_code: **** is not in 0..9999"},
        {{"set", "--demo", "7FF2:40000004", "LOCK_PIN", "7319x", "7319"}, 2, "new_pin_code: \"****\""},
        {{"set", "--demo", "7FF2:40000004", "LOCK_PIN", "7319", "7319"}, 0, ""},
        {{"set", "--demo", "7FF2:40000004", "LOCK_STATE", "7319", "0"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[3]);
        EXPECT_EQ(run(c.args), c.status) << err.str();
        EXPECT_NE((c.status == 0 ? out : err).str().find(c.says), std::string::npos)
            << out.str() << err.str();
        EXPECT_EQ(out.str().find("7319"), std::string::npos) << out.str();
        EXPECT_EQ(err.str().find("7319"), std::string::npos) << err.str();
    }
    EXPECT_EQ(locked.lockState, 0); // the right PIN opened the lock
}

// Without definitions a parameter travels as raw bytes: a lock PIN's bytes are not shown either.
TEST(CliRawBytes, LockPinBytesAreNotShown) {
    std::vector<std::uint8_t> data;
    std::string error;
    EXPECT_FALSE(RawBytesFromValues({"1C9"}, data, error, true));
    EXPECT_EQ(error, "'****' is no data: write bytes in hexadecimal, two digits each (0x12 or 120A)");
    EXPECT_EQ(RawBytesText({0x1C, 0x97}, true), "data: ****\n");
    EXPECT_EQ(RawBytesText({0x1C, 0x97}), "data: 1C 97\n");
    EXPECT_EQ(RawBytesText({}, true), "data: none\n");
}

} // namespace
} // namespace lumivex::cli
