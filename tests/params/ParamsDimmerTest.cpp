// The Dimmer tab on a whole window and the virtual rig: level resolution on both faders, the
// setting lists with their descriptions, the min/max mode and its check-box pairs, the combined
// level SET and the tab's NACK pair, and answers the tab must not trust.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "params/DeviceInfo.h"
#include "params/Dimmer.h"
#include "rdm/codec/Dimmer.h"
#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kDimmerPack = makeUid(0x7FF0, 0x10000001); // own maker: the read-all reads the min/max mode
constexpr std::uint16_t kPidMinMaxMode = 0x8341;

// A list of one request's data.
std::vector<sim::Bytes> one(sim::Bytes data) {
    return {std::move(data)};
}

class ParamsDimmer : public ParamsFixture {
  protected:
    sim::Fixture& pack(sim::FixtureDesign design) {
        return add(std::make_unique<sim::Fixture>(kDimmerPack, std::move(design)));
    }
    QString label(const char* name) { return w<QLabel>(name)->text(); }
    bool checked(const char* box) { return w<QCheckBox>(box)->isChecked(); }
    int position(const char* chooser) { return w<UpDown>(chooser)->position(); }
    QScrollBar* fader(const char* name) { return w<QScrollBar>(name); }
    // The data of every SET of `pid` since `mark`.
    std::vector<sim::Bytes> sets(std::uint16_t pid, std::size_t mark) {
        std::vector<sim::Bytes> out;
        for (const sim::Bytes& p : requests(pid, kSetCommand, mark))
            out.push_back(dataOf(p));
        return out;
    }
};

// A read-all of the pack at 8 and 16 bits: limits, levels, fader positions, the summary line, and
// Button23 sending the faders' levels back at full scale.
TEST_F(ParamsDimmer, ResolutionOnBothFaders) {
    struct Case {
        const char* name;
        sim::FixtureDesign design;
        const char* resolution;
        const char *minLow, *minHigh, *maxLow, *maxHigh, *minLevel, *maxLevel;
        int minPosition, maxPosition;
        const char* summary;
        sim::Bytes minimumSet, maximumSet;
    };
    // Both packs hold minimum level 0x2040 (on below minimum) and maximum level 0xC0FF.
    const Case cases[] = {
        {"8 bit",
         sim::dimmerPackDesign(),
         "Device Resolution: 8 Bits",
         "0",   // 0x0000 >> 8
         "127", // 0x7F00 >> 8
         "16",  // 0x1000 >> 8
         "255", // 0xFF00 >> 8
         "32",  // 0x2040 >> 8
         "192", // 0xC0FF >> 8
         127 - 32,
         16 + 255 - 192,
         "MIN: 0 127 95 MAX: 16 255 79   ",
         {0x20, 0x00, 0x20, 0x00, 0x01}, // 32 << 8 increasing and decreasing, on below minimum
         {0xC0, 0x00}},                  // 192 << 8: the low byte is not kept at 8 bits
        {"16 bit",
         sim::dimmerPack16Design(),
         "Device Resolution: 16 Bits",
         "0",
         "32767", // 0x7FFF
         "4097",  // 0x1001
         "65535", // 0xFFFF
         "8256",  // 0x2040
         "49407", // 0xC0FF
         32767 - 8256,
         4097 + 65535 - 49407,
         "MIN: 0 32767 24511 MAX: 4097 65535 20225   ",
         {0x20, 0x40, 0x20, 0x40, 0x01},
         {0xC0, 0xFF}},
    };
    for (const Case& c : cases) {
        window.reset();
        device.reset();
        sim::Fixture& fixture = pack(c.design);
        fixture.minLevelIncreasing = fixture.minLevelDecreasing = 0x2040;
        fixture.onBelowMinimum = 1;
        fixture.maxLevel = 0xC0FF;
        startAndSelect(kDimmerPack);
        click("Button2");

        EXPECT_EQ(label("Label124"), c.resolution) << c.name;
        EXPECT_EQ(label("Label53"), c.minLow) << c.name;
        EXPECT_EQ(label("Label54"), c.minHigh) << c.name;
        EXPECT_EQ(label("Label55"), c.maxLow) << c.name;
        EXPECT_EQ(label("Label56"), c.maxHigh) << c.name;
        EXPECT_EQ(label("Label48"), c.minLevel) << c.name;
        EXPECT_EQ(label("Label49"), c.maxLevel) << c.name;
        EXPECT_EQ(fader("FaderMinLevel")->value(), c.minPosition) << c.name;
        EXPECT_EQ(fader("FaderMaxLevel")->value(), c.maxPosition) << c.name;
        EXPECT_EQ(text("Edit28"), c.summary) << c.name;
        EXPECT_TRUE(checked("CheckBox1")) << c.name;
        EXPECT_FALSE(checked("CheckBox2")) << c.name;

        const std::size_t mark = packetMark();
        click("Button23");
        EXPECT_EQ(sets(kPidMinimumLevel, mark), one(c.minimumSet)) << c.name;
        EXPECT_EQ(sets(kPidMaximumLevel, mark), one(c.maximumSet)) << c.name;
        EXPECT_EQ(label("Label48"), c.minLevel) << c.name << ": read back unchanged";
        EXPECT_EQ(label("Label49"), c.maxLevel) << c.name << ": read back unchanged";
    }
}

// The three setting lists: each description as "n: text", a frequency only when it is given, the
// current setting's text in the edit, the chooser on the current setting.
TEST_F(ParamsDimmer, SettingListsShowTheirDescriptions) {
    sim::FixtureDesign design = sim::dimmerPackDesign();
    design.dimmer->responseTimes = {"Fast", "Slow"};
    design.dimmer->curves = {"Linear", "Square law", "Inverse square"};
    design.dimmer->frequencies = {{1000, "Slow"}, {0xFFFFFFFF, "Slow"}};
    sim::Fixture& fixture = pack(design);
    fixture.responseTime = 2;
    fixture.curve = 3;
    fixture.frequency = 1;
    startAndSelect(kDimmerPack);
    click("Button2");

    const DimmerSettings& d = f().params.Dimmer;
    EXPECT_EQ(d.responseTimeDescriptions[1], "1: Fast");
    EXPECT_EQ(d.responseTimeDescriptions[2], "2: Slow");
    EXPECT_EQ(d.curveDescriptions[2], "2: Square law");
    EXPECT_EQ(d.frequencyDescriptions[1], "1: Slow 1000 Hz");
    EXPECT_EQ(d.frequencyDescriptions[2], "2: Slow");
    EXPECT_EQ(d.frequencyDescriptions[3], "");
    EXPECT_EQ(text("Edit24"), "2: Slow");
    EXPECT_EQ(text("Edit25"), "3: Inverse square");
    EXPECT_EQ(text("Edit26"), "1: Slow 1000 Hz");
    EXPECT_EQ(position("UpDown3"), 2);
    EXPECT_EQ(w<UpDown>("UpDown4")->max(), 3);
    for (const char* b : {"Button19", "Button20", "Button21", "Button22", "Button23"})
        EXPECT_TRUE(w(b)->isEnabled()) << b;

    // The chooser shows the entry of its position before anything is sent.
    w<UpDown>("UpDown5")->click(UpDown::Button::Up);
    EXPECT_EQ(text("Edit26"), "2: Slow");
    EXPECT_EQ(d.frequencySetting, 2);

    // SET, then the read-back shows what the responder took.
    const std::size_t mark = packetMark();
    click("Button21");
    EXPECT_EQ(sets(kPidModulationFrequency, mark), one({0x02}));
    EXPECT_EQ(fixture.frequency, 2);
    EXPECT_EQ(text("Edit26"), "2: Slow");
}

// A description answer counts up to 32 bytes: 31 characters of a curve's text, 27 of a frequency's.
TEST_F(ParamsDimmer, LongDescriptionsAreCut) {
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    const std::string text39(39, 'x');
    sim::Bytes curve = {0x01}; // curve 1, then 39 characters: 40 bytes
    curve.insert(curve.end(), text39.begin(), text39.end());
    sim::Bytes frequency = {0x01, 0x00, 0x00, 0x03, 0xE8}; // setting 1, 1000 Hz, then 35 characters
    frequency.insert(frequency.end(), text39.begin(), text39.begin() + 35);
    answerWith(fixture, kPidCurveDescription, curve);
    answerWith(fixture, kPidModulationFrequencyDescription, frequency);
    startAndSelect(kDimmerPack);
    GetSupportedParameters(f(), kDimmerPack);
    GetCurve(f(), kDimmerPack);
    GetModulationFrequency(f(), kDimmerPack);
    EXPECT_EQ(text("Edit25"), QString::fromStdString("1: " + std::string(31, 'x')));
    EXPECT_EQ(text("Edit26"), QString::fromStdString("1: " + std::string(27, 'x') + " 1000 Hz"));
}

// Descriptions are responder text as everywhere else: one character per byte (Windows-1252, so
// 0xE9 is é and the two bytes of a UTF-8 é are two characters, as the curve editor shows them),
// ending at the first NUL, so that a frequency's Hz follow the name and not the padding.
TEST_F(ParamsDimmer, DescriptionsAreSingleByteTextUpToTheirFirstNul) {
    sim::FixtureDesign design = sim::dimmerPackDesign();
    design.dimmer->responseTimes = {std::string("Lent\xE9", 5)};
    design.dimmer->curves = {std::string("Caf\xC3\xA9", 5)};
    design.dimmer->frequencies = {{1000, std::string("Slow\0\0\0\0", 8)}};
    pack(design);
    startAndSelect(kDimmerPack);
    click("Button2");
    EXPECT_EQ(text("Edit24"), QString::fromUtf8("1: Lent\u00E9"));
    EXPECT_EQ(text("Edit25"), QString::fromUtf8("1: Caf\u00C3\u00A9"));
    EXPECT_EQ(text("Edit26"), "1: Slow 1000 Hz");
    EXPECT_EQ(f().params.Dimmer.frequencyDescriptions[1], "1: Slow 1000 Hz");
}

// Counts and current settings beyond the ten-entry tables: settings 1 to 9 are described, the rest
// is logged, and a setting without a place shows "  n/a".
TEST_F(ParamsDimmer, SettingsBeyondTheTableAreBounded) {
    struct Case {
        const char* name;
        sim::Bytes curve; // CURVE answer: current, count
        const char* shown;
        std::size_t descriptionGets;
        bool logged;
    };
    const Case cases[] = {
        {"9 of 9", {0x09, 0x09}, "9: curve", 9, false}, {"3 of 12", {0x03, 0x0C}, "3: curve", 9, true},
        {"12 of 12", {0x0C, 0x0C}, "  n/a", 9, true},   {"255 of 255", {0xFF, 0xFF}, "  n/a", 9, true},
        {"0 of 2", {0x00, 0x02}, "  n/a", 2, false},
    };
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    fixture.addParameter(kPidCurveDescription, [](sim::SimResponder&, const sim::Bytes& data) {
        return sim::SimReply::ack({data.at(0), 'c', 'u', 'r', 'v', 'e'});
    });
    startAndSelect(kDimmerPack);
    for (const Case& c : cases) {
        answerWith(fixture, kPidCurve, c.curve);
        GetSupportedParameters(f(), kDimmerPack);
        const std::size_t mark = packetMark();
        const qsizetype logMark = log().size();
        GetCurve(f(), kDimmerPack);
        EXPECT_EQ(text("Edit25"), c.shown) << c.name;
        EXPECT_EQ(requests(kPidCurveDescription, kGetCommand, mark).size(), c.descriptionGets) << c.name;
        const bool logged = logSince(logMark).filter("descriptions of 10 to").size() == 1;
        EXPECT_EQ(logged, c.logged) << c.name;
        // The chooser reaches every setting; those without a place show "  n/a".
        w<UpDown>("UpDown4")->setPosition(int(c.curve[1]));
        w<UpDown>("UpDown4")->click(UpDown::Button::Up);
        EXPECT_EQ(f().params.Dimmer.curveSetting, c.curve[1]) << c.name;
    }
}

// The min/max mode: the four values the tab knows, and one it does not, which leaves the chooser
// and the boxes as they were.
TEST_F(ParamsDimmer, MinMaxModeTable) {
    struct Case {
        std::uint8_t mode;
        const char* text;
        int position;
        bool on, off, limiting, scaling; // CheckBox1 to CheckBox4
    };
    const Case cases[] = {
        {129, " Scaling / Zero", 3, false, true, false, true},
        {0, " Limiting / MinLevel", 0, true, false, true, false},
        {1, " Limiting / Zero", 1, false, true, true, false},
        {2, "  n/a", 1, false, true, true, false}, // as mode 1 left them
        {128, " Scaling / MinLevel", 2, true, false, false, true},
    };
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    startAndSelect(kDimmerPack);
    GetSupportedParameters(f(), kDimmerPack);
    for (const Case& c : cases) {
        fixture.minMaxMode = c.mode;
        GetMinMaxMode(f(), kDimmerPack);
        EXPECT_EQ(text("Edit27"), c.text) << int(c.mode);
        EXPECT_EQ(position("UpDown6"), c.position) << int(c.mode);
        EXPECT_EQ(checked("CheckBox1"), c.on) << int(c.mode);
        EXPECT_EQ(checked("CheckBox2"), c.off) << int(c.mode);
        EXPECT_EQ(checked("CheckBox3"), c.limiting) << int(c.mode);
        EXPECT_EQ(checked("CheckBox4"), c.scaling) << int(c.mode);
        EXPECT_EQ(f().params.Dimmer.onBelowMinimum, c.on ? 1 : 0) << int(c.mode);
        EXPECT_TRUE(w("Button22")->isEnabled());
    }
}

// UpDown6 at position 2 selects mode 128; a click on a box flips its pair and sends nothing; one
// SET per button press, with the mode the boxes show.
TEST_F(ParamsDimmer, ModeChooserAndCheckBoxPairs) {
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    startAndSelect(kDimmerPack);
    click("Button2");
    ASSERT_EQ(text("Edit27"), " Limiting / MinLevel");

    w<UpDown>("UpDown6")->setPosition(1);
    w<UpDown>("UpDown6")->click(UpDown::Button::Up);
    EXPECT_EQ(f().params.Dimmer.minMaxMode, 128);
    EXPECT_EQ(text("Edit27"), " Scaling / MinLevel");
    EXPECT_TRUE(checked("CheckBox1"));
    EXPECT_TRUE(checked("CheckBox4"));
    EXPECT_FALSE(checked("CheckBox3"));
    EXPECT_EQ(f().params.Dimmer.onBelowMinimum, 1);

    std::size_t mark = packetMark();
    click("CheckBox2"); // OFF at zero level
    EXPECT_FALSE(checked("CheckBox1"));
    EXPECT_EQ(f().params.Dimmer.onBelowMinimum, 0);
    click("CheckBox2"); // and back
    EXPECT_TRUE(checked("CheckBox1"));
    EXPECT_EQ(f().params.Dimmer.onBelowMinimum, 1);
    click("CheckBox2");
    EXPECT_EQ(parameterRequestsSince(mark), 0u) << "a box sends nothing";

    mark = packetMark();
    click("Button22");
    EXPECT_EQ(sets(kPidMinMaxMode, mark), one({129}));
    EXPECT_EQ(fixture.minMaxMode, 129);
    EXPECT_EQ(text("Edit27"), " Scaling / Zero");
}

// Button23 with "OFF at Zero Level" and "Level Scaling": mode 129 and on below minimum 0.
TEST_F(ParamsDimmer, Button23SendsLevelsAndMode129) {
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    fixture.onBelowMinimum = 1;
    startAndSelect(kDimmerPack);
    click("Button2");
    click("CheckBox2");
    click("CheckBox4");
    const std::size_t mark = packetMark();
    click("Button23");
    EXPECT_EQ(sets(kPidMinimumLevel, mark), one({0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(sets(kPidMaximumLevel, mark), one({0xFF, 0x00}));
    EXPECT_EQ(sets(kPidMinMaxMode, mark), one({129}));
    EXPECT_EQ(fixture.minMaxMode, 129);
    EXPECT_EQ(fixture.onBelowMinimum, 0);
    EXPECT_EQ(text("Edit27"), " Scaling / Zero");
}

// A SET the responder refuses shows its reason in the Dimmer pair.
TEST_F(ParamsDimmer, RefusedSetShowsInTheDimmerPair) {
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    startAndSelect(kDimmerPack);
    click("Button2");
    w<UpDown>("UpDown4")->setMax(9);
    w<UpDown>("UpDown4")->setPosition(9); // the pack has 4 curves
    click("Button20");
    EXPECT_EQ(label("Label67"), "6");
    EXPECT_FALSE(label("Label68").isEmpty());
    EXPECT_EQ(fixture.curve, 1);
    EXPECT_EQ(text("Edit25"), "1: Linear") << "read back";

    click("Button20"); // the chooser is back on the curve the pack has
    EXPECT_TRUE(label("Label67").isEmpty());
    EXPECT_TRUE(label("Label68").isEmpty());
}

// DIMMER_INFO answers the tab cannot take as they are: a resolution outside 1..16 bits is read as
// 8 bits, crossed limits the other way round, each with a log line; a short answer changes nothing.
TEST_F(ParamsDimmer, UntrustedDimmerInfo) {
    struct Case {
        const char* name;
        sim::Bytes info;
        const char* resolution;
        const char *maxLow, *maxHigh;
        const char* logged;
    };
    const Case cases[] = {
        {"resolution 0",
         {0x00, 0x00, 0x7F, 0x00, 0x10, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x00},
         "Device Resolution: 8 Bits",
         "16",
         "255",
         "   resolution of 0 bits is out of range, 8 bits used"},
        {"resolution 200",
         {0x00, 0x00, 0x7F, 0x00, 0x10, 0x00, 0xFF, 0x00, 0x01, 0xC8, 0x00},
         "Device Resolution: 8 Bits",
         "16",
         "255",
         "   resolution of 200 bits is out of range, 8 bits used"},
        {"crossed maximum limits",
         {0x00, 0x00, 0x7F, 0x00, 0xFF, 0x00, 0x10, 0x00, 0x01, 0x08, 0x00},
         "Device Resolution: 8 Bits",
         "16",
         "255",
         "   maximum level limits out of order: 65280 above 4096, taken the other way round"},
        {"short",
         {0x00, 0x00, 0x7F, 0x00, 0x10},
         "previous",
         "previous",
         "previous",
         "   response too short: 5 of 11 bytes"},
    };
    sim::Fixture& fixture = pack(sim::dimmerPackDesign());
    startAndSelect(kDimmerPack);
    GetSupportedParameters(f(), kDimmerPack);
    for (const Case& c : cases) {
        answerWith(fixture, kPidDimmerInfo, c.info);
        for (const char* l : {"Label124", "Label55", "Label56"})
            w<QLabel>(l)->setText("previous");
        const qsizetype mark = log().size();
        GetDimmerInfo(f(), kDimmerPack);
        EXPECT_EQ(label("Label124"), c.resolution) << c.name;
        EXPECT_EQ(label("Label55"), c.maxLow) << c.name;
        EXPECT_EQ(label("Label56"), c.maxHigh) << c.name;
        EXPECT_TRUE(logSince(mark).contains(c.logged)) << c.name;
    }
}

// Without a selected responder the buttons send nothing.
TEST_F(ParamsDimmer, ButtonsNeedASelectedResponder) {
    pack(sim::dimmerPackDesign());
    startAndSelect(kDimmerPack);
    click("Button2");
    selectNone();
    const std::size_t mark = packetMark();
    for (const char* b : {"Button19", "Button20", "Button21", "Button22", "Button23"})
        click(b);
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
}

} // namespace
} // namespace lumivex::test
