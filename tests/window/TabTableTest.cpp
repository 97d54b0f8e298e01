// The tab table: DmxTimer by the page shown, and the device list click by the page shown.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "support/FormFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

class TabTableTest : public FormFixture {
  protected:
    QTabWidget* pages() { return w<QTabWidget>("PageControl1"); }
};

TEST_F(TabTableTest, EveryTabIsItsOwnPage) {
    create();
    const std::pair<Tab, const char*> pagesByTab[] = {
        {Tab::Config, "TabSheet1"}, {Tab::Dimmer, "TabSheet2"},  {Tab::Relays, "TabSheet3"},
        {Tab::Lock, "TabSheet4"},   {Tab::Special, "TabSheet5"}, {Tab::Patch, "TabSheet6"},
        {Tab::DmxTx, "TabSheet7"},  {Tab::DmxRx, "TabSheet8"},   {Tab::Sensors, "TabSheet9"},
        {Tab::Info, "TabSheet10"},
    };
    for (const auto& [tab, page] : pagesByTab) {
        ShowTab(f(), tab);
        EXPECT_EQ(pages()->currentWidget()->objectName(), page);
        EXPECT_EQ(CurrentTab(f()), tab) << page;
    }
}

TEST_F(TabTableTest, DmxTimerHasItsDesignIntervalAndWaitsForAPage) {
    create();
    EXPECT_EQ(f().DmxTimer->interval(), 100);
    EXPECT_FALSE(f().DmxTimer->enabled());
}

TEST_F(TabTableTest, DmxTxPageRefreshesTheDirectLinkEvery30Ms) {
    start(sim::DeviceKind::BareLine);
    // With the output's share off the frames go out only while the page is shown.
    setDmxShare(DmxShare::Off);
    f().DmxUniverse[1] = 200;
    ShowTab(f(), Tab::DmxTx);
    EXPECT_TRUE(f().DmxTimer->enabled());
    EXPECT_EQ(f().DmxTimer->interval(), 30);
    const auto before = device->line.dmxFrames;
    clock.advance(300);
    EXPECT_EQ(device->line.dmxFrames - before, 10u);
    EXPECT_EQ(device->linePackets.back().at(1), 200);

    // Another page stops the refresh and leaves the interval.
    ShowTab(f(), Tab::Config);
    EXPECT_FALSE(f().DmxTimer->enabled());
    EXPECT_EQ(f().DmxTimer->interval(), 30);
    clock.advance(300);
    EXPECT_EQ(device->line.dmxFrames - before, 10u);
}

TEST_F(TabTableTest, ProWidgetGetsNoFramesFromTheTimer) {
    start(sim::DeviceKind::ProWidget);
    ShowTab(f(), Tab::DmxTx);
    EXPECT_TRUE(f().DmxTimer->enabled());
    clock.advance(300);
    EXPECT_EQ(device->line.dmxFrames, 0u);
}

TEST_F(TabTableTest, DeviceListClickDoesWhatThePageShownRegistered) {
    makeDevice();
    device->line.add(makeUid(0x7FF0, 0x77));
    start();
    click("Button1");
    struct Case {
        Tab tab;
        const char* uidShown;      // Edit67 after the click
        const char* specialDevice; // Label80 after the click
        bool configButtonsOn;      // Button3 after the click
    };
    const Case cases[] = {
        // Every page shows the responder selected, which was never read: the Special page names
        // it and the Config page's chooser is empty, whichever page the click came from.
        {Tab::Dimmer, "", "DEVICE: 7FF000000077", false},
        {Tab::Patch, "7FF000000077", "DEVICE: 7FF000000077", false},
        {Tab::Special, "", "DEVICE: 7FF000000077", false},
        {Tab::Config, "", "DEVICE: 7FF000000077", false},
    };
    auto* list = w<QListWidget>("ListBox1");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tab));
        w<QLineEdit>("Edit67")->setText("old");
        w<QLabel>("Label80")->setText("");
        w<QComboBox>("ComboBox1")->addItem("0x8000");
        w("Button3")->setEnabled(true);
        ShowTab(f(), c.tab);
        list->setCurrentRow(-1);
        list->setCurrentRow(0);
        EXPECT_EQ(w<QLineEdit>("Edit67")->text(), c.uidShown);
        EXPECT_EQ(w<QLabel>("Label80")->text(), c.specialDevice);
        EXPECT_EQ(w("Button3")->isEnabled(), c.configButtonsOn);
        EXPECT_EQ(w<QComboBox>("ComboBox1")->count() == 0, !c.configButtonsOn);
    }
}

} // namespace
} // namespace lumivex::test
