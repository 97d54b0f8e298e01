// Configuration files and the responder they belong to: after a save or load of every listed
// responder the pages show the selected one and its SETs send its own values; a value the save
// did not read from the responder it saves is left out; the identify state, the two 16-bit modes
// and a sub-device's label are each kept for the device they belong to; a file whose lines name
// another responder is loaded only when the user says so.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyValueList.h"
#include "files/DeviceConfig.h"
#include "sim/HoldRig.h"
#include "sim/SubDeviceRig.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kPack = makeUid(0x7FF0, 0x10000001);
constexpr Uid kOtherPack = makeUid(0x7FF0, 0x10000005);
constexpr Uid kRelayPack = makeUid(0x7FF0, 0x20000002);
constexpr Uid kSpot = makeUid(0x7FF1, 0x30000003);
constexpr Uid kFog = makeUid(0x7FFE, 0x00C0FFEE);
constexpr Uid kRack = makeUid(0x7FF0, 0x60000006);

constexpr std::uint16_t kAddressPid = 0x00F0, kLabelPid = 0x0082, kIdentifyPid = 0x1000;

class BulkConfig : public ParamsFixture {
  protected:
    void setPosition(int position) {
        ShowTab(f(), Tab::Special);
        auto* upDown = w<UpDown>("UpDown46");
        while (upDown->position() < position)
            upDown->click(UpDown::Up);
        while (upDown->position() > position)
            upDown->click(UpDown::Down);
    }
    // Presses a file button on the Special page, where the user finds it.
    void pressFileButton(const char* name) {
        ShowTab(f(), Tab::Special);
        press(name);
    }
    std::string file(Uid uid) { return readWorkFile(DeviceConfigFileName(uid).c_str()); }
    void writeFile(Uid uid, std::string_view bytes) {
        writeWorkFile(DeviceConfigFileName(uid).c_str(), bytes);
    }
    std::optional<std::string> fileValue(Uid uid, const char* key) {
        KeyValueList list;
        list.parse(file(uid));
        return list.value(key);
    }
    // The data of every SET of `pid` since `mark`, with the UID it went to.
    std::vector<std::pair<Uid, sim::Bytes>> setsOf(std::uint16_t pid, std::size_t mark) {
        std::vector<std::pair<Uid, sim::Bytes>> out;
        for (const sim::Bytes& p : requests(pid, kSetCommand, mark))
            out.emplace_back(uidFromBytes(&p[3]), dataOf(p));
        return out;
    }
    // IDENTIFY_DEVICE listed in the supported parameters, as some responders list it.
    static void listIdentify(sim::Fixture& r) {
        r.addParameter(
            kIdentifyPid,
            [&r](sim::SimResponder&, const sim::Bytes&) {
                return sim::SimReply::ack({std::uint8_t(r.identify ? 1 : 0)});
            },
            [&r](sim::SimResponder&, const sim::Bytes& data) {
                r.identify = data.size() == 1 && data[0] == 1;
                return sim::SimReply::ack({});
            });
    }
};

// The moving head selected and read, the dimmer pack listed after it: a save or load of every
// responder reads the pack last. The pages show the head again, and the address and label SETs
// pressed next send the head's own values to it.
TEST_F(BulkConfig, PagesShowTheSelectedResponderAfterEveryResponder) {
    struct Case {
        const char* name;
        const char* button;
    };
    const Case cases[] = {{"save all", "Button46"}, {"load all", "Button47"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        device.reset();
        auto& pack = add(sim::makeDimmerPack(kPack));
        auto& spot = add(sim::makeMovingHead(kSpot));
        writeFile(kSpot, "DEVICE_UID=7FF130000003\r\nSTARTADR=201\r\n");
        writeFile(kPack, "DEVICE_UID=7FF010000001\r\nSTARTADR=200\r\n");
        startAndSelect(kSpot);
        ASSERT_EQ(listed(), (QStringList{"7FF130000003", "7FF010000001"}));
        press("Button2");
        ASSERT_EQ(text("Edit3"), "201");
        setPosition(1);
        pressFileButton(c.button);
        EXPECT_EQ(pack.startAddress, c.button == std::string("Button47") ? 200 : 1);

        ShowTab(f(), Tab::Config);
        EXPECT_EQ(text("Edit3"), "201");
        EXPECT_EQ(text("Edit20"), "Truss 2 spot 3");
        const std::size_t mark = packetMark();
        press("Button4"); // the address SET
        press("Button3"); // the label SET
        EXPECT_EQ((setsOf(kAddressPid, mark)),
                  (std::vector<std::pair<Uid, sim::Bytes>>{{kSpot, {0x00, 0xC9}}}));
        const std::string label = "Truss 2 spot 3";
        EXPECT_EQ((setsOf(kLabelPid, mark)),
                  (std::vector<std::pair<Uid, sim::Bytes>>{{kSpot, sim::Bytes(label.begin(), label.end())}}));
        EXPECT_EQ(spot.startAddress, 201);
        EXPECT_EQ(spot.label, label);
    }
}

// The relay pack selected and read, a dimmer pack listed after it and read last by the save of
// every responder: the hold SET pressed next sends the relay pack's own DMX-IN1 hold mode.
TEST_F(BulkConfig, HoldSetAfterSaveAllSendsTheSelectedRespondersMode) {
    auto& relays = add(sim::makeRelayPack(kRelayPack));
    sim::HoldDesign relayHold;
    relayHold.dmxIn1HoldMode = 1;
    relayHold.dmxIn2HoldMode = 3;
    sim::addHold(relays, relayHold);
    auto& pack = add(sim::makeDimmerPack(kPack));
    sim::HoldDesign packHold;
    packHold.dmxHoldMode = 2;
    packHold.masterHoldMode = 0;
    sim::addHold(pack, packHold);
    startAndSelect(kRelayPack);
    ASSERT_EQ(listed(), (QStringList{"7FF020000002", "7FF010000001"}));
    press("Button2");
    setPosition(1);
    pressFileButton("Button46");
    EXPECT_EQ(fileValue(kRelayPack, "HOLD_MODE"), "1");
    EXPECT_EQ(fileValue(kPack, "HOLD_MODE"), "2");

    ShowTab(f(), Tab::Config);
    EXPECT_EQ(text("Edit20"), "Work lights");
    const std::size_t mark = packetMark();
    press("Button18"); // the DMX hold SET, nothing changed
    EXPECT_EQ(setsOf(0x8081, mark), (std::vector<std::pair<Uid, sim::Bytes>>{{kRelayPack, {0x01}}}));
    EXPECT_TRUE(setsOf(0x80F1, mark).empty());
    EXPECT_EQ(relays.value(0x8081), (sim::Bytes{0x01}));
}

// Two answers too short: the save leaves both keys out of that responder's file instead of
// writing what the responder saved before it answered; its load then sends neither.
TEST_F(BulkConfig, AnswersTooShortAreLeftOutOfTheFile) {
    auto& first = add(sim::makeDimmerPack(kPack));
    first.minLevelIncreasing = first.minLevelDecreasing = 0x2000;
    answerWith(first, 0x0500, {0x01});
    auto& second = add(sim::makeDimmerPack(kOtherPack));
    answerWith(second, 0x0341, {0x00});
    answerWith(second, 0x0500, {});
    startAndSelect(kPack);
    press("Button2");
    setPosition(1);
    const qsizetype mark = log().size();
    pressFileButton("Button46");
    EXPECT_EQ(fileValue(kPack, "MINLEVEL"), "32"); // 0x2000 at 8 bits
    EXPECT_EQ(fileValue(kPack, "DISPLAY_INVERT"), "1");
    EXPECT_FALSE(fileValue(kOtherPack, "MINLEVEL"));
    EXPECT_FALSE(fileValue(kOtherPack, "DISPLAY_INVERT"));
    EXPECT_EQ(fileValue(kOtherPack, "MAXLEVEL"), "255");
    EXPECT_TRUE(logSince(mark).contains("   not read from 7FF010000005, left out: MINLEVEL, DISPLAY_INVERT"))
        << logSince(mark).join('\n').toStdString();

    select(kOtherPack);
    ShowTab(f(), Tab::Config);
    press("Button2");
    setPosition(0);
    const std::size_t packets = packetMark();
    pressFileButton("Button47");
    EXPECT_TRUE(setsOf(0x0341, packets).empty());
    EXPECT_TRUE(setsOf(0x0500, packets).empty());
    EXPECT_FALSE(setsOf(0x0342, packets).empty()); // the rest of the file goes out
}

// IDENTIFY is each responder's own state: the one the user switched on identifies, the other
// does not, whichever was pressed last.
TEST_F(BulkConfig, IdentifyIsEachResponders) {
    auto& pack = add(sim::makeDimmerPack(kPack));
    auto& spot = add(sim::makeMovingHead(kSpot));
    auto& unread = add(sim::makeUnknownMakerFixture(kFog));
    listIdentify(pack);
    listIdentify(spot);
    listIdentify(unread);
    startAndSelect(kSpot);
    press("Button2");
    select(kPack);
    press("Button2");
    press("Button10"); // identify on
    ASSERT_TRUE(pack.identify);
    ASSERT_FALSE(spot.identify);
    setPosition(1);
    pressFileButton("Button46");
    EXPECT_EQ(fileValue(kPack, "IDENTIFY"), "1");
    EXPECT_EQ(fileValue(kSpot, "IDENTIFY"), "0");
    // Never read, and the save does not ask: its state is not known, the key is left out.
    EXPECT_FALSE(fileValue(kFog, "IDENTIFY"));
    EXPECT_EQ(fileValue(kFog, "DEVICE_UID"), "7FFE00C0FFEE");
}

// The two 16-bit modes share one box; the file holds each as the responder has it, and loading
// the pack's own file leaves both as they were.
TEST_F(BulkConfig, SixteenBitModesAreSavedAsRead) {
    auto& relays = add(sim::makeRelayPack(kRelayPack));
    ASSERT_EQ(relays.handle(kSetCommand, 0x80E2, {0xFF}).kind, sim::SimReply::Ack);
    ASSERT_EQ(relays.handle(kSetCommand, 0x80E3, {0x00}).kind, sim::SimReply::Ack);
    startAndSelect(kRelayPack);
    press("Button2");
    pressFileButton("Button46");
    const std::string saved = file(kRelayPack);
    EXPECT_NE(saved.find("16BIT_MODE=255\r\n16BIT_RECEIVEMODE=0\r\n"), std::string::npos) << saved;

    ShowTab(f(), Tab::Config);
    press("Button2");
    const std::size_t packets = packetMark();
    pressFileButton("Button47");
    EXPECT_EQ(setsOf(0x80E2, packets), (std::vector<std::pair<Uid, sim::Bytes>>{{kRelayPack, {0xFF}}}));
    EXPECT_EQ(setsOf(0x80E3, packets), (std::vector<std::pair<Uid, sim::Bytes>>{{kRelayPack, {0x00}}}));
    EXPECT_EQ(relays.handle(kGetCommand, 0x80E2, {}).data, (sim::Bytes{0xFF}));
    EXPECT_EQ(relays.handle(kGetCommand, 0x80E3, {}).data, (sim::Bytes{0x00}));
}

// With nothing selected the save takes the responder read last and the pages stay empty.
TEST_F(BulkConfig, SaveWithNothingSelectedLeavesThePagesEmpty) {
    add(sim::makeDimmerPack(kPack));
    startAndSelect(kPack);
    press("Button2");
    selectNone();
    ShowTab(f(), Tab::Config);
    const QString emptyLabel = text("Edit20"), emptyMaker = text("Edit1"), emptyFirmware = text("Edit9");
    ASSERT_NE(emptyLabel, "Stage left dimmers");
    pressFileButton("Button46");
    EXPECT_EQ(fileValue(kPack, "DEVICELABEL"), "Stage left dimmers");
    EXPECT_EQ(text("Edit20"), emptyLabel);
    EXPECT_EQ(text("Edit1"), emptyMaker);
    EXPECT_EQ(text("Edit9"), emptyFirmware);
}

// A sub-device's label is the sub-device's: devnames.lst keeps the names of whole responders.
TEST_F(BulkConfig, SubDeviceLabelIsNotTheRespondersName) {
    add(sim::makeDimmerRack(kRack, 3));
    startAndSelect(kRack);
    press("Button2");
    auto* chooser = w<QComboBox>("SubDeviceChoice");
    ASSERT_TRUE(reachable("SubDeviceChoice"));
    const int index = chooser->findData(uint(2));
    ASSERT_GE(index, 0);
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
    press("Button2");
    typeInto(w<QLineEdit>("Edit20"), "Channel two");
    press("Button3");
    const auto sets = requests(kLabelPid, kSetCommand);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(be16(&sets[0][kRdmSubDevice]), 2);
    EXPECT_EQ(readWorkFile("devnames.lst").find("Channel two"), std::string::npos)
        << readWorkFile("devnames.lst");

    // The root device's label is the responder's name.
    const int root = chooser->findData(uint(0));
    ASSERT_GE(root, 0);
    chooser->setCurrentIndex(root);
    emit chooser->activated(root);
    press("Button2");
    typeInto(w<QLineEdit>("Edit20"), "Whole rack");
    press("Button3");
    EXPECT_NE(readWorkFile("devnames.lst").find("7FF060000006=Whole rack"), std::string::npos)
        << readWorkFile("devnames.lst");
    EXPECT_EQ(readWorkFile("devnames.lst").find("Channel two"), std::string::npos);
}

// A file whose own lines name another responder: the user is asked first; No sends nothing, Yes
// loads it as any file.
TEST_F(BulkConfig, FileOfAnotherResponderIsLoadedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        std::uint16_t language;
        bool answer;
        const char* question;
    };
    const Case cases[] = {
        {"English, no", 1, false,
         "The file 7FF010000001.cfg was saved from device 7FF130000003. Load it into 7FF010000001 anyway?"},
        {"German, yes", 0, true,
         "Die Datei 7FF010000001.cfg wurde vom Gerät 7FF130000003 gespeichert. Trotzdem in 7FF010000001 "
         "laden?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        device.reset();
        dialogs = RecordingDialogs();
        auto& pack = add(sim::makeDimmerPack(kPack));
        writeFile(kPack, "DEVICE_UID=7FF130000003\r\nSTARTADR=200\r\n");
        startAndSelect(kPack);
        f().settings.ProgramLanguage = c.language;
        press("Button2");
        dialogs.answers = {c.answer};
        const std::size_t packets = packetMark();
        const qsizetype mark = log().size();
        pressFileButton("Button47");
        EXPECT_EQ(dialogs.questions, QStringList{QString::fromUtf8(c.question)});
        EXPECT_EQ(pack.startAddress, c.answer ? 200 : 1);
        if (!c.answer) {
            EXPECT_EQ(parameterRequestsSince(packets), 0u);
            EXPECT_EQ(logSince(mark).back(),
                      ">>> File 7FF010000001.cfg was saved from device 7FF130000003: not loaded");
            EXPECT_EQ(w<Indicator>("Animate3")->color(), kColorRed);
        } else {
            EXPECT_EQ(w<Indicator>("Animate3")->color(), kColorLime);
        }
    }
    // A file of the responder's own asks nothing.
    dialogs.questions.clear();
    writeFile(kPack, "DEVICE_UID=7FF010000001\r\nSTARTADR=5\r\n");
    pressFileButton("Button47");
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

} // namespace
} // namespace lumivex::test
