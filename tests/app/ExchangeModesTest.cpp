// The window behaves the same whichever way its exchanges wait: discovery, a read-all of every
// demo fixture and a SET with its read-back leave the same log and the same fields in fast mode
// and with the fixed waits; only the time they take differs.
#include <tuple>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "sim/Fixtures.h"
#include "support/FormFixture.h"

namespace lumivex::test {
namespace {

struct Session {
    QStringList log;
    QStringList listed;
    QStringList fields; // after the last read-all and after the SET's read-back
    std::uint64_t micros = 0;
};

class ExchangeModes : public FormFixture, public ::testing::WithParamInterface<sim::DeviceKind> {
  protected:
    Session run(ExchangeMode mode) {
        makeDevice(GetParam());
        sim::addDemoRig(device->line);
        create();
        f().rdm.SetExchangeTiming({mode});
        clock.advance(300);
        const std::uint64_t start = clock.nowMicros();
        click("Button1");
        Session r;
        auto* list = w<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            r.listed << list->item(i)->text();
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentRow(i);
            click("Button2");
        }
        for (const char* edit : {"Edit16", "Edit20", "Edit1", "Edit3", "Edit4"})
            r.fields << w<QLineEdit>(edit)->text();
        list->setCurrentRow(0);
        w<QLineEdit>("Edit3")->setText("321");
        w<QPushButton>("Button4")->setEnabled(true);
        click("Button4");
        r.fields << w<QLineEdit>("Edit3")->text();
        r.micros = clock.nowMicros() - start;
        r.log = log();
        window.reset();
        device.reset();
        return r;
    }
};

TEST_P(ExchangeModes, SameBehaviourInBothModes) {
    const Session fixed = run(ExchangeMode::FixedWaits);
    const Session fast = run(ExchangeMode::Fast);
    ASSERT_EQ(fixed.listed.size(), 5);
    EXPECT_GT(fixed.log.size(), 300); // discovery and five read-alls, traced
    EXPECT_EQ(fast.listed, fixed.listed);
    EXPECT_EQ(fast.fields, fixed.fields);
    EXPECT_EQ(fixed.fields.last(), "321");
    // The searches differ (the tree search in fast mode, the halving with the fixed waits): the
    // same responders are found in the same order, and everything before and after the search
    // is the same but for the transaction numbers (and so the checksums) of the traces.
    const auto split = [](QStringList log) {
        for (QString& line : log) {
            if (!line.startsWith("Request: ") && !line.startsWith("Response: ")) continue;
            QStringList tokens = line.split(' ');
            if (tokens.size() < 8) continue;
            tokens[6] = "TN";
            tokens.last() = "SUM";
            line = tokens.join(' ');
        }
        const qsizetype from = log.indexOf("Discovery started."), to = log.indexOf("Discovery finished.");
        EXPECT_GT(from, 0);
        EXPECT_GT(to, from);
        return std::tuple{log.mid(0, from), log.mid(from, to - from).filter("Device found: "), log.mid(to)};
    };
    const auto [fastBefore, fastFound, fastAfter] = split(fast.log);
    const auto [fixedBefore, fixedFound, fixedAfter] = split(fixed.log);
    EXPECT_EQ(fastBefore, fixedBefore);
    EXPECT_EQ(fastFound.size(), 5);
    EXPECT_EQ(fastFound, fixedFound);
    EXPECT_EQ(fastAfter, fixedAfter);
    EXPECT_LT(fast.micros, fixed.micros);
}

class WindowTime : public FormFixture {};

// The exchanges read the window's clock; it must keep the rig's microseconds, or a fast exchange
// would measure its waits in whole milliseconds.
TEST_F(WindowTime, WindowClockKeepsMicroseconds) {
    start();
    clock.waitMicros(1500);
    EXPECT_EQ(f().clock.tickMicros(), clock.nowMicros());
    const std::uint64_t before = clock.nowMicros();
    f().clock.waitMicros(250);
    EXPECT_EQ(clock.nowMicros() - before, 250u);
}

INSTANTIATE_TEST_SUITE_P(Links, ExchangeModes,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

} // namespace
} // namespace lumivex::test
