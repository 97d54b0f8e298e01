// The window on a real olad whose dummy dimmer has sub-devices: the chooser offers them, and what
// the pages show of each sub-device, and what they set on it, is what the responder itself
// answers when asked directly.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/OlaEngineClient.h"
#include "rdm/codec/Identity.h"
#include "support/OladWindowFixture.h"
#include "support/UserEntry.h"

namespace lumivex::test {
namespace {

constexpr int kOladDimmerSubDevices = 4;

class OladSubDeviceWindow : public OladWindowFixture {
  protected:
    OladSubDeviceWindow() {
        daemonEnvironment = {{"OLAD_TEST_DIMMER_SUBDEVICES", std::to_string(kOladDimmerSubDevices)}};
    }
    void SetUp() override {
        OladWindowFixture::SetUp();
        if (client) startOn(*client);
    }

    // Asks the responder directly (not through the pages): the answer's data, empty without ACK.
    std::string ask(Uid uid, std::uint16_t sub, std::uint16_t pid) {
        f().rdm.SetRequest(kGetCommand, pid);
        f().rdm.SetSubDevice(sub);
        const TransactOutcome outcome = f().rdm.Transact(uid);
        f().rdm.SetSubDevice(0);
        if (outcome.code != RdmOutcome::Ack) return {};
        return std::string(reinterpret_cast<const char*>(f().rdm.ResponseData()), f().rdm.ResponsePdl());
    }
    std::string askAddress(Uid uid, std::uint16_t sub) {
        const std::string data = ask(uid, sub, kPidDmxStartAddress);
        if (data.size() < 2) return "(none)";
        return std::to_string(std::uint8_t(data[0]) * 256 + std::uint8_t(data[1]));
    }
    void selectLine(const QString& text) {
        auto* list = w<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) list->setCurrentRow(i);
    }
    void choose(std::uint16_t sub) {
        auto* box = w<QComboBox>("SubDeviceChoice");
        const int index = box->findData(uint(sub));
        ASSERT_GE(index, 0) << sub;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(OladSubDeviceWindow, SubDevicesShowAndTakeTheResponderOwnValues) {
    click("Button1");
    // The dimmer: the responder whose root reports sub-devices.
    Uid dimmer = 0;
    for (const QString& text : listed()) {
        const Uid uid = std::stoull(text.toStdString(), nullptr, 16);
        const std::string info = ask(uid, 0, kPidDeviceInfo);
        const auto decoded = codec::DeviceInfo::parse(std::vector<std::uint8_t>(info.begin(), info.end()));
        if (decoded.decoded() && decoded.value.subDeviceCount > 0) dimmer = uid;
    }
    ASSERT_NE(dimmer, 0u) << "no responder with sub-devices";
    const QString dimmerText = QString::fromStdString(uidText(dimmer));
    selectLine(dimmerText);
    click("Button2");
    ASSERT_TRUE(w("SubDeviceChoice")->isVisibleTo(window.get()));
    EXPECT_EQ(w<QComboBox>("SubDeviceChoice")->count(), kOladDimmerSubDevices + 2);

    for (std::uint16_t sub = 1; sub <= kOladDimmerSubDevices; ++sub) {
        choose(sub);
        click("Button2");
        EXPECT_EQ(w<QLineEdit>("Edit3")->text().toStdString(), askAddress(dimmer, sub)) << sub;
        const std::string label = ask(dimmer, sub, kPidDeviceLabel);
        if (!label.empty()) {
            EXPECT_EQ(w<QLineEdit>("Edit20")->text().toStdString(), label) << sub;
        }
    }

    // A SET on sub-device 2 reaches it alone.
    choose(2);
    const std::string before1 = askAddress(dimmer, 1);
    typeInto(w<QLineEdit>("Edit3"), "100");
    click("Button4");
    EXPECT_EQ(askAddress(dimmer, 2), "100");
    EXPECT_EQ(askAddress(dimmer, 1), before1);
    EXPECT_EQ(w<QLineEdit>("Edit3")->text(), "100");

    // "all": one SET, every sub-device takes it.
    choose(0xFFFF);
    typeInto(w<QLineEdit>("Edit3"), "200");
    click("Button4");
    for (std::uint16_t sub = 1; sub <= kOladDimmerSubDevices; ++sub)
        EXPECT_EQ(askAddress(dimmer, sub), "200") << sub;
    choose(3);
    EXPECT_EQ(w<QLineEdit>("Edit3")->text(), "200");
}

} // namespace
} // namespace lumivex::test
