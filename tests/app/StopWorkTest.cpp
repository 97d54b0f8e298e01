// Stop in each long operation (discovery, additional discovery, the read-all, save all, load all,
// the Patch write): pressed at a modelled time in the middle of the work, it ends the work after the
// exchange under way (no request after it, none cut short), keeps what was done, and says so in
// one line. The Stop button is enabled only while such work runs; Escape does the same; any other
// click that comes meanwhile waits until the work is over.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "patch/Patch.h"
#include "sim/Fixtures.h"
#include "support/ParamsTestFixture.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kStopPack = makeUid(0x7FF0, 0x10000001);
constexpr Uid kStopRelays = makeUid(0x7FF0, 0x20000002);
constexpr Uid kStopHead = makeUid(0x7FF1, 0x30000003);
const QString kStoppedPrefix = "stopped by the user: ";

class StopWork;

struct StopCase {
    const char* name;
    sim::DeviceKind kind;
    // Brings the window to where the work can start (run again before the stopped run).
    void (*prepare)(StopWork& t);
    // The button that starts the work.
    const char* button;
    // The stop's line, up to what varies.
    const char* line;
    // What the stopped work kept and left.
    void (*check)(StopWork& t);
    // When Stop is pressed, as a share of the whole work's modelled time.
    double at = 0.5;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopWork : public ParamsFixture, public ::testing::WithParamInterface<StopCase> {
  public:
    void SetUp() override {
        makeDevice(GetParam().kind);
        add(sim::makeDimmerPack(kStopPack));
        add(sim::makeRelayPack(kStopRelays));
        add(sim::makeMovingHead(kStopHead));
        for (std::uint32_t i = 1; i <= 9; ++i)
            device->line.add(makeUid(0x7FF4, 0x00010000u * i));
        start(GetParam().kind);
        ASSERT_NE(f().rdm.LinkKind(), LinkNone);
    }

    // RDM packets (requests and discovery probes) that reached the line from `from` on.
    std::size_t rdmPacketsSince(std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < device->linePackets.size(); ++i)
            if (!device->linePackets[i].empty() && device->linePackets[i][0] == kRdmStartCodeValue) ++n;
        return n;
    }
    QStringList stopLines(qsizetype mark) {
        QStringList out;
        for (const QString& line : logSince(mark))
            if (line.startsWith(kStoppedPrefix)) out << line;
        return out;
    }
    void discover() { click("Button1"); }
    void readAll(Uid uid) {
        select(uid);
        click("Button2");
    }
    using FormFixture::log;
    using ParamsFixture::select;
    using ParamsFixture::selectNone;
    using ParamsFixture::text;
    Form& form() { return f(); }
    QStringList list() { return listed(); }
    std::string file(const char* name) { return readWorkFile(name); }
    bool hasFile(const char* name) { return std::filesystem::exists(workFile(name)); }
    QWidget* control(const char* name) { return w(name); }
    HookedClock& hookedClock() { return clock; }
};

TEST_P(StopWork, EndsAfterTheExchangeUnderWayKeepsWhatWasDoneAndSaysSo) {
    const StopCase& c = GetParam();
    auto* stop = w<QPushButton>("StopButton");

    // The whole work once: how long it takes and how many requests it makes.
    c.prepare(*this);
    ASSERT_FALSE(stop->isEnabled());
    const std::uint64_t fullStart = clock.nowMicros();
    const std::size_t fullMark = packetMark();
    click(c.button);
    const std::uint64_t fullMicros = clock.nowMicros() - fullStart;
    const std::size_t fullRequests = rdmPacketsSince(fullMark);
    ASSERT_GE(fullRequests, 3u);

    // Again, with Stop pressed halfway through.
    c.prepare(*this);
    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    std::size_t packetsAtStop = 0;
    std::uint64_t exchangesAtStop = 0;
    bool enabledDuring = false;
    clock.atMicros(clock.nowMicros() + std::uint64_t(double(fullMicros) * c.at), [&] {
        enabledDuring = stop->isEnabled();
        packetsAtStop = packetMark();
        exchangesAtStop = f().rdm.counters.transactions + f().rdm.counters.branches;
        click("StopButton");
    });
    click(c.button);

    ASSERT_TRUE(enabledDuring) << "the Stop button was not enabled while the work ran";
    EXPECT_FALSE(stop->isEnabled());
    const QStringList lines = stopLines(mark);
    ASSERT_EQ(lines.size(), 1) << logSince(mark).join('\n').toStdString();
    EXPECT_TRUE(lines.front().startsWith(QString::fromUtf8(c.line))) << lines.front().toStdString();
    // The exchange under way ends; none after it.
    EXPECT_LE(rdmPacketsSince(packetsAtStop), 1u);
    EXPECT_LE(f().rdm.counters.transactions + f().rdm.counters.branches, exchangesAtStop + 1);
    EXPECT_EQ(device->packetsCut, 0u);
    EXPECT_GT(rdmPacketsSince(packets), 0u);
    EXPECT_LT(rdmPacketsSince(packets), fullRequests);
    c.check(*this);
}

void discovered(StopWork& t) {
    if (t.list().isEmpty()) t.discover();
}

void discoveredAndRead(StopWork& t) {
    discovered(t);
    t.readAll(kStopPack);
}

void saveAllReady(StopWork& t) {
    discoveredAndRead(t);
    ShowTab(t.form(), Tab::Special);
    t.form().w<UpDown>("UpDown46")->setPosition(1);
}

void loadAllReady(StopWork& t) {
    saveAllReady(t);
    if (!t.hasFile("7FF120000002.cfg")) t.form().w<QPushButton>("Button46")->click();
}

// Every listed responder moved on the Patch map (after a Read).
void patchMoved(StopWork& t) {
    discovered(t);
    ShowTab(t.form(), Tab::Patch);
    t.form().w<QPushButton>("Button6")->click();
    for (const Uid uid : t.form().devices.DeviceList) {
        PatchEntry* entry = t.form().patch.find(uid);
        if (entry && entry->hasStart()) entry->start = entry->start == 400 ? 450 : 400;
    }
}

const StopCase kStopCases[] = {
    {"discovery, Pro widget", sim::DeviceKind::ProWidget, [](StopWork&) {}, "Button1",
     "stopped by the user: discovery ended, ",
     [](StopWork& t) {
         // What was found is listed, and no more than the stop line says.
         const QStringList found = t.list();
         EXPECT_GT(found.size(), 0);
         EXPECT_LT(found.size(), 12);
         EXPECT_TRUE(t.log().contains(QString("stopped by the user: discovery ended, %1 responder%2 found")
                                          .arg(found.size())
                                          .arg(found.size() == 1 ? "" : "s")));
         EXPECT_FALSE(t.log().contains("Discovery finished.") && t.log().last() == "Discovery finished.");
         EXPECT_TRUE(t.control("Button2")->isEnabled());
     },
     0.8},
    {"discovery, bare line", sim::DeviceKind::BareLine, [](StopWork&) {}, "Button1",
     "stopped by the user: discovery ended, ",
     [](StopWork& t) {
         EXPECT_GT(t.list().size(), 0);
         EXPECT_LT(t.list().size(), 12);
     },
     0.8},
    {"additional discovery", sim::DeviceKind::ProWidget,
     [](StopWork& t) {
         // Every responder unmuted, none listed: the additional discovery has them all to find.
         discovered(t);
         t.form().rdm.DiscUnMute(kBroadcastUid);
     },
     "Button37", "stopped by the user: additional discovery ended, ",
     [](StopWork& t) { EXPECT_EQ(t.list().size(), 12); }},
    {"read-all, Pro widget", sim::DeviceKind::ProWidget,
     [](StopWork& t) {
         discovered(t);
         t.select(kStopHead);
     },
     "Button2", "stopped by the user: read of 7FF130000003 ended after ",
     [](StopWork& t) {
         // What was read before the stop is in the record and on the page; the rest is not.
         const DeviceRecord* record = t.form().records.find(kStopHead);
         ASSERT_NE(record, nullptr);
         ASSERT_FALSE(record->reads().empty());
         EXPECT_NE(record->latest(kPidDeviceInfo), nullptr);
         EXPECT_EQ(record->latest(kPidPanTiltSwap), nullptr); // the last read
         EXPECT_FALSE(t.text("Edit10").trimmed().isEmpty());  // the footprint, from DEVICE_INFO
         t.selectNone();
         t.select(kStopHead);
         EXPECT_FALSE(t.text("Edit10").trimmed().isEmpty());
     }},
    {"read-all, bare line", sim::DeviceKind::BareLine,
     [](StopWork& t) {
         discovered(t);
         t.select(kStopPack);
     },
     "Button2", "stopped by the user: read of 7FF010000001 ended after ",
     [](StopWork& t) {
         const DeviceRecord* record = t.form().records.find(kStopPack);
         ASSERT_NE(record, nullptr);
         EXPECT_NE(record->latest(kPidDeviceInfo), nullptr);
     }},
    {"save all", sim::DeviceKind::ProWidget, saveAllReady, "Button46", "stopped by the user: ",
     [](StopWork& t) {
         // The files before the stop are whole; the one under way and those after it are not
         // written again (the first run wrote them all: they are as it left them).
         const QStringList lines = t.stopLines(0);
         ASSERT_EQ(lines.size(), 1);
         EXPECT_TRUE(lines.front().contains(" not written, the old file is unchanged; ") ||
                     lines.front().contains("saving ended after "))
             << lines.front().toStdString();
         EXPECT_EQ(t.form().w<Indicator>("Animate2")->color() == kColorLime,
                   lines.front().contains("saving ended after "));
     }},
    {"load all", sim::DeviceKind::ProWidget, loadAllReady, "Button47", "stopped by the user: loading ",
     [](StopWork& t) {
         const QStringList lines = t.stopLines(0);
         ASSERT_EQ(lines.size(), 1);
         // A load cut in the middle names the keys it sent.
         EXPECT_TRUE(lines.front().contains(" ended, keys sent: STARTADR") ||
                     lines.front().contains(" ended, no key sent") ||
                     lines.front().startsWith("stopped by the user: loading ended after "))
             << lines.front().toStdString();
         EXPECT_NE(t.form().w<Indicator>("Animate3")->color(), kColorLime);
     }},
    {"Patch write", sim::DeviceKind::BareLine, patchMoved, "Button7",
     "stopped by the user: Patch write ended after ",
     [](StopWork& t) {
         // The responders written have their new address; the others keep their old one.
         int written = 0, left = 0;
         for (const auto& [uid, entry] : t.form().patch.entries)
             (entry.moved() ? left : written) += 1;
         EXPECT_GT(written, 0);
         EXPECT_GT(left, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Operations, StopWork, ::testing::ValuesIn(kStopCases));

class StopKeys : public ParamsFixture {
  protected:
    void SetUp() override {
        add(sim::makeDimmerPack(kStopPack));
        add(sim::makeMovingHead(kStopHead));
        startAndSelect(kStopHead);
    }
    // The moment halfway through the read-all of the moving head.
    std::uint64_t halfwayMicros() {
        const std::uint64_t before = clock.nowMicros();
        click("Button2");
        return clock.nowMicros() + (clock.nowMicros() - before) / 2;
    }
};

TEST_F(StopKeys, EscapeStopsTheWorkAsTheButtonDoes) {
    const std::uint64_t at = halfwayMicros();
    const qsizetype mark = log().size();
    clock.atMicros(at, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
    });
    click("Button2");
    const QStringList lines = logSince(mark).filter(kStoppedPrefix);
    ASSERT_EQ(lines.size(), 1) << logSince(mark).join('\n').toStdString();
    EXPECT_TRUE(lines.front().startsWith("stopped by the user: read of 7FF130000003 ended after "));

    // Escape with no work under way does nothing; nor does the disabled Stop button.
    const qsizetype idle = log().size();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &press);
    click("StopButton");
    EXPECT_EQ(log().size(), idle);
    EXPECT_FALSE(f().stop.asked());
    click("Button2");
    EXPECT_TRUE(logSince(idle).filter(kStoppedPrefix).isEmpty());
}

TEST_F(StopKeys, AnotherClickDuringTheWorkIsHandledAfterIt) {
    const std::uint64_t at = halfwayMicros();
    const qsizetype mark = log().size();
    bool stoppedThen = true;
    clock.atMicros(at, [&] {
        // A click on Discover in the middle of the read: nothing of the discovery happens now.
        QWidget* discover = w("Button1");
        const QPointF at = QPointF(discover->rect().center());
        const QPointF global = QPointF(discover->mapToGlobal(discover->rect().center()));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(discover, &press);
        QCoreApplication::sendEvent(discover, &release);
        stoppedThen = f().stop.asked();
    });
    click("Button2");
    EXPECT_FALSE(stoppedThen);
    const QStringList during = logSince(mark);
    EXPECT_FALSE(during.contains("Discovery started.")) << during.join('\n').toStdString();
    EXPECT_TRUE(during.filter(kStoppedPrefix).isEmpty());
    // Back in the event loop, the click is handled.
    QCoreApplication::processEvents();
    EXPECT_TRUE(logSince(mark).contains("Discovery started."));
}

// A press and release at the window's own surface, where the platform delivers them, each click a
// second after the one before (as the platform stamps them: two clicks at one moment would make a
// double click).
void clickWindowAt(QWidget* window, QWidget* control) {
    static quint64 stamp = 0;
    QWindow* surface = window->windowHandle();
    ASSERT_NE(surface, nullptr);
    const QPointF at = QPointF(control->mapTo(window, control->rect().center()));
    const QPointF global = QPointF(window->mapToGlobal(at.toPoint()));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    stamp += 1000;
    press.setTimestamp(stamp);
    release.setTimestamp(stamp + 100);
    QCoreApplication::sendEvent(surface, &press);
    QCoreApplication::sendEvent(surface, &release);
}

TEST_F(StopKeys, OnTheWindowOnlyTheStopButtonTakesAClickDuringTheWork) {
    window->show();
    const std::uint64_t at = halfwayMicros();
    const qsizetype mark = log().size();
    clock.atMicros(at, [&] {
        clickWindowAt(window.get(), w("Button1")); // held back
        clickWindowAt(window.get(), w("StopButton"));
    });
    click("Button2");
    const QStringList during = logSince(mark);
    EXPECT_EQ(during.filter(kStoppedPrefix).size(), 1) << during.join('\n').toStdString();
    EXPECT_FALSE(during.contains("Discovery started."));
}

} // namespace
} // namespace lumivex::test
