// Slot information of OLA's own software responders (the dummy plugin's moving light and dummy
// device) through a real olad: what the window shows of each slot (the read-all's slot lines, the
// DMX-Tx faders' names) is what the responder answers, asked byte by byte here.
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <memory>
#include <string>

#include "engine/OlaEngineClient.h"
#include "support/OladWindowFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr std::uint16_t kOladSlotInfo = 0x0120, kOladSlotDescription = 0x0121, kOladDefaultSlot = 0x0122;

class OladSlots : public OladWindowFixture {
  protected:
    void SetUp() override {
        OladWindowFixture::SetUp();
        if (client) startOn(*client);
    }

    // The responder's answer to a GET, as bytes; nothing without an ACK.
    std::optional<std::vector<std::uint8_t>> ask(Uid uid, std::uint16_t pid,
                                                 std::vector<std::uint8_t> data = {}) {
        f().rdm.SetRequest(kGetCommand, pid, data.data(), std::uint8_t(data.size()));
        if (f().rdm.Transact(uid).code != RdmOutcome::Ack) return std::nullopt;
        return std::vector<std::uint8_t>(f().rdm.ResponseData(),
                                         f().rdm.ResponseData() + f().rdm.ResponsePdl());
    }
};

TEST_F(OladSlots, WindowShowsTheSlotsTheResponderDescribes) {
    click("Button1");
    const QStringList uids = listed();
    ASSERT_FALSE(uids.isEmpty()) << log().join("\n").toStdString();
    int described = 0, named = 0;
    for (int row = 0; row < uids.size(); ++row) {
        const std::string uidDigits = uids[row].toStdString();
        SCOPED_TRACE(uidDigits);
        const Uid uid = std::stoull(uidDigits, nullptr, 16);
        const auto info = ask(uid, kOladSlotInfo);
        if (!info || info->empty()) continue;
        ++described;
        const auto address = ask(uid, kPidDmxStartAddress);
        ASSERT_TRUE(address);
        const int start = ((*address)[0] << 8) | (*address)[1];
        const auto defaults = ask(uid, kOladDefaultSlot);

        ShowTab(f(), Tab::Config);
        w<QListWidget>("ListBox1")->setCurrentRow(row);
        const qsizetype mark = log().size();
        click("Button2");
        const QStringList lines = logSince(mark);

        // Each slot of SLOT_INFO (5 bytes each: offset, type, label id), by its own description.
        for (std::size_t at = 0; at + 5 <= info->size(); at += 5) {
            const int offset = ((*info)[at] << 8) | (*info)[at + 1];
            const auto d = ask(uid, kOladSlotDescription, {std::uint8_t(offset >> 8), std::uint8_t(offset)});
            if (!d || d->size() <= 2) continue;
            const std::string name(d->begin() + 2, std::find(d->begin() + 2, d->end(), 0));
            ++named;
            std::string line = "   slot " + std::to_string(offset + 1) + ": " + name;
            for (std::size_t v = 0; defaults && v + 3 <= defaults->size(); v += 3)
                if ((((*defaults)[v] << 8) | (*defaults)[v + 1]) == offset)
                    line += ", default " + std::to_string((*defaults)[v + 2]);
            EXPECT_TRUE(lines.contains(QString::fromStdString(line))) << line;

            // The fader of that slot names it.
            ShowTab(f(), Tab::DmxTx);
            w<QScrollBar>("ScrollBar25")->setValue(start + offset);
            const int bank = w<QLabel>("FLabel1")->text().toInt();
            const int fader = start + offset - bank + 1;
            ASSERT_TRUE(fader >= 1 && fader <= 24);
            EXPECT_EQ(f().w<QLabel>(QStringLiteral("SlotName%1").arg(fader))->toolTip().toStdString(),
                      uidDigits + ": slot " + std::to_string(offset + 1) + ": " + name);
        }
    }
    EXPECT_GE(described, 1) << "no responder of the dummy plugin describes its slots";
    EXPECT_GE(named, 2) << "no slot descriptions compared";
}

} // namespace
} // namespace lumivex::test
