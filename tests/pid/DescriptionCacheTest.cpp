// The description cache on a window and the rig: which PIDs are described, the files written and
// read, "re-read adv functions" with none.pid, the bounded list, faulty answers, and two makers
// that use one manufacturer PID for different things.
#include <QCheckBox>
#include <QDir>

#include "pid/PidTestFixture.h"

namespace lumivex::test {
namespace {

using DescriptionCache = PidFixture;

const std::vector<sim::DescribedPid> kFanSpeed = {
    {described(0x8123, 1, codec::kDataUnsignedByte, codec::kCcGetSet, 0, 0, 100, 50, "Fan Speed"), {40}}};

TEST_F(DescriptionCache, StandardPidsOnlyWithAFileFilteredOnesNever) {
    addDescribed(kMakerA, {});
    startAndSelect(kMakerA);
    // A file for DMX_START_ADDRESS is never looked at.
    writeWorkFile("00F0.pid", "PID=00F0\r\nNAME=00F0: Address\r\n");
    std::size_t mark = packetMark();
    describe(kMakerA);
    EXPECT_EQ(items(), QStringList{});
    EXPECT_EQ(descriptionRequests(mark), 0u) << "a standard PID without a file is not asked about";

    // A hand-made file for DEVICE_HOURS; its NAME ends at the NUL.
    writeWorkFile("0400.pid", withNul("name=0400: Hours\0junk\r\nNAME=second\r\n"));
    const qsizetype logMark = log().size();
    mark = packetMark();
    describe(kMakerA);
    EXPECT_EQ(items(), QStringList{"0400: Hours"});
    EXPECT_EQ(advanced().AdvancedPidList, std::vector<std::uint16_t>{0x0400});
    EXPECT_EQ(descriptionRequests(mark), 0u);
    EXPECT_TRUE(logSince(logMark).contains("Loading existing description for parameter 0400"));
}

TEST_F(DescriptionCache, NewDescriptionIsListedAndWrittenOnce) {
    addDescribed(
        kMakerA,
        {{described(0x80AB, 1, codec::kDataUnsignedByte, codec::kCcGetSet, 0, 0, 100, 50, "Zoom"), {40}},
         kFanSpeed[0]});
    startAndSelect(kMakerA);
    const qsizetype logMark = log().size();
    std::size_t mark = packetMark();
    describe(kMakerA);
    EXPECT_EQ(items(), (QStringList{"80AB: Zoom", "8123: Fan Speed"}));
    const auto asked = requests(kPidParameterDescription, kGetCommand, mark);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(dataOf(asked[0]), (sim::Bytes{0x80, 0xAB}));
    EXPECT_EQ(dataOf(asked[1]), (sim::Bytes{0x81, 0x23}));
    const QStringList lines = operationLines(logMark);
    EXPECT_TRUE(lines.contains("Getting new description for parameter 80AB"));
    EXPECT_TRUE(lines.contains("Getting new description for parameter 8123"));
    // The file names use upper-case digits.
    QStringList files = QDir(dir.path()).entryList({"*.pid"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"80AB.pid", "8123.pid"}));
    EXPECT_EQ(readWorkFile("80AB.pid"), withNul("PID=80AB\r\n"
                                                "SIZE=1\r\n"
                                                "DATA_TYPE=3\r\n"
                                                "CMD_CLASS=3\r\n"
                                                "TYPE=00\r\n"
                                                "UNIT=0\r\n"
                                                "PREFIX=0\r\n"
                                                "MIN=0\r\n"
                                                "MAX=100\r\n"
                                                "DEFAULT=50\r\n"
                                                "MANUFACTURER=7FFE\r\n"
                                                "NAME=80AB: Zoom\0\r\n"));

    // The next read takes the files and asks nothing.
    mark = packetMark();
    const qsizetype again = log().size();
    describe(kMakerA);
    EXPECT_EQ(items(), (QStringList{"80AB: Zoom", "8123: Fan Speed"}));
    EXPECT_EQ(descriptionRequests(mark), 0u);
    EXPECT_TRUE(operationLines(again).contains("Loading existing description for parameter 8123"));
}

TEST_F(DescriptionCache, FanSpeedFileByteForByte) {
    addDescribed(kMakerA, {{described(0x8123, 4, codec::kDataSignedDword, codec::kCcGetSet, 8, -5, 1000, 100,
                                      "Fan Speed"),
                            {0, 0, 0, 1}}});
    startAndSelect(kMakerA);
    click("Button2");
    EXPECT_EQ(items(), QStringList{"8123: Fan Speed"});
    EXPECT_EQ(readWorkFile("8123.pid"), withNul("PID=8123\r\n"
                                                "SIZE=4\r\n"
                                                "DATA_TYPE=8\r\n"
                                                "CMD_CLASS=3\r\n"
                                                "TYPE=00\r\n"
                                                "UNIT=8\r\n"
                                                "PREFIX=0\r\n"
                                                "MIN=-5\r\n"
                                                "MAX=1000\r\n"
                                                "DEFAULT=100\r\n"
                                                "MANUFACTURER=7FFE\r\n"
                                                "NAME=8123: Fan Speed\0\r\n"));
}

TEST_F(DescriptionCache, RereadOptionUsesNonePidAndWritesNothing) {
    addDescribed(kMakerA, kFanSpeed);
    startAndSelect(kMakerA);
    w<QCheckBox>("CheckBox22")->setChecked(true);
    for (int read = 0; read < 2; ++read) {
        const std::size_t mark = packetMark();
        describe(kMakerA);
        EXPECT_EQ(items(), QStringList{"8123: Fan Speed"}) << read;
        EXPECT_EQ(descriptionRequests(mark), 1u) << "asked again on every read";
    }
    EXPECT_FALSE(std::filesystem::exists(workFile("8123.pid")));
    EXPECT_FALSE(std::filesystem::exists(workFile("none.pid")));
    // Listed, but reading it needs a file of its own.
    const qsizetype logMark = log().size();
    choose(0);
    EXPECT_EQ(logSince(logMark), QStringList{"ERROR: No pid description file found..."});

    // With none.pid every lookup finds it: each standard PID that is not filtered (COMMS_STATUS,
    // FACTORY_DEFAULTS, DMX_PERSONALITY_DESCRIPTION, DEVICE_HOURS, RESET_DEVICE) is listed under its
    // NAME; the responder's own description of its manufacturer PID wins over it.
    const std::string none = withNul("PID=0000\r\nNAME=any\0\r\n");
    writeWorkFile("none.pid", none);
    describe(kMakerA);
    EXPECT_EQ(items(), (QStringList{"any", "any", "any", "any", "any", "8123: Fan Speed"}));
    EXPECT_EQ(readWorkFile("none.pid"), none);
    EXPECT_FALSE(std::filesystem::exists(workFile("8123.pid")));
}

TEST_F(DescriptionCache, ListHoldsFiftyAndLogsTheRest) {
    addDescribed(kMakerA, sim::manyPids(60));
    startAndSelect(kMakerA);
    const qsizetype logMark = log().size();
    const std::size_t mark = packetMark();
    describe(kMakerA);
    EXPECT_EQ(items().size(), 50);
    EXPECT_EQ(advanced().AdvancedPidList.size(), 50u);
    EXPECT_EQ(advanced().AdvancedPidList.back(), 0x8431);
    EXPECT_EQ(descriptionRequests(mark), 50u) << "nothing asked for what cannot be listed";
    const QStringList lines = logSince(logMark);
    EXPECT_EQ(lines.filter("left out").size(), 10);
    EXPECT_TRUE(lines.contains("   adv. function list full (50 parameters): parameter 8432 left out"));
}

// Answers that must neither be listed nor written.
TEST_F(DescriptionCache, FaultyAnswersAreNeitherListedNorCached) {
    const sim::Bytes good = {
        0x81, 0x23,             // PID 0x8123
        0x01,                   // PDL size 1
        0x03,                   // unsigned byte
        0x03,                   // GET and SET
        0x00,                   // type
        0x00,                   // no unit
        0x00,                   // no prefix
        0x00, 0x00, 0x00, 0x00, // min 0
        0x00, 0x00, 0x00, 0x64, // max 100
        0x00, 0x00, 0x00, 0x32, // default 50
        'F',  'a',  'n',        // description
    };
    auto replace = [&](std::size_t at, std::uint8_t b) {
        sim::Bytes out = good;
        out[at] = b;
        return out;
    };
    struct Case {
        const char* name;
        std::optional<sim::Bytes> reply; // nullopt: NACK
        const char* logLine;
    };
    const Case cases[] = {
        {"19 bytes", sim::Bytes(good.begin(), good.begin() + 19), "   response too short: 19 of 20 bytes"},
        {"empty", sim::Bytes{}, "   response too short: 0 of 20 bytes"},
        {"NACK", std::nullopt, nullptr},
        {"another PID", replace(1, 0x24), "   the description answered is of parameter 8124, not 8123"},
        {"data type 9", replace(3, 0x09),
         "   description of 8123 not used: data type 9, command class 3, PDL size 1 are not all E1.20 "
         "values"},
        {"command class 0", replace(4, 0x00),
         "   description of 8123 not used: data type 3, command class 0, PDL size 1 are not all E1.20 "
         "values"},
        {"PDL size 232", replace(2, 232),
         "   description of 8123 not used: data type 3, command class 3, PDL size 232 are not all E1.20 "
         "values"},
    };
    for (const Case& c : cases) {
        window.reset();
        makeDevice();
        auto& fixture = addDescribed(kMakerA, {});
        fixture.addValue(0x8123, {40});
        const auto reply = c.reply;
        fixture.addParameter(
            kPidParameterDescription,
            [reply](sim::SimResponder&, const sim::Bytes&) {
                return reply ? sim::SimReply::ack(*reply) : sim::SimReply::nack(kNackUnknownPid);
            },
            {}, false);
        startAndSelect(kMakerA);
        for (int read = 0; read < 2; ++read) {
            const qsizetype logMark = log().size();
            const std::size_t mark = packetMark();
            describe(kMakerA);
            EXPECT_EQ(items(), QStringList{}) << c.name;
            EXPECT_TRUE(advanced().AdvancedPidList.empty()) << c.name;
            EXPECT_EQ(descriptionRequests(mark), 1u) << c.name << ": asked again, nothing kept";
            if (c.logLine) {
                EXPECT_TRUE(logSince(logMark).contains(c.logLine)) << c.name;
            }
        }
        EXPECT_FALSE(std::filesystem::exists(workFile("8123.pid"))) << c.name;
    }
}

// Two makers use 0x8123 for different things: the file written for the first never gives its size
// and range to the second maker's responder.
TEST_F(DescriptionCache, TwoMakersOnePid) {
    addDescribed(kMakerA, kFanSpeed);
    addDescribed(kMakerB, {{described(0x8123, 2, codec::kDataUnsignedWord, codec::kCcGetSet, 0, 0, 1000, 500,
                                      "Fog Output"),
                            {0x02, 0xEE}}}); // 750
    startAndSelect(kMakerA);
    describe(kMakerA);
    const std::string fanFile = readWorkFile("8123.pid");
    ASSERT_NE(fanFile.find("Fan Speed"), std::string::npos);

    std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    describe(kMakerB);
    EXPECT_EQ(items(), QStringList{"8123: Fog Output"});
    EXPECT_EQ(descriptionRequests(mark), 1u) << "the file is checked with the responder";
    EXPECT_TRUE(logSince(logMark).contains(
        "   8123.pid describes another parameter: the responder's own description of 8123 is used"));
    EXPECT_EQ(readWorkFile("8123.pid"), fanFile) << "the first maker's file stays";

    choose(0);
    EXPECT_EQ(textOf(w("Label32")), "[0..1000]");
    EXPECT_EQ(text("Edit2"), "750");
    EXPECT_TRUE(w("Edit5")->isHidden());
    w<QLineEdit>("Edit2")->setText("900");
    mark = packetMark();
    click("Button11");
    auto sets = requests(0x8123, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x03, 0x84})) << "900 as a 16-bit word, not cut to 100";

    // Back to the first maker: its file, checked once in this run, is its description again.
    mark = packetMark();
    describe(kMakerA);
    EXPECT_EQ(items(), QStringList{"8123: Fan Speed"});
    EXPECT_EQ(descriptionRequests(mark), 0u);
    choose(0);
    EXPECT_EQ(textOf(w("Label32")), "[0..100]");
    EXPECT_EQ(text("Edit2"), "40");
}

// A file made by hand (no maker) is used as it is, without asking; a file written for another
// maker's responder is checked with this one, which gives no description of its own: the file is
// used as it is.
TEST_F(DescriptionCache, FileServesAResponderWithoutDescriptions) {
    auto& fixture = addDescribed(kMakerB, {});
    fixture.addValue(0x8123, {0x00, 0x07});
    const std::string handMade =
        "PID=8123\r\nSIZE=2\r\nDATA_TYPE=5\r\nCMD_CLASS=3\r\nMIN=0\r\nMAX=9\r\nUNIT=0\r\n"
        "NAME=8123: Hand made\r\n";
    writeWorkFile("8123.pid", handMade);
    startAndSelect(kMakerB);
    std::size_t mark = packetMark();
    describe(kMakerB);
    EXPECT_EQ(items(), QStringList{"8123: Hand made"});
    EXPECT_EQ(descriptionRequests(mark), 0u) << "a file made by hand is not checked";
    choose(0);
    EXPECT_EQ(text("Edit2"), "7");

    writeWorkFile("8123.pid", "MANUFACTURER=7FFE\r\n" + handMade);
    mark = packetMark();
    describe(kMakerB);
    EXPECT_EQ(items(), QStringList{"8123: Hand made"});
    EXPECT_EQ(descriptionRequests(mark), 1u) << "another maker's file is checked";
    choose(0);
    EXPECT_EQ(textOf(w("Label32")), "[0..9]");
}

// A file the program wrote for this maker and the user then edited by hand is used as edited:
// the responder is not asked, and its own description does not override the edit. A file made by
// hand from nothing is used the same way.
TEST_F(DescriptionCache, HandEditedFileOfTheSameMakerIsUsed) {
    addDescribed(kMakerA,
                 {{described(0x8103, 1, codec::kDataSignedByte, codec::kCcGetSet, 0, -10, 10, 0, "Tilt"),
                   {0xFE}}}); // -2
    startAndSelect(kMakerA);
    describe(kMakerA);
    std::string file = readWorkFile("8103.pid");
    const auto at = file.find("MAX=10\r\n");
    ASSERT_NE(at, std::string::npos) << file;
    file.replace(at, 8, "MAX=5\r\n");
    writeWorkFile("8103.pid", file);

    std::size_t mark = packetMark();
    qsizetype logMark = log().size();
    describe(kMakerA);
    EXPECT_EQ(items(), QStringList{"8103: Tilt"});
    EXPECT_EQ(descriptionRequests(mark), 0u);
    EXPECT_TRUE(logSince(logMark).filter("describes another parameter").isEmpty());
    choose(0);
    EXPECT_EQ(textOf(w("Label32")), "[-10..5]");
    EXPECT_EQ(text("Edit2"), "-2");
    w<QLineEdit>("Edit2")->setText("9");
    mark = packetMark();
    press("Button11");
    const auto sets = requests(0x8103, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), sim::Bytes{0x05}) << "9 clamped to the edited MAX";
    EXPECT_EQ(readWorkFile("8103.pid"), file) << "the edited file stays";

    writeWorkFile("8103.pid", "NAME=8103: By hand\r\nSIZE=1\r\nDATA_TYPE=4\r\nCMD_CLASS=3\r\nUNIT=0\r\n"
                              "MIN=-3\r\nMAX=3\r\n");
    mark = packetMark();
    describe(kMakerA);
    EXPECT_EQ(items(), QStringList{"8103: By hand"});
    EXPECT_EQ(descriptionRequests(mark), 0u);
    choose(0);
    EXPECT_EQ(textOf(w("Label32")), "[-3..3]");
}

// A description with a reserved unit or prefix is listed and written; its range has no unit.
TEST_F(DescriptionCache, ReservedUnitOrPrefixIsListedWithoutAUnit) {
    struct Case {
        const char* name;
        std::uint8_t unit, prefix;
        const char* logLine;
    };
    const Case cases[] = {
        {"unit 0x40", 0x40, 0x00,
         "   description of 8123: unit 64, prefix 0 are not both E1.20 values: listed without a unit"},
        {"hertz with prefix 0x0B", 0x08, 0x0B,
         "   description of 8123: unit 8, prefix 11 are not both E1.20 values: listed without a unit"},
        {"unit 0x1D with prefix 0x1B", 0x1D, 0x1B,
         "   description of 8123: unit 29, prefix 27 are not both E1.20 values: listed without a unit"},
    };
    for (const Case& c : cases) {
        window.reset();
        makeDevice();
        std::filesystem::remove(workFile("8123.pid"));
        codec::ParameterDescription d =
            described(0x8123, 1, codec::kDataUnsignedByte, codec::kCcGetSet, c.unit, 0, 100, 50, "Fan");
        d.prefix = c.prefix;
        addDescribed(kMakerA, {{d, {40}}});
        startAndSelect(kMakerA);
        const qsizetype logMark = log().size();
        describe(kMakerA);
        EXPECT_EQ(items(), QStringList{"8123: Fan"}) << c.name;
        EXPECT_TRUE(logSince(logMark).contains(c.logLine)) << c.name;
        EXPECT_TRUE(std::filesystem::exists(workFile("8123.pid"))) << c.name;
        choose(0);
        EXPECT_EQ(textOf(w("Label32")), "[0..100]") << c.name;
        EXPECT_EQ(text("Edit2"), "40") << c.name;
        // Read from its file the next time, still without a unit.
        describe(kMakerA);
        choose(0);
        EXPECT_EQ(textOf(w("Label32")), "[0..100]") << c.name;
    }
}

} // namespace
} // namespace lumivex::test
