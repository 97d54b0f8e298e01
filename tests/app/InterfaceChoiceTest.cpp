// The choice of the FTDI device on the Info page: the devices listed, the choice kept in
// config.lvx, and only the chosen device opened.
#include <QComboBox>

#include "support/FormFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

// The rig's chip behind a port that lists two FTDI devices and opens only while the device chosen
// (or, with none chosen, the first) is one of them; it notes the choice at every open.
class TwoChipPort : public FtdiPort {
  public:
    explicit TwoChipPort(sim::SimDevice& chip) : chip_(chip) {}

    std::vector<FtdiUsbDevice> ListDevices() override { return listed; }
    FtStatus Open(int index) override {
        choiceAtOpen.push_back(ChosenDevice());
        bool present = ChosenDevice().empty() && !listed.empty();
        for (const auto& d : listed)
            present = present || d.serial == ChosenDevice();
        return present ? chip_.Open(index) : FtStatus::DeviceNotFound;
    }
    FtStatus Close() override { return chip_.Close(); }
    FtStatus ResetDevice() override { return chip_.ResetDevice(); }
    FtStatus Purge(FtPurge mask) override { return chip_.Purge(mask); }
    FtStatus SetTimeouts(std::uint32_t r, std::uint32_t w) override { return chip_.SetTimeouts(r, w); }
    FtStatus SetBaudRate(std::uint32_t baud) override { return chip_.SetBaudRate(baud); }
    FtStatus SetDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity) override {
        return chip_.SetDataCharacteristics(bits, stop, parity);
    }
    FtStatus SetFlowControl(std::uint16_t flow, std::uint8_t on, std::uint8_t off) override {
        return chip_.SetFlowControl(flow, on, off);
    }
    FtStatus SetBreakOn() override { return chip_.SetBreakOn(); }
    FtStatus SetBreakOff() override { return chip_.SetBreakOff(); }
    FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) override {
        return chip_.Write(data, count, written);
    }
    FtStatus Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) override {
        return chip_.Read(data, count, got);
    }

    std::vector<FtdiUsbDevice> listed{{"FT232R USB UART", "FTDI", "LVX00001", 1, 2},
                                      {"USB <-> Serial Cable", "FTDI", "CABLE77", 1, 3}};
    std::vector<std::string> choiceAtOpen;

  private:
    sim::SimDevice& chip_;
};

class InterfaceChoice : public FormFixture {
  protected:
    void startOnTwoChips() {
        makeDevice();
        port = std::make_unique<TwoChipPort>(*device);
        window = std::make_unique<TForm1>(*port, clock, dialogs, *http,
                                          std::filesystem::path(dir.path().toStdString()));
        clock.advance(300);
        ShowTab(f(), Tab::Info);
    }
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < chooser()->count(); ++i)
            out << chooser()->itemText(i);
        return out;
    }
    QComboBox* chooser() { return w<QComboBox>("InterfaceChoice"); }
    // The user picks entry `index`.
    void pick(int index) {
        chooser()->setCurrentIndex(index);
        emit chooser()->activated(index);
    }

    std::unique_ptr<TwoChipPort> port;
};

TEST_F(InterfaceChoice, ChosenDeviceIsKeptAndAloneOpened) {
    startOnTwoChips();
    // Nothing chosen: the first device, as always.
    EXPECT_EQ(port->choiceAtOpen, (std::vector<std::string>{""}));
    EXPECT_EQ(entries(),
              (QStringList{"Erstes FTDI-Gerät / first FTDI device", "FT232R USB UART, serial LVX00001",
                           "USB <-> Serial Cable, serial CABLE77"}));
    EXPECT_EQ(chooser()->currentIndex(), 0);

    pick(1);
    EXPECT_NE(readWorkFile("config.lvx").find("FTDISERIAL=LVX00001\r\n"), std::string::npos);
    ASSERT_EQ(port->choiceAtOpen.size(), 2u);
    EXPECT_EQ(port->choiceAtOpen.back(), "LVX00001"); // opened again, the chosen one only
    EXPECT_NE(f().rdm.LinkKind(), LinkNone);
    EXPECT_TRUE(log().contains("USB interface: only the FTDI device with serial LVX00001 is used."));

    // The next start takes the choice before its first open.
    window.reset();
    port->choiceAtOpen.clear();
    port->ChooseDevice("");
    window = std::make_unique<TForm1>(*port, clock, dialogs, *http,
                                      std::filesystem::path(dir.path().toStdString()));
    clock.advance(300);
    ASSERT_FALSE(port->choiceAtOpen.empty());
    EXPECT_EQ(port->choiceAtOpen.front(), "LVX00001");
    EXPECT_EQ(chooser()->currentIndex(), 1);

    // Back to the first device found.
    pick(0);
    EXPECT_NE(readWorkFile("config.lvx").find("FTDISERIAL=\r\n"), std::string::npos);
    EXPECT_EQ(port->choiceAtOpen.back(), "");
}

TEST_F(InterfaceChoice, ChosenDeviceAbsentIsNamedAndNoOtherOpened) {
    writeWorkFile("config.lvx", "FTDISERIAL=GONE42\r\n");
    startOnTwoChips();
    EXPECT_EQ(port->choiceAtOpen.front(), "GONE42");
    // Not there: nothing is opened in its place.
    EXPECT_EQ(f().rdm.LinkKind(), LinkNone);
    EXPECT_EQ(entries().last(), "serial GONE42 (not plugged in)");
    EXPECT_EQ(chooser()->currentIndex(), 3);
    // Plugged in later: the Info page lists it as itself when it opens again.
    port->listed.push_back({"FT232R USB UART", "FTDI", "GONE42", 1, 4});
    ShowTab(f(), Tab::Config);
    ShowTab(f(), Tab::Info);
    EXPECT_EQ(entries().last(), "FT232R USB UART, serial GONE42");
    EXPECT_EQ(chooser()->currentIndex(), 3);
}

} // namespace
} // namespace lumivex::test
