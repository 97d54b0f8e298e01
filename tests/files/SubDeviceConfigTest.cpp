// Configuration files of a responder with sub-devices: each sub-device's keys carry its number
// ("STARTADR.3"), are read from it and sent back to it; a file without such keys loads as it
// always did, and a file of a responder without sub-devices is written byte for byte as before.
#include <QPushButton>
#include <string>
#include <vector>

#include "base/KeyValueList.h"
#include "files/DeviceConfig.h"
#include "sim/SubDeviceRig.h"
#include "support/ParamsTestFixture.h"
#include "views/Indicator.h"

namespace lumivex::test {
namespace {

constexpr Uid kFileRack = makeUid(0x7FF0, 0x00005F01);
constexpr Uid kFilePack = makeUid(0x7FF0, 0x00006A10);
constexpr std::uint16_t kFileAddressPid = 0x00F0, kFileLabelPid = 0x0082;

class SubDeviceConfig : public ParamsFixture {
  protected:
    void SetUp() override {
        rack = &add(sim::makeDimmerRack(kFileRack, 3));
        pack = &add(sim::makeDimmerPack(kFilePack));
        startAndSelect(kFileRack);
        press("Button2");
        ShowTab(f(), Tab::Special); // the file buttons
    }
    std::string file(Uid uid) { return readWorkFile(DeviceConfigFileName(uid).c_str()); }
    QColor loadColour() { return w<Indicator>("Animate3")->color(); }
    // Loads the file of the rack after a read that offers the load button.
    void loadRack() {
        ShowTab(f(), Tab::Config);
        press("Button2");
        ShowTab(f(), Tab::Special);
        press("Button47");
    }
    // (sub-device, data) of every SET of `pid` since `mark`.
    std::vector<std::pair<std::uint16_t, sim::Bytes>> setsOf(std::uint16_t pid, std::size_t mark) {
        std::vector<std::pair<std::uint16_t, sim::Bytes>> out;
        for (const sim::Bytes& p : requests(pid, kSetCommand, mark))
            out.emplace_back(be16(&p[kRdmSubDevice]), dataOf(p));
        return out;
    }
    sim::SubDeviceRack* rack = nullptr;
    sim::Fixture* pack = nullptr;
};

// Save: the root's keys as for any responder, then each sub-device's with its number; load after
// the rig was changed: every value goes back to the device it was read from.
TEST_F(SubDeviceConfig, RoundTripWithSubDevices) {
    press("Button46");
    KeyValueList saved;
    saved.parse(file(kFileRack));
    EXPECT_EQ(saved.value("DEVICELABEL"), "Rack FOH");
    EXPECT_EQ(saved.value("STARTADR"), "1");
    for (int sub = 1; sub <= 3; ++sub) {
        const std::string n = std::to_string(sub);
        EXPECT_EQ(saved.value("STARTADR." + n), n);
        EXPECT_EQ(saved.value("DEVICELABEL." + n), "Channel " + n);
        EXPECT_EQ(saved.value("OUTPUTCURVE." + n), "1");
        EXPECT_EQ(saved.value("DEVICETYPE." + n), "DR-12 channel module");
    }
    EXPECT_FALSE(saved.value("STARTADR.4"));
    // Every root key comes before the first sub-device's.
    bool inSubDevices = false;
    for (const KeyValueList::Line& line : saved.lines()) {
        const bool sub = line.key.find('.') != std::string::npos;
        EXPECT_FALSE(inSubDevices && !sub) << line.key;
        inSubDevices = inSubDevices || sub;
    }
    // The pages still show the root the user was looking at.
    EXPECT_EQ(text("Edit20"), "Rack FOH");

    rack->subDevice(2).startAddress = 99;
    rack->subDevice(3).curve = 3;
    const std::size_t mark = packetMark();
    press("Button47");
    EXPECT_EQ(rack->subDevice(2).startAddress, 2);
    EXPECT_EQ(rack->subDevice(3).curve, 1);
    EXPECT_EQ(rack->subDevice(1).curve, 1);
    EXPECT_EQ(setsOf(kFileAddressPid, mark), (std::vector<std::pair<std::uint16_t, sim::Bytes>>{
                                                 {0, {0x00, 0x01}}, // root
                                                 {1, {0x00, 0x01}},
                                                 {2, {0x00, 0x02}},
                                                 {3, {0x00, 0x03}},
                                             }));
    EXPECT_EQ(text("Edit20"), "Rack FOH");
}

// A file without numbered keys sends nothing to a sub-device; numbered keys the program does not
// know (a number beyond 512, 0, an unknown key) are named and passed over.
TEST_F(SubDeviceConfig, OldFileLoadsAsBefore) {
    writeWorkFile(DeviceConfigFileName(kFileRack).c_str(), "DEVICE_UID=7FF000005F01\r\n"
                                                           "DEVICELABEL=Old\r\n"
                                                           "STARTADR=7\r\n"
                                                           "STARTADR.513=5\r\n"
                                                           "STARTADR.0=5\r\n"
                                                           "NOPE.2=1\r\n");
    ShowTab(f(), Tab::Config);
    press("Button2"); // offers the load button
    ShowTab(f(), Tab::Special);
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    press("Button47");
    EXPECT_EQ(setsOf(kFileAddressPid, mark),
              (std::vector<std::pair<std::uint16_t, sim::Bytes>>{{0, {0x00, 0x07}}}));
    EXPECT_TRUE(setsOf(kFileLabelPid, mark).empty()); // a label is saved, never loaded
    EXPECT_EQ(rack->subDevice(1).startAddress, 1);
    const QStringList lines = logSince(logMark);
    for (const char* line :
         {"   line 4: unknown key \"STARTADR.513\" ignored", "   line 5: unknown key \"STARTADR.0\" ignored",
          "   line 6: unknown key \"NOPE.2\" ignored"})
        EXPECT_TRUE(lines.contains(line)) << line;
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith("--- sub-device")) << line.toStdString();
}

// Keys for sub-devices the responder does not have (its DEVICE_INFO counts 3) are named once and
// not sent: requests to them would only be refused, and the load still ends as one that worked.
TEST_F(SubDeviceConfig, KeysBeyondTheSubDeviceCountAreNamedOnceAndNotSent) {
    std::string text = "DEVICE_UID=7FF000005F01\r\nSTARTADR=1\r\n";
    for (int sub = 1; sub <= 512; ++sub)
        text += "STARTADR." + std::to_string(sub) + "=" + std::to_string(sub) + "\r\nOUTPUTCURVE." +
                std::to_string(sub) + "=1\r\n";
    text += "STARTADR.20=9\r\n"; // a key given twice is still one sub-device
    writeWorkFile(DeviceConfigFileName(kFileRack).c_str(), text);
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    loadRack();
    EXPECT_EQ(setsOf(kFileAddressPid, mark), (std::vector<std::pair<std::uint16_t, sim::Bytes>>{
                                                 {0, {0x00, 0x01}},
                                                 {1, {0x00, 0x01}},
                                                 {2, {0x00, 0x02}},
                                                 {3, {0x00, 0x03}},
                                             }));
    for (std::size_t i = mark; i < device->linePackets.size(); ++i) {
        const sim::Bytes& p = device->linePackets[i];
        if (p.size() < kRdmData || p[0] != kRdmStartCodeValue) continue;
        EXPECT_LE(be16(&p[kRdmSubDevice]), 3) << "a request to a sub-device the rack does not have";
    }
    const QStringList lines = logSince(logMark);
    EXPECT_EQ(lines.count("   keys of sub-devices 4-512 not sent: the responder has 3 sub-devices"), 1);
    EXPECT_EQ(lines.filter("not sent: the responder has").size(), 1);
    EXPECT_EQ(lines.last(), "--- Importing data file  7FF000005F01.cfg completed");
    EXPECT_EQ(loadColour(), kColorLime);
}

// A load the responder refuses in part ends red with a line that says how much was refused,
// never green as "completed".
TEST_F(SubDeviceConfig, ALoadWithRefusalsEndsAsAFailure) {
    writeWorkFile(DeviceConfigFileName(kFileRack).c_str(),
                  "DEVICE_UID=7FF000005F01\r\nSTARTADR=1\r\nSTARTADR.1=4\r\nSTARTADR.2=5\r\n");
    for (std::size_t sub : {1, 2})
        rack->subDevice(sub).addParameter(
            kFileAddressPid,
            [](sim::SimResponder&, const sim::Bytes&) {
                return sim::SimReply::ack({0x00, 0x01});
            },
            [](sim::SimResponder&, const sim::Bytes&) { return sim::SimReply::nack(0x0006); });
    const qsizetype logMark = log().size();
    loadRack();
    const QStringList lines = logSince(logMark);
    EXPECT_FALSE(lines.contains("--- Importing data file  7FF000005F01.cfg completed"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), ">>> ERROR: Importing data file  7FF000005F01.cfg: 2 SET requests refused");
    EXPECT_EQ(loadColour(), kColorRed);

    // Refused nothing: green again.
    writeWorkFile(DeviceConfigFileName(kFileRack).c_str(), "DEVICE_UID=7FF000005F01\r\nSTARTADR=1\r\n");
    loadRack();
    EXPECT_EQ(log().last(), "--- Importing data file  7FF000005F01.cfg completed");
    EXPECT_EQ(loadColour(), kColorLime);
}

// A responder without sub-devices: saved, loaded and saved again, the file is the same bytes.
TEST_F(SubDeviceConfig, FileOfAResponderWithoutSubDevicesStaysTheSame) {
    select(kFilePack);
    ShowTab(f(), Tab::Config);
    press("Button2");
    ShowTab(f(), Tab::Special);
    press("Button46");
    const std::string first = file(kFilePack);
    ASSERT_NE(first.find("STARTADR=1\r\n"), std::string::npos);
    EXPECT_EQ(first.find(".1="), std::string::npos);
    press("Button47");
    press("Button46");
    EXPECT_EQ(file(kFilePack), first);
}

} // namespace
} // namespace lumivex::test
