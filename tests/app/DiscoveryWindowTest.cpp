// Discovery from the window: the device list, the log, the buttons and the Special tab's mute menu.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "support/FormFixture.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

class DiscoveryWindow : public FormFixture {
  protected:
    void showTab(const char* caption) {
        auto* tabs = w<QTabWidget>("PageControl1");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
        }
    }
};

TEST_F(DiscoveryWindow, EmptyLine) {
    start();
    const qsizetype mark = log().size();
    click("Button1");
    const QStringList lines = logSince(mark);
    // Each un-mute broadcast is traced and, over a Pro widget, reported unanswered.
    const QStringList expected = {"UnMute FFFFFFFFFFFF",
                                  "Request",
                                  "broadcast: no response",
                                  "UnMute FFFFFFFFFFFF",
                                  "Request",
                                  "broadcast: no response",
                                  "Discovery started.",
                                  "Request",
                                  "no response",
                                  "Discovery finished.",
                                  "-------------------"};
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(expected[i])) << i;
    EXPECT_TRUE(lines[7].startsWith("Request: CC 01 24 FFFFFFFFFFFF "));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(w<QPushButton>("Button37")->isVisibleTo(window.get()));
    EXPECT_TRUE(w<QPushButton>("Button2")->isEnabled());
}

// The pause between the two un-mute broadcasts: 200 ms with the fixed waits; with fast exchanges
// only E1.20's spacing after a broadcast, so an empty line is done in a few milliseconds.
TEST_F(DiscoveryWindow, PauseBetweenTheUnMutesFollowsTheExchangeMode) {
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        for (auto mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (mode == ExchangeMode::Fast ? " fast" : " fixed"));
            window.reset();
            makeDevice(kind);
            start();
            f().rdm.SetExchangeTiming({mode});
            const std::size_t mark = device->linePackets.size();
            const std::uint64_t before = clock.nowMicros();
            click("Button1");
            const std::uint64_t took = clock.nowMicros() - before;
            // When each DISC_UN_MUTE went on the line (command class and PID at bytes 20 to 22).
            std::vector<std::uint64_t> unMutes;
            for (std::size_t i = mark; i < device->linePackets.size(); ++i) {
                const sim::Bytes& p = device->linePackets[i];
                if (p.size() > 22 && p[20] == 0x10 && p[21] == 0x00 && p[22] == 0x03)
                    unMutes.push_back(device->linePacketMicros[i]);
            }
            ASSERT_EQ(unMutes.size(), 2u);
            const std::uint64_t gap = unMutes[1] - unMutes[0];
            if (mode == ExchangeMode::Fast) {
                EXPECT_LT(gap, 20'000u);
                EXPECT_LT(took, 50'000u);
            } else {
                EXPECT_GE(gap, 200'000u);
            }
        }
    }
}

TEST_F(DiscoveryWindow, FindsAndListsOnBothLinks) {
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        window.reset();
        makeDevice(kind);
        device->line.add(makeUid(0x7FF0, 0x00000001));
        device->line.add(makeUid(0x0102, 0xABCDEF00));
        start();
        click("Button1");
        EXPECT_EQ(listed(), (QStringList{"7FF000000001", "0102ABCDEF00"})) << int(kind);
        EXPECT_EQ(f().devices.DeviceCount, 2);
        EXPECT_TRUE(log().contains("Device found: 0102ABCDEF00"));
        EXPECT_EQ(w<QProgressBar>("ProgressBar2")->maximum(), 255);
    }
}

TEST_F(DiscoveryWindow, ClearLogWithDiscovery) {
    start();
    w<QCheckBox>("CheckBox21")->setChecked(true);
    click("Button1");
    EXPECT_EQ(log().first(), "UnMute FFFFFFFFFFFF");
    w<QCheckBox>("CheckBox21")->setChecked(false);
    const qsizetype before = log().size();
    click("Button1");
    EXPECT_GT(log().size(), before);
}

TEST_F(DiscoveryWindow, AdditionalDiscoveryAppendsOnlyNewResponders) {
    makeDevice();
    device->line.add(makeUid(0x7FF0, 0x00000010));
    start();
    click("Button1");
    device->line.add(makeUid(0x7FF0, 0x00000020));
    const qsizetype mark = log().size();
    click("Button37");
    EXPECT_EQ(listed(), (QStringList{"7FF000000010", "7FF000000020"}));
    EXPECT_EQ(logSince(mark).first(), "Additional Discovery started.");
    EXPECT_EQ(log().last(), "-------------------");
    EXPECT_EQ(w<QListWidget>("ListBox1")->currentRow(), 0); // the comparison walked the list

    // Responders un-muted behind the program's back are logged again but not listed twice.
    for (auto& r : device->line.responders())
        r->muted = false;
    click("Button37");
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(log().filter("Device found: 7FF000000010").size(), 2);
}

TEST_F(DiscoveryWindow, FullListOf200AbortsOnThe201st) {
    makeDevice();
    for (std::uint32_t i = 0; i < 201; ++i)
        device->line.add(makeUid(0x7FF0, 0x01000000u + i * 0x10001u));
    start();
    click("Button1");
    EXPECT_EQ(listed().size(), 200);
    EXPECT_EQ(log().last(), "Device list is full. Abort discovery...");
    EXPECT_FALSE(log().contains("Discovery finished."));
    EXPECT_FALSE(w<QPushButton>("Button37")->isVisibleTo(window.get()));
}

TEST_F(DiscoveryWindow, UnmutableResponderDoesNotFreezeTheWindow) {
    makeDevice();
    device->line.add(makeUid(0x7FF0, 0x5)).neverAcknowledgesMute = true;
    start();
    click("Button1");
    EXPECT_TRUE(listed().isEmpty());
    // It is left out of the search, named once, and the discovery ends as usual.
    EXPECT_EQ(log().count("No answer to the mute of 7FF000000005: left out of the search."), 1);
    EXPECT_EQ(log().count("Discovery finished."), 1);
    EXPECT_EQ(log().last(), "-------------------");
}

TEST_F(DiscoveryWindow, MuteMenuOfTheSpecialTab) {
    makeDevice();
    device->line.add(makeUid(0x7FF0, 0x77));
    start();
    click("Button1");
    showTab("Special");
    w<QListWidget>("ListBox1")->setCurrentRow(0);
    EXPECT_EQ(w<QLabel>("Label80")->text(), "DEVICE: 7FF000000077");
    auto* chooser = w<UpDown>("UpDown42");
    // The read-all of a responder from an extended manufacturer enables the mute controls and
    // makes the responder the last one read.
    click("Button2");
    for (const char* name : {"UpDown42", "Button43", "Button44"})
        EXPECT_TRUE(w(name)->isEnabled()) << name;
    struct Row {
        int position;
        const char* mute;
        const char* target;
    };
    for (Row row :
         {Row{0, "  MUTE DEV", "DEVICE: 7FF000000077"}, Row{1, "  MUTE MFR", "DEVICE: 7FF0FFFFFFFF"},
          Row{2, "  MUTE ALL", "DEVICE: FFFFFFFFFFFF"}}) {
        chooser->setPosition(row.position);
        emit chooser->clicked(UpDown::Up);
        EXPECT_EQ(w<QPushButton>("Button43")->text(), row.mute);
        EXPECT_EQ(w<QLabel>("Label79")->text(), row.target);
    }
    chooser->setPosition(0);
    emit chooser->clicked(UpDown::Down);
    click("Button44");
    EXPECT_FALSE(device->line.responders()[0]->muted);
    EXPECT_EQ(log().filter("UnMute 7FF000000077").size(), 1);
    click("Button43");
    EXPECT_TRUE(device->line.responders()[0]->muted);
}

} // namespace
} // namespace lumivex::test
