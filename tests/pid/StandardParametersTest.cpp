// The adv. function row with the parameter definitions OLA ships: every standard parameter the
// responder answers is offered by name and sends exactly what the pages send for it, and a
// maker's parameter that nothing else describes is found in its maker's definitions. Skipped
// where this build has no libola or the machine no definition files.
#include <QComboBox>
#include <QLabel>
#include <functional>

#include "pid/DescriptionCache.h"
#include "pid/PidTestFixture.h"
#include "piddefs/PidDefinitions.h"
#include "support/UserEntry.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kDefinedPack = makeUid(0x7FF0, 0x00000D01);
// Open Lighting's own manufacturer id: its definitions name 0x8002 MODEL_ID.
constexpr Uid kDefinedMaker = makeUid(0x7A70, 0x00000D02);

constexpr const char* kRowFields[] = {"Edit2",  "Edit5",  "Edit7",  "Edit11",
                                      "Edit12", "Edit13", "Edit14", "Edit15"};

class StandardParameters : public PidFixture {
  protected:
    void SetUp() override {
        PidFixture::SetUp();
        std::string error;
        if (!PidDefinitions::Load(PidDefinitions::DefaultDirectory(), error))
            GTEST_SKIP() << error << " (Debian: ola, libola-dev)";
    }
    // The window with the definitions, both responders listed, `uid` selected and read.
    void startAndRead(Uid uid) {
        start();
        ASSERT_TRUE(UsePidDefinitions(f(), PidDefinitions::DefaultDirectory()));
        click("Button1");
        select(uid);
        press("Button2");
    }
    sim::Fixture& addPack() {
        sim::FixtureDesign design = sim::dimmerPackDesign();
        design.personalities = {{6, "Six"}, {12, "Twelve"}};
        design.personality = 2;
        design.startAddress = 100;
        design.deviceLabel = "Bravo";
        design.lock = true;
        design.lockPin = 1234;
        design.dimmer->responseTimes = {"Fast", "Slow"};
        design.dimmer->frequencies = {{1000, "Standard"}, {2000, "High"}};
        sim::Fixture& pack = add(std::make_unique<sim::Fixture>(kDefinedPack, std::move(design)));
        pack_ = &pack;
        pack.curve = 1;
        pack.responseTime = 2;
        pack.frequency = 2;
        pack.minLevelIncreasing = 0x1000;
        pack.minLevelDecreasing = 0x2000;
        pack.maxLevel = 0xF000;
        return pack;
    }
    std::vector<sim::Bytes> setsOf(std::uint16_t pid, std::size_t mark) {
        std::vector<sim::Bytes> out;
        for (const auto& p : requests(pid, kSetCommand, mark))
            out.push_back(dataOf(p));
        return out;
    }
    sim::Fixture& pack() { return *pack_; }
    sim::Fixture* pack_ = nullptr;
    void typeRow(const std::vector<const char*>& values) {
        for (std::size_t k = 0; k < values.size(); ++k)
            typeInto(w<QLineEdit>(kRowFields[k]), values[k]);
    }
};

TEST_F(StandardParameters, ListedByNameAfterTheDescribedOnes) {
    addPack();
    startAndRead(kDefinedPack);
    const QStringList listed = items();
    // Those every responder answers, and some the pack lists; none twice, in number order.
    for (const char* item :
         {"0050: SUPPORTED_PARAMETERS", "0060: DEVICE_INFO", "0082: DEVICE_LABEL", "00F0: DMX_START_ADDRESS",
          "0341: MINIMUM_LEVEL", "0640: LOCK_PIN", "1000: IDENTIFY_DEVICE"})
        EXPECT_EQ(listed.count(item), 1) << item;
    EXPECT_LT(listed.indexOf("0082: DEVICE_LABEL"), listed.indexOf("00F0: DMX_START_ADDRESS"));

    // A GET-only parameter shows its reply's values, named in the log.
    chooseText("0060: DEVICE_INFO");
    EXPECT_EQ(text("Edit2"), "1"); // protocol_major
    EXPECT_TRUE(log().contains("   dmx_start_address: 100"));
    EXPECT_FALSE(w("Button11")->isEnabled());
}

// For each parameter a page writes: the page's SET, then the row's SET of the same parameter with
// the values the page had (read, or typed on both); the two carry the same bytes.
TEST_F(StandardParameters, RowSendsWhatThePagesSend) {
    addPack();
    startAndRead(kDefinedPack);
    struct Case {
        const char* button;
        Tab tab;
        std::uint16_t pid;
        const char* item;
        std::function<void()> enterOnPage;
        std::vector<const char*> typedInRow; // empty: the values the row read
    };
    const std::vector<Case> cases = {
        {"Button3",
         Tab::Config,
         0x0082,
         "0082: DEVICE_LABEL",
         [this] { typeInto(w<QLineEdit>("Edit20"), "Zulu 9"); },
         {"Zulu 9"}},
        {"Button4",
         Tab::Config,
         0x00F0,
         "00F0: DMX_START_ADDRESS",
         [this] { typeInto(w<QLineEdit>("Edit3"), "17"); },
         {"17"}},
        {"Button5", Tab::Config, 0x00E0, "00E0: DMX_PERSONALITY", {}, {}},
        {"Button19", Tab::Dimmer, 0x0345, "0345: OUTPUT_RESPONSE_TIME", {}, {}},
        {"Button20", Tab::Dimmer, 0x0343, "0343: CURVE", {}, {}},
        {"Button21", Tab::Dimmer, 0x0347, "0347: MODULATION_FREQUENCY", {}, {}},
        {"Button23", Tab::Dimmer, 0x0341, "0341: MINIMUM_LEVEL", {}, {}},
        {"Button23", Tab::Dimmer, 0x0342, "0342: MAXIMUM_LEVEL", {}, {}},
        // The PIN typed on both; the state as read.
        {"Button25",
         Tab::Lock,
         0x0641,
         "0641: LOCK_STATE",
         [this] { typeInto(w<QLineEdit>("Edit30"), "1234"); },
         {"1234"}},
        // Identify on; the row reads the pack identifying and sends that again.
        {"Button10", Tab::Config, 0x1000, "1000: IDENTIFY_DEVICE", {}, {}},
        // The pack refuses a GET of the PIN: the row's fields wait for typed values.
        {"Button26",
         Tab::Lock,
         0x0640,
         "0640: LOCK_PIN",
         [this] {
             typeInto(w<QLineEdit>("Edit32"), "1234");
             typeInto(w<QLineEdit>("Edit33"), "2222");
         },
         {"2222", "1234"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ShowTab(f(), c.tab);
        if (c.enterOnPage) c.enterOnPage();
        std::size_t mark = packetMark();
        press(c.button);
        const auto page = setsOf(c.pid, mark);
        ASSERT_EQ(page.size(), 1u);

        ShowTab(f(), Tab::Config);
        chooseText(c.item);
        typeRow(c.typedInRow);
        mark = packetMark();
        press("Button11");
        EXPECT_EQ(setsOf(c.pid, mark), page);
    }
}

// A personality set through the row reaches the responder's DEVICE_INFO in the record: the Config
// page's personality SET pressed next without a change does not put the old personality back.
TEST_F(StandardParameters, PersonalitySetThroughTheRowIsWhatTheConfigPageSendsNext) {
    addPack();
    startAndRead(kDefinedPack);
    chooseText("00E0: DMX_PERSONALITY");
    typeRow({"1"});
    press("Button11");
    ASSERT_EQ(pack().personality, 1);
    ShowTab(f(), Tab::Config);
    const std::size_t mark = packetMark();
    press("Button5");
    for (const sim::Bytes& set : setsOf(0x00E0, mark))
        EXPECT_EQ(set, sim::Bytes{0x01});
    EXPECT_EQ(pack().personality, 1);
}

TEST_F(StandardParameters, RowRefusesValuesTheDefinitionDoesNotAllow) {
    addPack();
    startAndRead(kDefinedPack);
    chooseText("00F0: DMX_START_ADDRESS");
    EXPECT_EQ(text("Edit2"), "100");
    EXPECT_EQ(w<QLabel>("Label32")->text(), "dmx_address [1..512]");
    typeRow({"513"});
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    press("Button11");
    EXPECT_TRUE(requests(0x00F0, kSetCommand, mark).empty());
    EXPECT_EQ(
        logSince(logMark),
        QStringList{"   ERROR: DMX_START_ADDRESS SET: dmx_address: 513 is not in 1..512: nothing sent"});
}

TEST_F(StandardParameters, MakersParameterWithoutDescriptionFromItsMakersDefinitions) {
    sim::Fixture& maker = addFixture(kDefinedMaker, [](sim::FixtureDesign&) {});
    maker.addValue(0x8002, {0x12, 0x34}); // MODEL_ID; no PARAMETER_DESCRIPTION
    startAndRead(kDefinedMaker);
    EXPECT_TRUE(log().contains("   parameter 8002 is MODEL_ID of the maker's parameter definitions"));
    chooseText("8002: MODEL_ID");
    EXPECT_EQ(text("Edit2"), "4660");
    typeRow({"77"});
    const std::size_t mark = packetMark();
    press("Button11");
    EXPECT_EQ(setsOf(0x8002, mark), (std::vector<sim::Bytes>{{0x00, 0x4D}}));
    EXPECT_EQ(maker.value(0x8002), (sim::Bytes{0x00, 0x4D}));
}

// The lock PIN on every way it takes through the window: the row's GET of a responder that gives
// its PIN back, the row's and the Lock page's SETs with the PIN right and mistyped. No line of the
// log nor of the saved log carries it.
TEST_F(StandardParameters, NoLogLineCarriesTheLockPin) {
    sim::Fixture& pack = addPack();
    pack.lockPin = 7319;
    pack.lockPinReadable = true;
    startAndRead(kDefinedPack);
    struct Path {
        const char* name;
        std::function<void()> act;
        const char* logs; // a line the path logs instead of the PIN
    };
    const Path paths[] = {
        {"the row's GET of LOCK_PIN", [this] { chooseText("0640: LOCK_PIN"); }, "   pin_code: ****"},
        {"the row's SET of LOCK_STATE, PIN mistyped",
         [this] {
             chooseText("0641: LOCK_STATE");
             typeRow({"73190"});
             press("Button11");
         },
         "   ERROR: LOCK_STATE SET: pin_code: **** is not in 0..9999: nothing sent"},
        {"the row's SET of LOCK_PIN, PIN mistyped",
         [this] {
             chooseText("0640: LOCK_PIN");
             typeRow({"7319", "7319x"});
             press("Button11");
         },
         "   ERROR: LOCK_PIN SET: current_pin_code: \"****\" is not a whole number: nothing sent"},
        {"the row's SET of LOCK_PIN",
         [this] {
             chooseText("0640: LOCK_PIN");
             typeRow({"7319", "7319"});
             press("Button11");
         },
         "read back..."},
        {"the Lock page's SETs",
         [this] {
             ShowTab(f(), Tab::Lock);
             typeInto(w<QLineEdit>("Edit30"), "7319");
             press("Button25");
             typeInto(w<QLineEdit>("Edit32"), "7319");
             typeInto(w<QLineEdit>("Edit33"), "7319");
             press("Button26");
             typeInto(w<QLineEdit>("Edit30"), "73190");
             press("Button25");
             ShowTab(f(), Tab::Config);
         },
         nullptr},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        const qsizetype mark = log().size();
        p.act();
        if (p.logs) {
            EXPECT_TRUE(logSince(mark).contains(p.logs)) << logSince(mark).join('\n').toStdString();
        }
        for (const QString& line : logSince(mark))
            EXPECT_FALSE(line.contains("7319")) << line.toStdString();
    }
    EXPECT_EQ(pack.lockPin, 7319);

    const std::string path = workFile("pin.log").string();
    dialogs.saveNames.push_back(QString::fromStdString(path));
    click("Button13");
    const std::string saved = readWorkFile("pin.log");
    EXPECT_NE(saved.find("pin_code: ****"), std::string::npos);
    EXPECT_EQ(saved.find("7319"), std::string::npos);
}

} // namespace
} // namespace lumivex::test
