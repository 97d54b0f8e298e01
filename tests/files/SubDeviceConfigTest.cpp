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
