// The GET button's read-all sequence on a whole window and the virtual rig: order, the extended
// block, the end-of-read states, the demo rig, and the parameters a full read-all requests.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "params/ReadAll.h"
#include "support/ParamsTestFixture.h"
#include "views/Indicator.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

// The first argument of makeUid is the maker's ID, the part that decides about the extended block.
// 7FF0 is one of the built-in extended makers; 7FFE is not and gets the block only through the
// XMFR setting or after a listed maker has been read.
constexpr Uid kListed = makeUid(0x7FF0, 0x10000001);  // dimmer pack, own maker
constexpr Uid kUnknown = makeUid(0x7FFE, 0x00C0FFEE); // fog machine of another maker

// Drives reads the way a user does, by selection and the GET button, and judges them by the log
// lines and by what the window shows.
class ParamsReadAll : public ParamsFixture {
  protected:
    // The label names the responder the extended block last ran for, so comparing the whole
    // caption keeps a block run for another device from counting. The chooser must be enabled as
    // well.
    bool extendedBlockRan(Uid uid) {
        return w<QLabel>("Label79")->text() == "DEVICE: " + QString::fromStdString(uidText(uid)) &&
               w("UpDown42")->isEnabled();
    }
    // The log position is taken after the selection and before the click, so the returned lines
    // belong to the read alone. A caller that needs that position gets it through `mark`.
    QStringList read(Uid uid, qsizetype* mark = nullptr) {
        select(uid);
        const qsizetype from = log().size();
        if (mark) *mark = from;
        click("Button2");
        return operationLines(from);
    }
};

// The UID follows each text directly, so a space before it has to be part of the text. "Getting
// device hours of Device" has none and is expected as "Getting device hours of
// Device7FF010000001".
QStringList withUid(const QStringList& texts, Uid uid) {
    QStringList out;
    for (const QString& t : texts)
        out << t + QString::fromStdString(uidText(uid));
    return out;
}

// Covers the longest dimmer read: the exact line order, the number of requests behind those lines,
// the values shown and the state the window is left in.
TEST_F(ParamsReadAll, ListedMakerIsReadInOrderIntoTheConfigTab) {
    add(sim::makeDimmerPack(kListed));
    startAndSelect(kListed);
    // Marked before the read so that the count further down includes every parameter request the
    // read causes.
    const std::size_t packets = packetMark();
    const QStringList lines = read(kListed);
    const QStringList allReads = withUid({"Getting Supported Parameters of Device ",
                                          "Getting Device Info of Device ",
                                          "Getting device info of Device ",
                                          "Getting status of Device ",
                                          "Getting Device Name of Device ",
                                          "Getting Device Description of Device ",
                                          "Getting personality label of Device ",
                                          "Getting Dimmer Info of Device ",
                                          "Getting MinLevel of Device ",
                                          "Getting MaxLevel of Device ",
                                          "Getting device hours of Device",
                                          "Getting manufacturer of Device ",
                                          "Getting Startups of Device ",
                                          "Getting Output Response of Device ",
                                          "Getting Output Curve of Device ",
                                          "Getting Language Capabilities of Device ",
                                          "Getting Language Setting of Device ",
                                          "Getting Output Frequency of Device ",
                                          "Getting Identify Mode of Device ",
                                          "Getting Identify Status of Device ",
                                          "Getting Software Version of Device ",
                                          "Getting Manufacturer URL Device ",
                                          "Getting Product URL of Device ",
                                          "Getting Manufacturer Serial Number Device ",
                                          "Getting Communication Status of Device ",
                                          "Getting MinMaxMode of Device ",
                                          "Getting User Curve Data of Device "},
                                         kListed);
    // The pack's manufacturer parameters are described after the list (it gives no descriptions).
    QStringList expected = allReads;
    // These two lines carry no UID, so they are added after withUid has run. Index 0 is the
    // supported parameters line, and inserting at 1 and then 2 keeps 8341 ahead of DCCD. That
    // makes 27 + 2 = 29 lines, and the request count below comes to 29 - 1 + 11 = 39.
    expected.insert(1, "Getting new description for parameter 8341");
    expected.insert(2, "Getting new description for parameter DCCD");
    EXPECT_EQ(lines, expected);
    // Two lines for DEVICE_INFO; the description GETs of 3 response times, 5 curves and 3
    // frequencies write no line.
    EXPECT_EQ(parameterRequestsSince(packets), std::size_t(expected.size() - 1 + 3 + 5 + 3));

    EXPECT_EQ(text("Edit67"), "7FF010000001");
    EXPECT_EQ(text("Edit16"), "DP-6 Dimmer Pack 6 x 10 A");
    EXPECT_EQ(text("Edit20"), "Stage left dimmers");
    EXPECT_EQ(text("Edit8"), "Dimmerpack");
    // The degree sign is not ASCII, so the expected text is decoded explicitly as UTF-8.
    EXPECT_EQ(text("Edit31"), QString::fromUtf8("OK; Temp. 35°C"));
    EXPECT_EQ(colour("Edit31"), kColorLime);
    EXPECT_EQ(text("Edit1"), "LUMIVEX Prototypes");
    EXPECT_EQ(text("Edit9"), "2.4.0");
    EXPECT_EQ(text("Edit3"), "1");
    EXPECT_EQ(text("Edit10"), "6");
    EXPECT_EQ(text("Edit17"), "6 channels 8 bit");
    // The leading spaces here and in the next field are part of the displayed text; the comparison
    // is exact.
    EXPECT_EQ(text("Edit21"), "  1234");
    EXPECT_EQ(text("Edit19"), "  87");
    EXPECT_EQ(text("Edit73"), "Deutsch");
    EXPECT_EQ(text("Edit69"), "  MFR SERIAL: DP6-000101");
    EXPECT_EQ(f().params.LastReadDevice, kListed);
    EXPECT_EQ(w<QLabel>("Label76")->text(), "0  short telegrams");

    // End of the read.
    EXPECT_TRUE(extendedBlockRan(kListed));
    EXPECT_TRUE(w("Button46")->isEnabled());
    // The read-all leaves the access GET disabled; an access read enables it again.
    EXPECT_FALSE(w("Button27")->isEnabled());
    for (const char* b : {"Button2", "Button10", "Button3", "Button4", "Button5"})
        EXPECT_TRUE(w(b)->isEnabled()) << b;
    auto* bar = w<QProgressBar>("ProgressBar2");
    // The bar has its own scale: it ends at 43 of 43 although this read sends 39 requests.
    EXPECT_EQ(bar->maximum(), 43);
    EXPECT_EQ(bar->value(), 43);
    EXPECT_EQ(w("TabSheet2")->palette().color(QPalette::Window), kColorYellow);
}

// The extended block is sticky. Reading a listed maker sets a flag that also opens the block for
// other makers, and a new discovery clears it. The same fixture is therefore read three times:
// before the listed one, after it, and after the discovery.
TEST_F(ParamsReadAll, OtherMakersGetTheExtendedBlockOnlyAfterAListedOneUntilDiscovery) {
    add(sim::makeDimmerPack(kListed));
    add(sim::makeUnknownMakerFixture(kUnknown));
    startAndSelect(kUnknown);

    // The list ends at the software version. The lines that follow it in the dimmer pack's read,
    // from the manufacturer URL on, are absent.
    const QStringList standardOnly = withUid(
        {"Getting Supported Parameters of Device ", "Getting Device Info of Device ",
         "Getting device info of Device ", "Getting status of Device ", "Getting Device Name of Device ",
         "Getting Device Description of Device ", "Getting personality label of Device ",
         "Getting manufacturer of Device ", "Getting Startups of Device ",
         "Getting Identify Status of Device ", "Getting Software Version of Device "},
        kUnknown);
    EXPECT_EQ(read(kUnknown), standardOnly);
    EXPECT_FALSE(extendedBlockRan(kUnknown));
    // The standard part alone is enough to fill the category and the status line.
    EXPECT_EQ(text("Edit8"), "Fog & Haze");
    EXPECT_EQ(text("Edit31"), "Low Fluid");

    // Only the side effect on the flag matters here, so the returned lines are dropped.
    read(kListed);
    EXPECT_TRUE(extendedBlockRan(kListed));
    read(kUnknown);
    EXPECT_TRUE(extendedBlockRan(kUnknown));

    // Discovery resets the flag, so the read after it behaves like the very first one.
    click("Button1");
    EXPECT_EQ(f().params.ExtendedReadFlag, 0);
    read(kUnknown);
    EXPECT_FALSE(extendedBlockRan(kUnknown));
}

// Tests the parsing of the setting directly, without any device or read.
TEST_F(ParamsReadAll, ExtendedManufacturerSetting) {
    struct Case {
        const char* value; // nullptr: key missing
        std::vector<std::uint16_t> ids;
    };
    // Ten consecutive IDs, starting at the prototype maker's own.
    std::vector<std::uint16_t> builtIn;
    for (std::uint16_t i = 0; i < 10; ++i)
        builtIn.push_back(std::uint16_t(kPrototypeManufacturerId + i));
    // A valid list replaces the built-in IDs instead of adding to them. Commas, semicolons and
    // spaces separate entries, the 0x prefix is optional and lower case is accepted, so "abcd"
    // gives 0xABCD. One bad entry rejects the whole list: "7FF0,zz" falls back to the ten built-in
    // IDs, not to 7FF0 alone. "12345" does not fit 16 bits and falls back too.
    const Case cases[] = {
        {nullptr, builtIn},   {"7FFE, 0x1234;abcd", {0x7FFE, 0x1234, 0xABCD}},
        {"7FF0,zz", builtIn}, {"", builtIn},
        {"12345", builtIn},
    };
    create();
    for (const Case& c : cases) {
        // Removed first so that a case without a value cannot inherit the value of an earlier one.
        f().settings.list.remove(kExtendedManufacturersKey);
        if (c.value) f().settings.list.set(kExtendedManufacturersKey, c.value);
        EXPECT_EQ(ExtendedManufacturerIds(f()), c.ids) << (c.value ? c.value : "missing");
    }
}

// No listed maker is on the line, so the block can only come from the setting and not from the
// sticky flag.
TEST_F(ParamsReadAll, SettingMakesAnotherMakerExtended) {
    add(sim::makeUnknownMakerFixture(kUnknown));
    // Written before the window starts, because the setting has to be there when the configuration
    // is loaded.
    writeWorkFile("config.lvx", "PLANG=1\r\nXMFR=7FFE\r\n");
    startAndSelect(kUnknown);
    read(kUnknown);
    EXPECT_TRUE(extendedBlockRan(kUnknown));
}

// The read-all looks for a configuration file named after the UID of the responder it read, and
// offers to load it.
TEST_F(ParamsReadAll, ConfigurationFileShowsTheLoadButton) {
    add(sim::makeDimmerPack(kListed));
    startAndSelect(kListed);
    read(kListed);
    // Without a file the button may be either hidden or disabled; both keep it from being used.
    EXPECT_TRUE(w("Button47")->isHidden() || !w("Button47")->isEnabled());

    // The file appears while the device is already selected, and the second read is what brings up
    // the button.
    writeWorkFile("7FF010000001.cfg", "DMXADR=1\r\n");
    read(kListed);
    EXPECT_FALSE(w("Button47")->isHidden());
    EXPECT_TRUE(w("Button47")->isEnabled());
    EXPECT_FALSE(w("Animate3")->isHidden());
    EXPECT_EQ(w<Indicator>("Animate3")->color(), kColorWhite);
}

TEST_F(ParamsReadAll, NothingSelectedReadsNothing) {
    add(sim::makeDimmerPack(kListed));
    start();
    click("Button1");
    selectNone();
    // A disabled Qt button ignores clicks, so it is enabled by hand to reach the handler with
    // nothing selected.
    w("Button2")->setEnabled(true);
    const std::size_t mark = packetMark();
    click("Button2");
    EXPECT_EQ(dialogs.messages, QStringList{"Please select a device from device list"});
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    // The early exit must leave the buttons usable, or the user could not select a device and try
    // again.
    EXPECT_TRUE(w("Button2")->isEnabled());
    EXPECT_TRUE(w("Button10")->isEnabled());
}

// Every preset reads differently: category, footprint, status line.
TEST_F(ParamsReadAll, DemoRigFixturesReadLikeTheirKind) {
    struct Case {
        Uid uid;
        const char* category;
        const char* footprint;
        const char* status;
        QColor colour;
        const char* address;
    };
    // No two neighbouring rows share a status text or an address, so a field left over from the
    // previous fixture fails the check. The 7FFE fixture comes last, after listed makers, but the
    // fields compared here belong to the standard part.
    const Case cases[] = {
        {makeUid(0x7FF0, 0x10000001), "Dimmerpack", "6", "OK; Temp. 35°C", kColorLime, "1"},
        {makeUid(0x7FF0, 0x20000002), "Relais / Schütze", "6", "Breaker 3 tripped", kColorRed, "100"},
        {makeUid(0x7FF1, 0x30000003), "Moving Head", "24", "Hot, 92°C", kColorYellow, "201"},
        {makeUid(0x7FF2, 0x40000004), "PWM Driver", "4", "ok", kColorLime, "33"},
        {makeUid(0x7FFE, 0x00C0FFEE), "Fog & Haze", "2", "Low Fluid", kColorYellow, "400"},
    };
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    click("Button1");
    // Checked before the loop, since each read needs its fixture in the device list.
    EXPECT_EQ(f().devices.DeviceCount, 5);
    for (const Case& c : cases) {
        read(c.uid);
        EXPECT_EQ(text("Edit8"), QString::fromUtf8(c.category)) << c.category;
        EXPECT_EQ(text("Edit10"), c.footprint) << c.category;
        EXPECT_EQ(text("Edit31"), QString::fromUtf8(c.status)) << c.category;
        EXPECT_EQ(colour("Edit31"), c.colour) << c.category;
        EXPECT_EQ(text("Edit3"), c.address) << c.category;
    }
}

// A full read-all of the moving head (the preset with the most parameters) over each link kind:
// the parameters requested on the line in the sequence's order, no request twice, and the bar full at
// the end. How long it takes is measured by bench/readall_bench.
TEST_F(ParamsReadAll, FullReadAllRequestsEachParameterOnceInOrder) {
    const Uid head = makeUid(0x7FF1, 0x30000003);
    // The order is that of the sequence, not of the numbers. SLOT_DESCRIPTION appears 24 times,
    // matching the moving head's footprint of 24, which makes 49 requests in all.
    const std::vector<std::uint16_t> expected = {
        0x0050, // SUPPORTED_PARAMETERS
        0x0060, // DEVICE_INFO
        0x0030, // STATUS_MESSAGES
        0x0082, // DEVICE_LABEL
        0x0080, // DEVICE_MODEL_DESCRIPTION
        0x00E1, // DMX_PERSONALITY_DESCRIPTION
        0x0400, // DEVICE_HOURS
        0x0401, // LAMP_HOURS
        0x0081, // MANUFACTURER_LABEL
        0x0405, // DEVICE_POWER_CYCLES
        0x00A0, // LANGUAGE_CAPABILITIES
        0x00B0, // LANGUAGE
        0x1040, // IDENTIFY_MODE
        0x1000, // IDENTIFY_DEVICE
        0x00C0, // SOFTWARE_VERSION_LABEL
        0x00D0, // manufacturer URL
        0x00D1, // product URL
        0x00D3, // serial number
        0x0015, // COMMS_STATUS
        0x0120, // SLOT_INFO, then SLOT_DESCRIPTION of each of the 24 slots
        0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121,
        0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121, 0x0121,
        0x0122, // DEFAULT_SLOT_VALUE
        0x0500, // DISPLAY_INVERT
        0x0600, // PAN_INVERT
        0x0601, // TILT_INVERT
        0x0602, // PAN_TILT_SWAP
    };
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        const char* name = kind == sim::DeviceKind::ProWidget ? "Pro widget" : "direct link";
        // The old window goes first, so the device is never replaced underneath a window that
        // still uses it.
        window.reset();
        makeDevice(kind);
        add(sim::makeMovingHead(head));
        startAndSelect(head);
        // Taken after discovery and selection, so their packets stay out of the comparison.
        const std::size_t mark = packetMark();
        read(head);

        std::vector<std::uint16_t> pids;
        // Each request (PID and data) once: the slot descriptions differ in their slot.
        std::vector<sim::Bytes> asked;
        for (std::size_t i = mark; i < device->linePackets.size(); ++i) {
            const sim::Bytes& p = device->linePackets[i];
            // Skips packets that are not RDM, such as DMX frames. The length test comes first
            // because the header bytes are indexed from here on.
            if (p.size() < kRdmData || p[kRdmStartCode] != kRdmStartCodeValue) continue;
            // A read-all must not change the fixture, so a SET among these packets fails the test.
            EXPECT_EQ(p[kRdmCommandClass], kGetCommand) << name;
            // The PID travels high byte first: 01 21 becomes 0x0121.
            pids.push_back(std::uint16_t((p[kRdmPid] << 8) | p[kRdmPid + 1]));
            // PID and data together identify a request. The descriptions of slots 0 and 1 are 01
            // 21 00 00 and 01 21 00 01, so they count as different.
            sim::Bytes request(p.begin() + kRdmPid, p.begin() + kRdmPid + 2);
            const sim::Bytes data = dataOf(p);
            request.insert(request.end(), data.begin(), data.end());
            asked.push_back(request);
        }
        EXPECT_EQ(pids, expected) << name;
        // Sorting puts equal requests next to each other, where adjacent_find sees them. The PID
        // list could not show this: asking for one slot twice and leaving another out still gives
        // 24 times 0x0121.
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end()) << name << ": a request twice";

        auto* bar = w<QProgressBar>("ProgressBar2");
        EXPECT_EQ(bar->value(), bar->maximum()) << name;
    }
}

// The read-all points the Special tab's mute menu at the responder it read, captions included,
// whatever the menu showed before.
TEST_F(ParamsReadAll, MuteMenuAddressesTheResponderReadWithItsCaptions) {
    const Uid relays = makeUid(0x7FF0, 0x20000002);
    add(sim::makeDimmerPack(kListed));
    add(sim::makeRelayPack(relays));
    startAndSelect(kListed);
    read(kListed);
    auto* chooser = w<UpDown>("UpDown42");
    // Two steps up take the menu away from its device entry, so the next read has something to
    // reset. The ASSERT makes sure that this starting point was really reached.
    chooser->click(UpDown::Up);
    chooser->click(UpDown::Up);
    ASSERT_EQ(w<QPushButton>("Button43")->text(), "  MUTE ALL");

    read(relays);
    // Position, target and captions must change together; otherwise the button would announce one
    // responder and mute another.
    EXPECT_EQ(chooser->position(), 0);
    EXPECT_EQ(f().devices.MuteTarget, relays);
    EXPECT_EQ(w<QPushButton>("Button43")->text(), "  MUTE DEV");
    EXPECT_EQ(w<QPushButton>("Button44")->text(), "UNMUTE DEV");
    EXPECT_EQ(w<QLabel>("Label79")->text(), "DEVICE: 7FF020000002");
    // Discovery left both muted.
    device->line.find(relays)->muted = false;
    // With both unmuted directly in the rig, only the click can mute again. The relay pack muted
    // and the dimmer pack not shows that the message was addressed to one responder and not
    // broadcast.
    device->line.find(kListed)->muted = false;
    click("Button43");
    EXPECT_TRUE(device->line.find(relays)->muted);
    EXPECT_FALSE(device->line.find(kListed)->muted);
}

} // namespace
} // namespace lumivex::test
