// The window on an engine link, with a scripted client in olad's place: start-up, Discover and
// Disc+ through the engine's own discovery, the list limit, failures, and the choice of olad from
// the command line and the settings file.
#include <QPushButton>
#include <string>
#include <vector>

#include "app/EngineChoice.h"
#include "support/FormFixture.h"
#include "support/ScriptedEngine.h"

namespace lumivex::test {
namespace {

constexpr Uid kA = makeUid(0x7A70, 0xFFFFFF00);
constexpr Uid kB = makeUid(0x7A70, 0xFFFFFF01);
constexpr Uid kC = makeUid(0x0102, 0x00000005);

class EngineWindow : public FormFixture {
  protected:
    ~EngineWindow() override { window.reset(); }
    // The window with olad as its interface; the first start-up tick connects.
    void startOnEngine() {
        makeDevice(sim::DeviceKind::None);
        create();
        f().rdm.UseEngine(&engine, 1);
        clock.advance(300);
    }
    ScriptedEngine engine;
};

TEST_F(EngineWindow, StartUpNamesTheEngineOrSaysNoInterfaceFiveTimes) {
    startOnEngine();
    EXPECT_EQ(f().rdm.LinkKind(), LinkProWidget);
    EXPECT_TRUE(log().contains("OLA engine: olad 127.0.0.1:9010 universe 1"));

    window.reset();
    engine = ScriptedEngine{};
    engine.reachable = false;
    startOnEngine();
    const qsizetype before = log().indexOf("no Tapline interface found");
    ASSERT_GE(before, 0);
    clock.advance(8000);
    const QStringList lines = logSince(before);
    // The first attempt names the daemon that did not answer; the others say only the usual line.
    QStringList expected(5, "no Tapline interface found");
    expected.insert(1, "   olad 127.0.0.1:9010 universe 1 does not answer: is olad running there?");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(f().rdm.LinkKind(), LinkNone);

    // Discover while olad is still away: the attempt's line, then one line instead of a search.
    qsizetype mark = log().size();
    click("Button1");
    EXPECT_EQ(
        logSince(mark),
        (QStringList{"no Tapline interface found",
                     "No interface: olad 127.0.0.1:9010 universe 1 does not answer: is olad running there?",
                     "-------------------"}));
    EXPECT_TRUE(engine.asked.empty());

    // olad came up later: Discover connects to it first.
    engine.reachable = true;
    engine.discovery.uids = {kA};
    click("Button1");
    EXPECT_EQ(f().rdm.LinkKind(), LinkProWidget);
    EXPECT_EQ(listed(), QStringList{"7A70FFFFFF00"});
}

TEST_F(EngineWindow, DiscoverAndDiscPlusAskTheEngineAndListNewUids) {
    startOnEngine();
    engine.discovery.uids = {kB, kC, kA};
    qsizetype mark = log().size();
    click("Button1");
    EXPECT_EQ(listed(), (QStringList{"010200000005", "7A70FFFFFF00", "7A70FFFFFF01"}));
    EXPECT_EQ(logSince(mark),
              (QStringList{"Discovery started.", "Device found: 010200000005", "Device found: 7A70FFFFFF00",
                           "Device found: 7A70FFFFFF01", "Discovery finished.", "-------------------"}));
    EXPECT_TRUE(w<QPushButton>("Button2")->isEnabled());
    EXPECT_TRUE(w<QPushButton>("Button37")->isVisibleTo(window.get()));

    const Uid kD = makeUid(0x7A70, 0xFFFFFF02);
    engine.discovery.uids = {kA, kB, kC, kD};
    mark = log().size();
    click("Button37");
    EXPECT_EQ(listed(), (QStringList{"010200000005", "7A70FFFFFF00", "7A70FFFFFF01", "7A70FFFFFF02"}));
    EXPECT_EQ(logSince(mark), (QStringList{"Additional Discovery started.", "Device found: 7A70FFFFFF02",
                                           "Additional Discovery finished.", "-------------------"}));
    EXPECT_EQ(engine.discoveries, (std::vector<std::pair<std::uint32_t, bool>>{{1, true}, {1, false}}));
    EXPECT_TRUE(engine.asked.empty()); // no un-mute broadcasts: olad's full discovery does that
}

// olad passes on whatever its responders report: a broadcast UID (all devices, or all of one
// manufacturer) would make a later SET to that line reach many fixtures. Each is named once per
// discovery and never listed.
TEST_F(EngineWindow, BroadcastUidsFromTheEngineAreNamedAndNeverListed) {
    startOnEngine();
    const Uid maker = manufacturerBroadcast(0x7A70);
    engine.discovery.uids = {kBroadcastUid, kA, maker, maker, kC};
    const QStringList expected = {"Device found: 010200000005", "Device found: 7A70FFFFFF00",
                                  "   7A70FFFFFFFF is a broadcast UID: left out of the list.",
                                  "   FFFFFFFFFFFF is a broadcast UID: left out of the list."};
    qsizetype mark = log().size();
    click("Button1");
    EXPECT_EQ(listed(), (QStringList{"010200000005", "7A70FFFFFF00"}));
    EXPECT_EQ(logSince(mark).mid(1, 4), expected);
    EXPECT_EQ(log().at(log().size() - 2), "Discovery finished.");

    mark = log().size();
    click("Button37");
    EXPECT_EQ(listed(), (QStringList{"010200000005", "7A70FFFFFF00"}));
    EXPECT_EQ(logSince(mark).mid(1, 2), expected.mid(2));
}

TEST_F(EngineWindow, TheListLimitAndAFailedDiscoveryEndAsTheSearchWould) {
    startOnEngine();
    for (std::uint32_t i = 0; i <= kDeviceListSize; ++i)
        engine.discovery.uids.push_back(makeUid(0x7A70, i));
    click("Button1");
    EXPECT_EQ(f().devices.DeviceCount, int(kDeviceListSize));
    EXPECT_EQ(log().last(), "Device list is full. Abort discovery...");

    engine.discovery = {EngineFault::UnknownUniverse, {}, "Universe doesn't exist"};
    const qsizetype mark = log().size();
    click("Button1");
    EXPECT_EQ(logSince(mark),
              (QStringList{"Discovery started.",
                           "Discovery stopped: olad 127.0.0.1:9010 universe 1: olad has no such "
                           "universe (Universe doesn't exist)",
                           "-------------------"}));
    EXPECT_TRUE(listed().isEmpty());
}

TEST(EngineChoiceTest, CommandLineWinsOverTheSettings) {
    struct Case {
        std::vector<std::string> args;
        const char* settings;
        bool use;
        const char* host;
        std::uint16_t port;
        std::uint32_t universe;
        std::size_t problems;
    };
    const Case kCases[] = {
        {{}, "", false, "127.0.0.1", 9010, 1, 0},
        {{}, "OLAD=lights.local:9011\r\nOLAUNIVERSE=4\r\n", true, "lights.local", 9011, 4, 0},
        {{}, "OLAUNIVERSE=4\r\n", false, "127.0.0.1", 9010, 4, 0},
        {{}, "OLAD=bad:port\r\nOLAUNIVERSE=x\r\n", true, "127.0.0.1", 9010, 1, 2},
        {{"--olad", "10.0.0.2"}, "OLAD=lights.local:9011\r\nOLAUNIVERSE=4\r\n", true, "10.0.0.2", 9010, 4, 0},
        {{"--universe=7"}, "", true, "127.0.0.1", 9010, 7, 0},
        {{"--olad=h:1", "--universe", "0"}, "", true, "h", 1, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.settings);
        const CommandLine line = ParseCommandLine(c.args, ProgramKind::Hardware);
        ASSERT_EQ(line.action, CommandLine::Action::Run);
        KeyValueList settings;
        settings.parse(c.settings);
        const EngineChoice choice = ChooseEngine(line, settings);
        EXPECT_EQ(choice.use, c.use);
        EXPECT_EQ(choice.target.host, c.host);
        EXPECT_EQ(choice.target.port, c.port);
        EXPECT_EQ(choice.target.universe, c.universe);
        EXPECT_EQ(choice.problems.size(), c.problems);
    }
}

TEST(EngineChoiceTest, BadEngineOptionsAreRefused) {
    const std::vector<std::vector<std::string>> kBad = {
        {"--olad"},
        {"--olad", "h:0"},
        {"--olad=:9010"},
        {"--universe"},
        {"--universe", "-1"},
        {"--universe=4294967296"},
        {"--demo", "--olad", "h"},
        // Hosts the engine choice could not take (it would fall back to the local olad unasked).
        {"--olad", "my host"},
        {"--olad=[::1]:9010"},
        {"--olad", "h\t:9010"},
    };
    for (const auto& args : kBad) {
        const CommandLine line = ParseCommandLine(args, ProgramKind::Hardware);
        EXPECT_EQ(line.action, CommandLine::Action::Fail) << args[0];
        EXPECT_NE(line.error.find("lumivex: "), std::string::npos);
    }
    EXPECT_NE(UsageText(ProgramKind::Hardware).find("--olad HOST[:PORT]"), std::string::npos);
    EXPECT_NE(UsageText(ProgramKind::Hardware).find("--universe N"), std::string::npos);
}

} // namespace
} // namespace lumivex::test
