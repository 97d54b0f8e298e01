// Supported parameters, DEVICE_INFO, labels and device names, languages, URLs and serial number,
// on a whole window and the virtual rig.
#include <QAbstractSlider>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "params/DeviceInfo.h"
#include "rdm/codec/Identity.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

// Checks what the getters and setters for device information do with a responder's answers: which
// values they keep in the parameter state, which fields, choosers and buttons they change, and
// which local files they read or write. Responders are added before the window starts, and the
// getters are then called directly with a UID. Reading the supported parameters comes first in
// many tests, because later calls look into that list before they send. The answers include short,
// empty, overlong and refused ones. The forced.pid tests and the devnames.lst tests work on real
// files in the test's work folder.
constexpr Uid kInfoDevice = makeUid(0x7FF0, 0x00000A01);
constexpr Uid kInfoDeviceB = makeUid(0x7FF0, 0x00000B02);

// Adds to the common fixture a responder with a long run of ids and a short way to the supported
// list. The list is returned by reference, so each check sees the result of the latest read and
// not a copy.
class ParamsDeviceInfo : public ParamsFixture {
  protected:
    // A responder that lists `count` manufacturer-specific ids from 0x8000 on.
    sim::SimResponder& addListing(Uid uid, int count) {
        auto& r = add(std::make_unique<sim::SimResponder>(uid));
        // Ids rise without gaps, so an entry's value tells its position: the entry at index n of
        // the responder's own list is 0x8000 + n.
        for (int i = 0; i < count; ++i)
            r.addValue(std::uint16_t(0x8000 + i), {0});
        return r;
    }
    const auto& list() { return f().params.SupportedPidList; }
};

TEST_F(ParamsDeviceInfo, SupportedListTakesTheFirstHundredAfterTheForcedIds) {
    struct Case {
        const char* forced; // content of forced.pid, nullptr: no file
        std::vector<std::uint16_t> head;
        std::uint16_t last;
    };
    // The list has 100 places and forced ids take the first ones. With none forced, index 99 holds
    // 0x8000 + 99 = 0x8063; with three forced, 97 places remain and it holds 0x8000 + 96 = 0x8060;
    // with one forced it is 0x8062.
    const Case cases[] = {
        {nullptr, {0x8000, 0x8001}, 0x8063},
        // Three forced ids leave room for 97 of the responder's 110; hexadecimal is accepted too.
        {"130\r\n2\r\n0x8341\r\n", {130, 2, 0x8341, 0x8000}, 0x8060},
        // The list of forced ids ends at the first empty line.
        {"130\r\n\r\nnot read\r\n", {130, 0x8000}, 0x8062},
    };
    // 110 ids are more than the list can take, so the cut is reached in each case. The second
    // responder's three end at 0x8002.
    addListing(kInfoDevice, 110);
    addListing(kInfoDeviceB, 3);
    start();
    click("Button1");
    for (const Case& c : cases) {
        // The file of the previous case has to go, since the first case stands for a missing file.
        // The file is read anew on each call, so the window need not be restarted.
        std::filesystem::remove(workFile("forced.pid"));
        if (c.forced) writeWorkFile("forced.pid", c.forced);
        GetSupportedParameters(f(), kInfoDevice);
        for (std::size_t i = 0; i < c.head.size(); ++i)
            EXPECT_EQ(list()[i], c.head[i]) << c.forced << i;
        EXPECT_EQ(list()[99], c.last) << c.forced;
        // 130 is 0x0082, DEVICE_LABEL. Neither responder lists it, so it can count as supported
        // only through the forced list.
        EXPECT_EQ(IsPidSupported(f(), kPidDeviceLabel), c.forced && c.forced[0] == '1') << c.forced;
        EXPECT_TRUE(dialogs.errors.isEmpty());

        // A responder with fewer ids leaves nothing of the first in the list.
        GetSupportedParameters(f(), kInfoDeviceB);
        // The first responder has 0x8010 and the second does not. Reading the short list after the
        // long one would reveal entries that were not cleared.
        EXPECT_FALSE(IsPidSupported(f(), 0x8010)) << c.forced;
        EXPECT_TRUE(IsPidSupported(f(), 0x8002)) << c.forced;
    }
}

TEST_F(ParamsDeviceInfo, ForcedListWithTextShowsTheConversionErrorAndSendsNothing) {
    addListing(kInfoDevice, 5);
    start();
    click("Button1");
    writeWorkFile("forced.pid", "12\r\nabc\r\n5\r\n");
    const std::size_t mark = packetMark();
    GetSupportedParameters(f(), kInfoDevice);
    // The message names the file, the line counted from 1 and the offending text.
    EXPECT_EQ(dialogs.errors, QStringList{"forced.pid, line 2: 'abc' is not a valid integer value"});
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    EXPECT_EQ(list()[0], 12);
    EXPECT_EQ(list()[1], 0);
}

// A forced list no real one comes near is refused with one line and forces nothing; a long bad
// line gives a box with the start of it only, control bytes escaped.
TEST_F(ParamsDeviceInfo, HugeOrLongForcedListsStayShort) {
    addListing(kInfoDevice, 5);
    start();
    click("Button1");
    // A million digits are well above the 64 KiB limit, so this tests the size check and not the
    // number conversion.
    writeWorkFile("forced.pid", std::string(1000000, '1') + "\r\n");
    qsizetype mark = log().size();
    std::size_t packets = packetMark();
    GetSupportedParameters(f(), kInfoDevice);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(
        logSince(mark).filter("forced.pid"),
        QStringList{">>> ERROR: forced.pid is larger than 64 KiB, far larger than such a file gets: it is "
                    "not read; no parameters are forced"});
    EXPECT_GE(parameterRequestsSince(packets), 1u); // the list is still asked for
    EXPECT_EQ(list()[0], 0x8000);

    // About 60,000 bytes stay below 64 KiB, so this file is read and its second line fails to
    // convert. The escape byte ends its string literal because digits after it in the same literal
    // would become part of the hexadecimal escape.
    writeWorkFile("forced.pid", "130\r\n\x1B" + std::string(60000, '2') + "\r\n");
    packets = packetMark();
    GetSupportedParameters(f(), kInfoDevice);
    // The excerpt is 40 characters long after escaping: four for \x1B and 36 digits, followed by
    // the dots.
    const std::string shown =
        "forced.pid, line 2: '\\x1B" + std::string(36, '2') + "...' is not a valid integer value";
    EXPECT_EQ(dialogs.errors, QStringList{QString::fromStdString(shown)});
    EXPECT_EQ(parameterRequestsSince(packets), 0u);
}

TEST_F(ParamsDeviceInfo, OddLengthListIgnoresTheTrailingByte) {
    auto& r = add(std::make_unique<sim::SimResponder>(kInfoDevice));
    // Five bytes make two ids, 0x0082 and 0x0080. The single byte left over must not turn into a
    // third id, so index 2 stays 0.
    answerWith(r, kPidSupportedParameters, {0x00, 0x82, 0x00, 0x80, 0x01}, false);
    start();
    click("Button1");
    GetSupportedParameters(f(), kInfoDevice);
    EXPECT_EQ(list()[0], kPidDeviceLabel);
    EXPECT_EQ(list()[1], kPidDeviceModelDescription);
    EXPECT_EQ(list()[2], 0);
}

TEST_F(ParamsDeviceInfo, CategoryTexts) {
    const std::pair<std::uint16_t, const char*> cases[] = {{0x0200, "undefined"},
                                                           {0x0000, "Not Declared"},
                                                           {0x7101, "Test-Equipment"},
                                                           {0x0601, "Relais / Schütze"}};
    // The counter gives each category its own UID and starts again at 1 before the second loop, so
    // both loops build the same UIDs in the same order.
    std::uint32_t device = 1;
    for (auto [category, expected] : cases) {
        addFixture(makeUid(0x7FF0, device++), [category](sim::FixtureDesign& s) { s.category = category; });
    }
    start();
    click("Button1");
    device = 1;
    for (auto [category, expected] : cases) {
        GetDeviceInfo(f(), makeUid(0x7FF0, device++));
        // The expected text is decoded as UTF-8, as one of the category names contains an umlaut.
        EXPECT_EQ(text("Edit8"), QString::fromUtf8(expected)) << category;
    }
}

TEST_F(ParamsDeviceInfo, StartAddressPlacesTheFaderWindow) {
    struct Case {
        int address; // -1: no footprint, DEVICE_INFO reports 0xFFFF
        const char* shown;
        int window;
        bool addressSet;
    };
    // Near the bottom the window starts five below the address: 6 gives 1 and 7 gives 2. At the
    // top that offset does not hold: 489 and 512 both give 489, the start of the last 24 slots,
    // and so does a device without an address.
    const Case cases[] = {
        {-1, "no StartAddress", 489, false},
        {6, "6", 1, true},
        {7, "7", 2, true},
        {489, "489", 489, true},
        {512, "512", 489, true},
    };
    std::uint32_t device = 1;
    for (const Case& c : cases) {
        addFixture(makeUid(0x7FF0, device++), [&c](sim::FixtureDesign& s) {
            // A fixture without personalities has no footprint, which is how the test gets a
            // DEVICE_INFO with no start address.
            if (c.address < 0)
                s.personalities.clear();
            else
                s.startAddress = std::uint16_t(c.address);
        });
    }
    start();
    click("Button1");
    device = 1;
    for (const Case& c : cases) {
        // None of the cases expects 100, so a call that failed to move the slider would be
        // noticed.
        w<QAbstractSlider>("ScrollBar25")->setValue(100);
        GetDeviceInfo(f(), makeUid(0x7FF0, device++));
        EXPECT_EQ(text("Edit3"), c.shown) << c.address;
        EXPECT_EQ(text("Edit53"), c.shown) << c.address;
        EXPECT_EQ(w<QAbstractSlider>("ScrollBar25")->value(), c.window) << c.address;
        EXPECT_EQ(w<QPushButton>("Button4")->isEnabled(), c.addressSet) << c.address;
        // Without an address the stored number falls back to 1, so the field text and the disabled
        // button are what tell this case from a real address 1.
        EXPECT_EQ(f().params.DeviceStartAddress, c.address < 0 ? 1u : std::uint32_t(c.address));
    }
}

TEST_F(ParamsDeviceInfo, PersonalityChooserAndItsSetButton) {
    // With a single personality there is nothing to choose, so the field turns grey and its set
    // button is disabled.
    addFixture(kInfoDevice, [](sim::FixtureDesign& s) { s.personalities = {{4, "Only"}}; });
    addFixture(kInfoDeviceB, [](sim::FixtureDesign& s) {
        s.personalities = {{6, "One"}, {12, "Two"}, {1, "Three"}};
        s.personality = 2;
    });
    startAndSelect(kInfoDevice);
    GetDeviceInfo(f(), kInfoDevice);
    EXPECT_EQ(colour("Edit4"), kColorGrey);
    EXPECT_FALSE(w<QPushButton>("Button5")->isEnabled());
    EXPECT_EQ(text("Edit10"), "4");

    // The second device is read but not selected: the getter goes by the UID it is given. It also
    // has to undo the grey field and disabled button left by the first read.
    GetDeviceInfo(f(), kInfoDeviceB);
    EXPECT_EQ(colour("Edit4"), kColorWhite);
    EXPECT_TRUE(w<QPushButton>("Button5")->isEnabled());
    EXPECT_EQ(w<UpDown>("UpDown1")->max(), 3);
    EXPECT_EQ(w<UpDown>("UpDown1")->position(), 2);
    EXPECT_EQ(text("Edit4"), "2");
    // Personality 2 is the entry with 12 slots, so the footprint shown belongs to the current
    // personality and not to the first.
    EXPECT_EQ(text("Edit10"), "12");
    EXPECT_EQ(f().params.CurrentPersonality, 2);
}

TEST_F(ParamsDeviceInfo, ShortDeviceInfoKeepsTheDefaults) {
    auto& r = add(std::make_unique<sim::SimResponder>(kInfoDevice));
    // These five bytes already hold a model id and the start of a category. None of it may be
    // used: a short answer is dropped whole.
    answerWith(r, kPidDeviceInfo, {0x01, 0x00, 0x00, 0x01, 0x05}, false);
    start();
    click("Button1");
    w<QAbstractSlider>("ScrollBar25")->setValue(100);
    const qsizetype mark = log().size();
    GetDeviceInfo(f(), kInfoDevice);
    for (const char* field : {"Edit3", "Edit4", "Edit8", "Edit53"})
        EXPECT_EQ(text(field), "unknown") << field;
    // The slider keeps its place, since an answer without a start address gives no reason to move
    // it.
    EXPECT_EQ(w<QAbstractSlider>("ScrollBar25")->value(), 100);
    EXPECT_TRUE(logSince(mark).contains("   response too short: 5 of 16 bytes"));
}

TEST_F(ParamsDeviceInfo, LabelIsSentCutToThirtyTwoAndKeptInTheNameFile) {
    const QString forty = "0123456789012345678901234567890123456789";
    // The first label is cut from 40 to 32 characters. The empty one must still be sent, as a SET
    // without data, and not be taken for nothing to do.
    const QString cases[] = {forty, ""};
    auto& fixture = addFixture(kInfoDevice, [](sim::FixtureDesign& s) { s.deviceLabel = "Old"; });
    // The file has to exist before the window starts, because the names are read at start-up.
    writeWorkFile("devnames.lst", "0102ABCDEF00=Other\r\n");
    startAndSelect(kInfoDevice);
    // The SET goes out only when DEVICE_LABEL is in the supported list, so that list is read
    // first.
    GetSupportedParameters(f(), kInfoDevice);
    for (const QString& label : cases) {
        typeInto(w<QLineEdit>("Edit20"), label);
        w<QPushButton>("Button3")->setEnabled(true);
        const std::size_t mark = packetMark();
        click("Button3");
        auto sets = requests(kPidDeviceLabel, kSetCommand, mark);
        ASSERT_EQ(sets.size(), 1u);
        // The cut counts characters, not bytes. For these plain digits both are the same, so 32
        // characters make 32 bytes.
        const std::string sent = label.left(32).toStdString();
        EXPECT_EQ(dataOf(sets[0]), sim::Bytes(sent.begin(), sent.end()));
        EXPECT_EQ(fixture.label, sent);
        EXPECT_EQ(requests(kPidDeviceLabel, kGetCommand, mark).size(), 1u); // the read-back
        EXPECT_EQ(text("Edit20"), label.left(32));
        // The whole list is written back: the other responder's name stays.
        EXPECT_EQ(readWorkFile("devnames.lst"), "0102ABCDEF00=Other\r\n7FF000000A01=" + sent + "\r\n");
    }
}

TEST_F(ParamsDeviceInfo, UnsupportedLabelIsStillKeptAndAnUnwritableFileIsReported) {
    // Without a label the fixture does not list DEVICE_LABEL, so the click sends nothing, neither
    // a SET nor a read-back. The name is kept in the local file all the same.
    addFixture(kInfoDevice, [](sim::FixtureDesign& s) { s.deviceLabel.reset(); });
    startAndSelect(kInfoDevice);
    GetSupportedParameters(f(), kInfoDevice);
    typeInto(w<QLineEdit>("Edit20"), "Front truss");
    w<QPushButton>("Button3")->setEnabled(true);
    const std::size_t mark = packetMark();
    click("Button3");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    EXPECT_EQ(readWorkFile("devnames.lst"), "7FF000000A01=Front truss\r\n");

    std::filesystem::remove(workFile("devnames.lst"));
    // A folder with the file's name makes the write fail. The window was already running, so this
    // is a failed write and not a failed read at start-up.
    std::filesystem::create_directory(workFile("devnames.lst"));
    click("Button3");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("devnames.lst"));
}

// A name file that cannot be read at start-up is named in the log once and never rewritten: a
// label SET says so in a line instead, and every name the file held stays there.
TEST_F(ParamsDeviceInfo, UnreadableNameFileIsNeverOverwritten) {
    const std::string threeNames = "0102ABCDEF00=Left\r\n0102ABCDEF01=Centre\r\n0102ABCDEF02=Right\r\n";
    // The padding alone is 4 MiB, so together with the names the file is over the limit.
    const std::string huge = threeNames + std::string(4 * 1024 * 1024, '#');
    struct Case {
        const char* what;
        const char* startLine;
    };
    const Case cases[] = {
        {"larger than any real one",
         ">>> ERROR: devnames.lst is larger than 4 MiB, far larger than such a file gets: it is not "
         "read; it is left as it is"},
        {"reading fails", ">>> ERROR: devnames.lst could not be read; it is left as it is"},
        {"a folder", ">>> ERROR: devnames.lst could not be read: it is not a file; it is left as it is"},
    };
    addFixture(kInfoDevice, [](sim::FixtureDesign& s) { s.deviceLabel = "Old"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old window goes before the file is replaced and the new one starts after it, because
        // whether the file was readable is settled at start-up.
        window.reset();
        // The entry may be a file, a link or a folder from the previous case, so the removal has
        // to cope with each.
        std::filesystem::remove_all(workFile("devnames.lst"));
        // This compares pointers, not text. It works because c refers to the array element itself,
        // so both sides are the same pointer.
        if (c.what == cases[0].what) writeWorkFile("devnames.lst", huge);
        if (c.what == cases[1].what) // reading this file gives an I/O error, even for root
            std::filesystem::create_symlink("/proc/self/mem", workFile("devnames.lst"));
        if (c.what == cases[2].what) std::filesystem::create_directory(workFile("devnames.lst"));
        startAndSelect(kInfoDevice);
        // The whole filtered list is compared, so the line must appear exactly once.
        EXPECT_EQ(log().filter("devnames.lst"), QStringList{c.startLine});
        GetSupportedParameters(f(), kInfoDevice);
        typeInto(w<QLineEdit>("Edit20"), "Front truss");
        w<QPushButton>("Button3")->setEnabled(true);
        const qsizetype mark = log().size();
        click("Button3");
        EXPECT_EQ(logSince(mark).filter("devnames.lst"),
                  QStringList{">>> ERROR: devnames.lst was not rewritten: it could not be read at start-up, "
                              "and a rewrite would lose the names it holds"});
        // Refusing to rewrite is reported in the log alone. A write that was tried and failed, as
        // in the test above, brings an error box instead.
        EXPECT_TRUE(dialogs.errors.isEmpty());
        if (c.what == cases[0].what) {
            EXPECT_EQ(readWorkFile("devnames.lst"), huge);
        }
        if (c.what == cases[1].what) {
            // A rewrite could have put a plain file in place of the link, so the test checks that
            // the link is still there.
            EXPECT_TRUE(std::filesystem::is_symlink(workFile("devnames.lst")));
        }
        if (c.what == cases[2].what) {
            EXPECT_TRUE(std::filesystem::is_directory(workFile("devnames.lst")));
        }
    }
    // The last case leaves a folder behind under the file's name, so it is removed here.
    std::filesystem::remove_all(workFile("devnames.lst"));
}

TEST_F(ParamsDeviceInfo, LabelReadEnablesTheSetButtonWhateverTheAnswer) {
    auto& empty = add(std::make_unique<sim::SimResponder>(kInfoDevice));
    answerWith(empty, kPidDeviceLabel, {});
    auto& refusing = add(std::make_unique<sim::SimResponder>(kInfoDeviceB));
    // This responder lists the label but refuses to give it, so the request is sent and answered
    // without any text.
    refusing.addParameter(kPidDeviceLabel, [](sim::SimResponder&, const sim::Bytes&) {
        return sim::SimReply::nack(kNackHardwareFault);
    });
    start();
    click("Button1");
    // An empty label is a valid answer and empties the field, while a refusal leaves the text that
    // was there. The field is filled before each read so that the two can be told apart.
    const std::pair<Uid, const char*> cases[] = {{kInfoDevice, ""}, {kInfoDeviceB, "kept"}};
    for (auto [uid, expected] : cases) {
        select(uid); // a list click on the Config tab disables Button3
        ASSERT_FALSE(w<QPushButton>("Button3")->isEnabled());
        GetSupportedParameters(f(), uid);
        w<QLineEdit>("Edit20")->setText("kept");
        GetDeviceLabel(f(), uid);
        EXPECT_EQ(text("Edit20"), expected);
        EXPECT_TRUE(w<QPushButton>("Button3")->isEnabled());
    }
}

TEST_F(ParamsDeviceInfo, TextGettersDefaultsAndAnswers) {
    auto& r = add(std::make_unique<sim::SimResponder>(kInfoDevice));
    answerWith(r, kPidSoftwareVersionLabel, {'v', '2', '.', '1'}, false);
    // Listed, so a GET is sent, but refused.
    r.addParameter(kPidManufacturerLabel, [](sim::SimResponder&, const sim::Bytes&) {
        return sim::SimReply::nack(kNackUnknownPid);
    });
    start();
    click("Button1");
    GetSupportedParameters(f(), kInfoDevice);
    const std::size_t mark = packetMark();
    GetDeviceModelDescription(f(), kInfoDevice); // not listed: default, nothing sent
    // The count is checked before the manufacturer call, since that parameter is listed and its
    // request does go out.
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    GetManufacturerLabel(f(), kInfoDevice);
    GetSoftwareVersionLabel(f(), kInfoDevice);
    // A parameter that is not listed and one that is refused end alike, with a default text in the
    // field. Only the software version was answered.
    EXPECT_EQ(text("Edit16"), "  n/a");
    EXPECT_EQ(text("Edit1"), "not avail");
    EXPECT_EQ(text("Edit9"), "v2.1");
}

TEST_F(ParamsDeviceInfo, LanguageCapabilities) {
    struct Case {
        sim::Bytes answer;
        const char* shown;
        int chooserMax;
    };
    // The text shows the letters of the kept languages and then three codes, each first letter
    // times 256 plus the second: "de" is 100 * 256 + 101 = 25701. The chooser counts from 0, so
    // its maximum is one less than the number of languages kept, and 0 when there are none.
    const Case cases[] = {
        {{'d', 'e', 'e', 'n'}, "deen 25701  25966  0", 1},
        // Five languages: the first four are kept.
        {{'d', 'e', 'e', 'n', 'd', 'a', 'f', 'r', 'i', 't'}, "deendafr 25701  25966  25697", 3},
        {{}, " 0  0  0", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new window and device, as all three use the same UID with a different
        // answer.
        window.reset();
        makeDevice();
        auto& r = add(std::make_unique<sim::SimResponder>(kInfoDevice));
        answerWith(r, kPidLanguageCapabilities, c.answer);
        start();
        click("Button1");
        GetSupportedParameters(f(), kInfoDevice);
        GetLanguageCapabilities(f(), kInfoDevice);
        EXPECT_EQ(text("Edit73"), c.shown);
        EXPECT_EQ(w<UpDown>("UpDown45")->min(), 0);
        EXPECT_EQ(w<UpDown>("UpDown45")->max(), c.chooserMax);
        EXPECT_TRUE(w("Edit73")->isEnabled());
        EXPECT_FALSE(w("UpDown45")->isHidden());
        EXPECT_FALSE(w("Label123")->isHidden());
    }
}

TEST_F(ParamsDeviceInfo, LanguageSettingPositionsTheChooserByCode) {
    using codec::languageCode;
    auto& fixture = add(sim::makeMovingHead(kInfoDevice)); // de, en, da; English set
    startAndSelect(kInfoDevice);
    GetSupportedParameters(f(), kInfoDevice);
    // The capabilities come before the language, because the chooser's position is an index into
    // the list read here: de is 0, en is 1 and da is 2.
    GetLanguageCapabilities(f(), kInfoDevice);
    GetLanguage(f(), kInfoDevice);
    EXPECT_EQ(w<UpDown>("UpDown45")->position(), 1);
    EXPECT_EQ(text("Edit73"), "English");

    // Choosing Danish and writing it.
    w<UpDown>("UpDown45")->click(UpDown::Up);
    EXPECT_EQ(text("Edit73"), "Dansk");
    EXPECT_TRUE(w<QPushButton>("Button33")->isEnabled());
    SetLanguage(f(), kInfoDevice);
    EXPECT_EQ(fixture.language, languageCode('d', 'a'));

    // A language the program does not name (French) puts the chooser at 0.
    fixture.language = languageCode('f', 'r');
    GetLanguage(f(), kInfoDevice);
    EXPECT_EQ(w<UpDown>("UpDown45")->position(), 0);
    EXPECT_EQ(text("Edit73"), "Deutsch");
}

TEST_F(ParamsDeviceInfo, UrlsAndSerialNumberFillTheInfoLine) {
    // 70 characters are six more than the 64 the program keeps, so the cut shows in the field and
    // in the stored text.
    const std::string serial70(70, 'S');
    addFixture(kInfoDevice, [&](sim::FixtureDesign& s) {
        s.manufacturerUrl = "https://maker.example/";
        s.productUrl = "https://maker.example/p1";
        s.serialNumber = serial70;
    });
    startAndSelect(kInfoDevice);
    GetSupportedParameters(f(), kInfoDevice);
    GetManufacturerUrl(f(), kInfoDevice);
    EXPECT_EQ(text("Edit69"), "MANUFACTURER: https://maker.example/");
    // Each getter makes its own text the one shown and raises the chooser's maximum to its place.
    // The manufacturer URL has place 0, so there is nothing to step to yet.
    EXPECT_EQ(w<UpDown>("UpDown41")->max(), 0);
    GetProductUrl(f(), kInfoDevice);
    GetSerialNumber(f(), kInfoDevice);
    const QString serial64 = QString::fromStdString(serial70.substr(0, 64));
    EXPECT_EQ(text("Edit69"), "  MFR SERIAL: " + serial64);
    // The serial number has place 3 although only three texts were read: place 2 belongs to the
    // firmware URL and stays in the range.
    EXPECT_EQ(w<UpDown>("UpDown41")->max(), 3);
    EXPECT_EQ(w<UpDown>("UpDown41")->position(), 3);
    EXPECT_FALSE(w("UpDown41")->isHidden());
    EXPECT_EQ(text("Edit70"), serial64);
    EXPECT_TRUE(w("Edit70")->isEnabled());
    EXPECT_FALSE(w("Label121")->isHidden());
    for (const char* b : {"Button32", "Button33"}) {
        EXPECT_TRUE(w(b)->isEnabled()) << b;
        EXPECT_FALSE(w(b)->isHidden()) << b;
    }
    const auto& texts = f().params.DeviceInfoTexts;
    EXPECT_EQ(texts[0], "MANUFACTURER: https://maker.example/");
    EXPECT_EQ(texts[1], " PRODUCT URL: https://maker.example/p1");
    // The serial number is stored without its caption, unlike the two URLs. The caption is added
    // for the info line, and Edit70 shows the bare number.
    EXPECT_EQ(texts[3], serial64.toStdString());

    // The chooser walks the texts; the firmware URL is never read.
    EXPECT_TRUE(w("UpDown41")->isEnabled());
    w<UpDown>("UpDown41")->click(UpDown::Down);
    // The step from 3 to 2 reaches the place that was not read, so the field is compared with
    // whatever is stored there. The next step reaches the product URL at 1.
    EXPECT_EQ(text("Edit69"), QString::fromStdString(texts[2]));
    w<UpDown>("UpDown41")->click(UpDown::Down);
    EXPECT_EQ(text("Edit69"), " PRODUCT URL: https://maker.example/p1");
}

TEST_F(ParamsDeviceInfo, SerialNumberIsWrittenAsItsFirstTwentyCharacters) {
    auto& fixture = addFixture(kInfoDevice, [](sim::FixtureDesign& s) { s.serialNumber = ""; });
    startAndSelect(kInfoDevice);
    GetSupportedParameters(f(), kInfoDevice);
    // The text has 25 letters, A to Y. The twentieth is T, where the written number has to end.
    w<QLineEdit>("Edit70")->setText("ABCDEFGHIJKLMNOPQRSTUVWXY");
    SetSerialNumber(f(), kInfoDevice);
    EXPECT_EQ(fixture.serialNumber, "ABCDEFGHIJKLMNOPQRST");
    // A line of the log has to match this text as a whole, so the wording here must follow the
    // program's letter for letter.
    EXPECT_TRUE(log().contains("Setting Mnufacturer Serial of Device 7FF000000A01"));
}

} // namespace
} // namespace lumivex::test
