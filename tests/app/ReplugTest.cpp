// The interface pulled out during a read-all, a discovery, DMX output and DMX reception: one loss
// line, the operation ends, the buttons come back; the quiet search for an interface (after the
// start-up attempts or a loss) finds it when it is plugged in again and logs the start-up lines.
#include <QAbstractButton>
#include <QListWidget>

#include "sim/Fixtures.h"
#include "support/ParamsTestFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

const QString kLost = "USB interface lost: plug it in again, the program takes it up by itself";
constexpr Uid kPack = makeUid(0x7FF0, 0x10000001);

class Unplug;

struct UnplugCase {
    const char* name;
    sim::DeviceKind kind;
    // Sets the operation up on the started window and runs it; the device goes away during it.
    void (*run)(Unplug& t);
    // The lines the operation logs after the loss line, request traces of exchanges that ended at
    // once left aside (DMX output: its own lost line comes before).
    QStringList after;
    bool dmxPage;
    // The line right before the loss line; none: not looked at.
    const char* before = nullptr;
};

void PrintTo(const UnplugCase& c, std::ostream* os) {
    *os << c.name;
}

class Unplug : public ParamsFixture, public ::testing::WithParamInterface<UnplugCase> {
  public:
    void press(const char* name) { click(name); }
    void pick(Uid uid) { select(uid); }
    void advance(std::uint64_t ms) { clock.advance(ms); }
    sim::SimDevice& dev() { return *device; }
    Form& form() { return f(); }
};

TEST_P(Unplug, OneLossLineTheOperationEndsAndTheInterfaceIsFoundAgain) {
    const UnplugCase& c = GetParam();
    makeDevice(c.kind);
    add(sim::makeDimmerPack(kPack));
    for (std::uint32_t i = 1; i <= 12; ++i)
        device->line.add(makeUid(0x7FF1, 0x00100000u * i));
    start();
    ASSERT_NE(f().rdm.LinkKind(), LinkNone);
    const qsizetype mark = log().size();

    c.run(*this);

    const QStringList lines = logSince(mark);
    ASSERT_EQ(lines.count(kLost), 1) << lines.join('\n').toStdString();
    QStringList after;
    int traces = 0;
    for (const QString& line : lines.mid(lines.indexOf(kLost) + 1)) {
        if (line.startsWith("Request: "))
            ++traces;
        else
            after << line;
    }
    EXPECT_EQ(after, c.after);
    if (c.before) {
        EXPECT_EQ(lines.value(lines.indexOf(kLost) - 1), c.before);
    }
    EXPECT_LE(traces, 2) << "the operation went on after the loss";
    EXPECT_EQ(f().rdm.LinkKind(), LinkNone);
    EXPECT_FALSE(f().DmxTimer->enabled());
    for (const char* name : {"Button1", "Button2", "Button10"}) {
        SCOPED_TRACE(name);
        if (c.dmxPage && name != std::string("Button1")) continue; // not shown before any discovery
        EXPECT_TRUE(w(name)->isEnabled());
        EXPECT_TRUE(w(name)->isVisibleTo(window.get()));
    }

    // Looked for quietly: nothing in the log while it stays out.
    const qsizetype quiet = log().size();
    const std::size_t callsBefore = device->calls.size();
    clock.advance(10000);
    EXPECT_EQ(log().size(), quiet);
    EXPECT_GE(std::count(device->calls.begin() + std::ptrdiff_t(callsBefore), device->calls.end(), "Open 0"),
              4);

    // Back in: the next look opens it with the start-up lines, and the search stops.
    device->plugIn();
    clock.advance(2000);
    const QString first = c.kind == sim::DeviceKind::ProWidget ? "RDM-Pro interface initialized"
                                                               : "Tapline interface initialized";
    ASSERT_FALSE(logSince(quiet).isEmpty());
    EXPECT_EQ(logSince(quiet).first(), first);
    EXPECT_EQ(f().rdm.LinkKind(), c.kind == sim::DeviceKind::ProWidget ? LinkProWidget : LinkTapline);
    EXPECT_FALSE(f().InterfaceSearchTimer->enabled());
    const qsizetype found = log().size();
    clock.advance(10000);
    EXPECT_EQ(log().size(), found);
}

void readAllUnplugged(Unplug& t) {
    t.press("Button1");
    t.pick(kPack);
    t.dev().unplugAfterWrites = 12; // GET pressed: a dozen reads go out, then it is gone
    t.press("Button2");
}

void discoveryUnplugged(Unplug& t) {
    t.dev().unplugAfterWrites = 25; // the two un-mutes, then part of the search
    t.press("Button1");
}

void pageUnplugged(Unplug& t, Tab page) {
    ShowTab(t.form(), page);
    t.advance(300);
    t.dev().unplug();
    t.advance(300);
}

const UnplugCase kUnplugCases[] = {
    {"read-all, Pro widget",
     sim::DeviceKind::ProWidget,
     readAllUnplugged,
     {},
     false,
     "Rx: RDM Pro interface lost"},
    {"read-all, bare chip",
     sim::DeviceKind::BareLine,
     readAllUnplugged,
     {},
     false,
     "Rx: Tapline interface lost"},
    {"discovery, Pro widget", sim::DeviceKind::ProWidget, discoveryUnplugged, {"-------------------"}, false},
    {"discovery, bare chip", sim::DeviceKind::BareLine, discoveryUnplugged, {"-------------------"}, false},
    {"DMX output, bare chip",
     sim::DeviceKind::BareLine,
     [](Unplug& t) { pageUnplugged(t, Tab::DmxTx); },
     {},
     true,
     "Tapline connection lost"},
    {"DMX reception, Pro widget",
     sim::DeviceKind::ProWidget,
     [](Unplug& t) { pageUnplugged(t, Tab::DmxRx); },
     {},
     true},
};

INSTANTIATE_TEST_SUITE_P(Operations, Unplug, ::testing::ValuesIn(kUnplugCases));

class InterfaceSearch : public FormFixture, public ::testing::WithParamInterface<sim::DeviceKind> {};

TEST_P(InterfaceSearch, AfterTheFiveAttemptsAnInterfacePluggedInIsFoundQuietly) {
    makeDevice(GetParam()).vanished = true; // not plugged in when the program starts
    device->line.add(makeUid(0x7FF0, 0x77));
    create();
    clock.advance(9000);
    ASSERT_EQ(log().count("no Tapline interface found"), 5);
    const qsizetype mark = log().size();
    clock.advance(20000);
    EXPECT_EQ(log().size(), mark); // no line per look
    EXPECT_GE(std::count(device->calls.begin(), device->calls.end(), "Open 0"), 5 + 9);

    device->plugIn();
    clock.advance(2000);
    const QStringList proLines = {"RDM-Pro interface initialized",
                                  "   SN: 45 4E - 12 34 56 78",
                                  "   Firmware version: 2.4",
                                  "   Break: 90us",
                                  "   MAB: 10us",
                                  "   Refresh rate: 40 packets/s"};
    EXPECT_EQ(logSince(mark), GetParam() == sim::DeviceKind::ProWidget
                                  ? proLines
                                  : QStringList{"Tapline interface initialized"});
    EXPECT_FALSE(f().InterfaceSearchTimer->enabled());
    click("Button1");
    EXPECT_EQ(listed(), QStringList{"7FF000000077"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, InterfaceSearch,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine));

TEST_F(InterfaceSearch, NothingIsLookedForWhileAnExchangeRuns) {
    makeDevice(sim::DeviceKind::ProWidget).vanished = true;
    create();
    clock.advance(9000);
    ASSERT_TRUE(f().InterfaceSearchTimer->enabled());
    device->plugIn();
    // A tick that comes in the middle of a handler's wait (a SET's pause before its read-back, say;
    // Discover no longer waits when there is no interface).
    std::size_t opensBefore = 0, opensAfter = 0;
    clock.duringWait = [&] {
        opensBefore = std::size_t(std::count(device->calls.begin(), device->calls.end(), "Open 0"));
        f().InterfaceSearchTimer->onTimeout();
        opensAfter = std::size_t(std::count(device->calls.begin(), device->calls.end(), "Open 0"));
    };
    f().clock.wait(200);
    EXPECT_GT(opensBefore, 0u);
    EXPECT_EQ(opensAfter, opensBefore);
    EXPECT_EQ(f().rdm.LinkKind(), LinkNone);
    // Idle again, the next look finds it.
    clock.advance(2000);
    EXPECT_EQ(f().rdm.LinkKind(), LinkProWidget);
}

} // namespace
} // namespace lumivex::test
