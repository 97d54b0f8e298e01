// The DMX-Rx page: packets a Pro widget passes on, the grey view, the log lines, the saved log, and
// RDM reads while the widget keeps passing packets on.
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <sys/stat.h>

#include "dmx/DmxReceive.h"
#include "dmx/DmxState.h"
#include "sim/SimDmx.h"
#include "support/ParamsTestFixture.h"
#include "views/DmxView.h"
#include "views/PaintBox.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

class DmxReceive : public ParamsFixture {
  protected:
    // The grey level the view paints for slot `s` (1 to 512), read inside its cell's outline,
    // clear of the level written in the middle.
    int shownLevel(int s) {
        const QImage image = w<PaintBox>("PaintBox2")->grab().toImage();
        return qRed(image.pixel(DmxView::cell(s).topLeft() + QPoint(1, 1)));
    }
    // DMX log lines: those that start with a digit.
    QStringList dmxLines(qsizetype mark = 0) {
        QStringList out;
        for (const QString& line : logSince(mark))
            if (!line.isEmpty() && line[0].isDigit()) out << line;
        return out;
    }
    void injectLabel5(const sim::Bytes& data) {
        // Start, label 5, length low and high, the data, end.
        const std::size_t length = data.size();
        sim::Bytes msg(length + 5, 0x00);
        msg[0] = 0x7E;
        msg[1] = 0x05;
        msg[2] = std::uint8_t(length);
        msg[3] = std::uint8_t(length >> 8);
        std::copy(data.begin(), data.end(), msg.begin() + 4);
        msg.back() = 0xE7;
        device->inject(msg);
    }
};

TEST_F(DmxReceive, DirectLinkCannotReceive) {
    start(sim::DeviceKind::BareLine);
    const qsizetype mark = log().size();
    ShowTab(f(), Tab::DmxRx);
    clock.advance(1000);
    EXPECT_EQ(logSince(mark), QStringList{"Pro Interface needed for DMX reception."});
    EXPECT_FALSE(f().DmxTimer->enabled());
}

TEST_F(DmxReceive, PacketIsDrawnAndLoggedWithItsTime) {
    start();
    EXPECT_FALSE(device->receiveMode);
    // The first step, and the USB call of 1 ms that reads the widget's message before it is logged.
    const std::uint64_t tick = clock.now() + 100 + std::uint64_t(device->usbRequestMicros / 1000);
    ShowTab(f(), Tab::DmxRx);
    EXPECT_TRUE(device->receiveMode); // label 8 went to the widget
    EXPECT_EQ(f().DmxTimer->interval(), 100);
    click("Button12");
    EXPECT_EQ(textOf(w("Button12")), "Stop Logging");

    // 24 slots: levels 10, 20, ... 240.
    sim::Bytes frame{0x00};
    for (int s = 1; s <= 24; ++s)
        frame.push_back(std::uint8_t(10 * s));
    device->injectDmx(frame);
    const qsizetype mark = log().size();
    clock.advance(100);
    QString expected = QString::number(tick) + "; ";
    for (int s = 1; s <= 24; ++s)
        expected += QString::number(10 * s) + "; ";
    EXPECT_EQ(dmxLines(mark), QStringList{expected});
    EXPECT_EQ(shownLevel(1), 10);
    EXPECT_EQ(shownLevel(24), 240);
    EXPECT_EQ(shownLevel(25), 0);
    EXPECT_EQ(shownLevel(512), 0);

    // An RDM answer seen on the line leaves view and log as they are.
    injectLabel5({0x00, 0xCC, 0x01, 0x18});
    clock.advance(100);
    EXPECT_EQ(dmxLines(mark).size(), 1);
    EXPECT_EQ(shownLevel(1), 10);

    // Logging off: drawn, not logged.
    click("Button12");
    EXPECT_EQ(textOf(w("Button12")), "Start Logging");
    device->injectDmx({0x00, 77});
    clock.advance(100);
    EXPECT_EQ(dmxLines(mark).size(), 1);
    EXPECT_EQ(shownLevel(1), 77);
    EXPECT_EQ(shownLevel(2), 0);
}

// A sender that makes an odd packet makes it again and again: a stream of them over many ticks
// gives one line per opening of the page, and the receive goes on.
TEST_F(DmxReceive, OddPacketStreamsGiveOneLinePerOpeningOfThePage) {
    struct Case {
        const char* name;
        sim::Bytes data; // label-5 data: status byte first
        const char* line;
    };
    const Case cases[] = {
        {"zero length: no status byte, no start code", {}, "   empty DMX packet ignored"},
        {"start code and 513 slots", sim::Bytes(515, 0x00),
         "   DMX packet refused: 515 bytes announced, 514 at most"},
        {"600 bytes", sim::Bytes(601, 0x00), "   DMX packet refused: 601 bytes announced, 514 at most"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowTab(f(), Tab::Info);
        click("Button12"); // logging on or off: the same
        const qsizetype mark = log().size();
        for (int opening = 0; opening < 2; ++opening) {
            ShowTab(f(), Tab::DmxRx);
            for (int tick = 0; tick < 30; ++tick) {
                injectLabel5(c.data);
                clock.advance(100);
            }
            ShowTab(f(), Tab::Info);
        }
        const QStringList expected{QString::fromLatin1(c.line), QString::fromLatin1(c.line)};
        EXPECT_EQ(logSince(mark), expected);
        // The receive goes on.
        ShowTab(f(), Tab::DmxRx);
        device->injectDmx({0x00, 5});
        clock.advance(100);
        EXPECT_EQ(shownLevel(1), 5);
        device->injectDmx({0x00, 6});
        clock.advance(100);
        EXPECT_EQ(shownLevel(1), 6);
    }
}

// A console sends all 512 slots: every one is shown and logged.
TEST_F(DmxReceive, AWholeUniverseShowsEverySlot) {
    start();
    ShowTab(f(), Tab::DmxRx);
    click("Button12");
    sim::Bytes universe{0x00};
    for (int s = 1; s <= 512; ++s)
        universe.push_back(std::uint8_t(s == 512 ? 200 : s % 250 + 1));
    const qsizetype mark = log().size();
    for (int tick = 0; tick < 20; ++tick) {
        device->injectDmx(universe);
        clock.advance(100);
    }
    const QStringList lines = logSince(mark);
    ASSERT_EQ(lines.size(), 20) << lines.first().toStdString();
    const QStringList fields = lines[0].split("; ");
    ASSERT_EQ(fields.size(), 514); // the time, 512 levels, the empty rest after the last "; "
    EXPECT_EQ(fields[1], "2");
    EXPECT_EQ(fields[511], "12"); // slot 511: 511 mod 250 + 1
    EXPECT_EQ(fields[512], "200");
    EXPECT_EQ(shownLevel(1), 2);
    EXPECT_EQ(shownLevel(511), 12);
    EXPECT_EQ(shownLevel(512), 200);
}

TEST_F(DmxReceive, LeavingThePageStopsTheLinesReturningResumesThem) {
    sim::DmxInputFeed feed;
    feed.packet = [](std::uint64_t i) { return sim::Bytes{0x00, std::uint8_t(i)}; };
    makeDevice().inputFeed = &feed;
    start();
    ShowTab(f(), Tab::DmxRx);
    click("Button12");
    clock.advance(1000);
    EXPECT_EQ(dmxLines().size(), 10);
    ShowTab(f(), Tab::Info);
    clock.advance(1000);
    EXPECT_EQ(dmxLines().size(), 10);
    ShowTab(f(), Tab::DmxRx);
    clock.advance(500);
    EXPECT_EQ(dmxLines().size(), 15);
    // The time base stays the start-up tick: the lines' times keep growing.
    const QStringList lines = dmxLines();
    EXPECT_GT(lines.last().section(';', 0, 0).toULongLong(), 2000u);
}

class DmxReceiveModes : public DmxReceive, public ::testing::WithParamInterface<ExchangeMode> {};

TEST_P(DmxReceiveModes, RdmReadsWorkWhileTheWidgetPassesPacketsOn) {
    sim::DmxInputFeed feed;
    feed.periodMicros = 2000; // a packet every 2 ms: several in every exchange
    makeDevice().inputFeed = &feed;
    add(sim::makeRelayPack());
    start();
    f().rdm.SetExchangeTiming({GetParam()});
    click("Button1");
    ShowTab(f(), Tab::DmxRx);
    clock.advance(300);
    ASSERT_TRUE(device->receiveMode);
    ShowTab(f(), Tab::Config);
    select(makeUid(0x7FF0, 0x20000002));
    const qsizetype mark = log().size();
    click("Button2");
    EXPECT_EQ(text("Edit3"), "100"); // the start address, from DEVICE_INFO
    EXPECT_EQ(text("Edit10"), "6");  // the footprint
    for (const QString& line : logSince(mark))
        EXPECT_FALSE(line.contains("Rx: ") || line.contains("reply does not match")) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, DmxReceiveModes,
                         ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits));

TEST_F(DmxReceive, SavedLogHoldsEveryLineAndReplacesTheFile) {
    sim::DmxInputFeed feed;
    makeDevice().inputFeed = &feed;
    start();
    // A small bound, so that lines move out of the window while logging.
    DmxStateOf(f()).memoLineLimit = 50;
    DmxStateOf(f()).memoSpillLines = 20;
    const QStringList header = log();
    ShowTab(f(), Tab::DmxRx);
    click("Button12");
    clock.advance(20000); // 200 packets
    EXPECT_LE(w<QPlainTextEdit>("LogMemo")->blockCount(), 51);

    const std::string path = workFile("rx.csv").string();
    dialogs.saveNames.push_back(QString::fromStdString(path));
    click("Button13");
    EXPECT_EQ(dialogs.fileFilters.last(), "colon separated values (*.csv)");
    const std::string saved = readWorkFile("rx.csv");
    const QStringList lines = QString::fromLatin1(saved).split("\r\n");
    ASSERT_EQ(lines.last(), ""); // every line ends with CR LF
    // The header lines of start-up first, then 200 DMX lines in order, each 512 levels long.
    EXPECT_EQ(lines.mid(0, header.size()), header);
    QStringList dmx;
    for (const QString& line : lines)
        if (!line.isEmpty() && line[0].isDigit()) dmx << line;
    ASSERT_EQ(dmx.size(), 200);
    for (qsizetype i = 1; i < dmx.size(); ++i)
        EXPECT_LT(dmx[i - 1].section(';', 0, 0).toULongLong(), dmx[i].section(';', 0, 0).toULongLong());
    EXPECT_EQ(dmx[0].count(';'), 513);

    // Again under the same name: the whole current log replaces the file.
    click("Button12");
    f().log.addLine("after");
    dialogs.saveNames.push_back(QString::fromStdString(path));
    click("Button13");
    const std::string again = readWorkFile("rx.csv");
    EXPECT_TRUE(again.ends_with("after\r\n"));
    EXPECT_EQ(again.substr(0, saved.size()), saved);
}

// A spill file on a disk that runs full: whatever fits of a write is taken, then the writes fail.
class FullDiskSpill : public QBuffer {
  public:
    explicit FullDiskSpill(qint64 room) : room(room) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    qint64 room; // bytes the disk holds for the file

  protected:
    qint64 writeData(const char* data, qint64 length) override {
        const qint64 fits = std::min(length, room - pos());
        if (fits < length) setErrorString("No space left on device");
        return fits > 0 ? QBuffer::writeData(data, fits) : -1;
    }
};

// The temporary folder runs full while the log moves lines out: one line says so, the lines stay
// in the window, and the saved log holds every line once and whole. Once there is room again the
// lines move out as before.
TEST_F(DmxReceive, SpillFileThatRunsFullLeavesAWholeSavedLog) {
    sim::DmxInputFeed feed;
    makeDevice().inputFeed = &feed;
    start();
    DmxState& state = DmxStateOf(f());
    state.memoLineLimit = 50;
    state.memoSpillLines = 20;
    FullDiskSpill* disk = nullptr;
    // Room for one move of 20 DMX lines (about 2 KB each) and part of the next.
    state.openSpill = [&disk] {
        auto spill = std::make_unique<FullDiskSpill>(60000);
        disk = spill.get();
        return spill;
    };
    ShowTab(f(), Tab::DmxRx);
    click("Button12");
    const qsizetype mark = log().size();
    clock.advance(20000); // 200 packets

    const auto isFull = [](const QString& line) { return line.contains("No space left on device"); };
    const QStringList lines = logSince(mark);
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), isFull), 1);
    EXPECT_TRUE(std::find_if(lines.begin(), lines.end(), isFull)->startsWith("   "));

    // The saved log: every packet's line once, in order, none cut or spliced.
    const auto savedDmxLines = [&] {
        dialogs.saveNames.push_back(QString::fromStdString(workFile("rx.csv").string()));
        click("Button13");
        QStringList dmx;
        for (const QString& line : QString::fromLatin1(readWorkFile("rx.csv")).split("\r\n"))
            if (!line.isEmpty() && line[0].isDigit()) dmx << line;
        return dmx;
    };
    const auto expectWhole = [](const QStringList& dmx, qsizetype count) {
        ASSERT_EQ(dmx.size(), count);
        for (qsizetype i = 0; i < dmx.size(); ++i) {
            EXPECT_EQ(dmx[i].count(';'), 513) << "line " << i;
            if (i > 0) {
                EXPECT_LT(dmx[i - 1].section(';', 0, 0).toULongLong(),
                          dmx[i].section(';', 0, 0).toULongLong())
                    << "line " << i;
            }
        }
    };
    expectWhole(savedDmxLines(), 200);

    // Room again: the window is bounded as before, the saved log still whole.
    disk->room = 1 << 30;
    clock.advance(10000);
    EXPECT_LE(w<QPlainTextEdit>("LogMemo")->blockCount(), 51);
    expectWhole(savedDmxLines(), 300);
    // The line that said so has moved out with the others; the saved log holds it once.
    const QStringList saved = QString::fromLatin1(readWorkFile("rx.csv")).split("\r\n");
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), isFull), 1);
}

TEST_F(DmxReceive, EmptyingTheLogEmptiesWhatMovedOut) {
    sim::DmxInputFeed feed;
    makeDevice().inputFeed = &feed;
    start();
    DmxStateOf(f()).memoLineLimit = 30;
    DmxStateOf(f()).memoSpillLines = 10;
    ShowTab(f(), Tab::DmxRx);
    click("Button12");
    clock.advance(10000);
    EXPECT_GT(DmxStateOf(f()).spilledLines, 0u);
    f().log.clear();
    f().log.addLine("fresh");
    dialogs.saveNames.push_back(QString::fromStdString(workFile("rx.csv").string()));
    click("Button13");
    EXPECT_EQ(readWorkFile("rx.csv"), "fresh\r\n");
}

// Save Log writes beside the name and renames over it: a link planted under the name is replaced
// and its target left alone; a name as long as the system allows is written; a folder that is
// not there is named with the reason; a pipe (or a device) under the name is left alone.
TEST_F(DmxReceive, SavedLogReplacesAPlantedLinkAndSaysWhyItFails) {
    makeDevice();
    start();
    f().log.clear();
    f().log.addLine("fresh");
    writeWorkFile("victim.txt", "victim");
    std::filesystem::create_symlink(workFile("victim.txt"), workFile("link.csv"));
    const std::string longest(255, 'n');
    struct Case {
        std::string name;
        bool saved;
        const char* why;
    };
    ASSERT_EQ(::mkfifo(workFile("pipe.csv").c_str(), 0600), 0);
    const Case cases[] = {{"link.csv", true, ""},
                          {longest, true, ""},
                          {"absent/rx.csv", false, "No such file or directory"},
                          {"pipe.csv", false, "it is not a regular file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const std::filesystem::path path = workFile(c.name.c_str());
        const qsizetype errors = dialogs.errors.size();
        dialogs.saveNames.push_back(QString::fromStdString(path.string()));
        click("Button13");
        if (c.saved) {
            EXPECT_EQ(dialogs.errors.size(), errors) << dialogs.errors.join('\n').toStdString();
            EXPECT_FALSE(std::filesystem::is_symlink(path));
            EXPECT_EQ(readWorkFile(c.name.c_str()), "fresh\r\n");
        } else {
            ASSERT_EQ(dialogs.errors.size(), errors + 1);
            EXPECT_EQ(dialogs.errors.last(),
                      QString::fromStdString("Cannot write " + path.string() + ": " + c.why));
        }
    }
    EXPECT_EQ(readWorkFile("victim.txt"), "victim");
    EXPECT_TRUE(std::filesystem::is_fifo(workFile("pipe.csv")));
    // Nothing but the files written is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(workFile("")))
        if (entry.path().filename().string().starts_with(".lvx-")) names.push_back(entry.path().filename());
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace lumivex::test

namespace lumivex::test {
namespace {

// Pixels of `area` in the picture that stand out from `ground` (a text written there).
int gridMarkedPixels(const QImage& image, const QRect& area, int ground) {
    int n = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (std::abs(qGray(image.pixel(x, y)) - ground) > 100) ++n;
    return n;
}

// Each slot's cell has its level written in it, in a colour that stands out from the cell's grey;
// each row is headed by its first slot and each column by its step. The same level in two cells
// reads the same, another level reads otherwise.
TEST_F(DmxReceive, GridShowsSlotNumbersAndLevels) {
    start();
    ShowTab(f(), Tab::DmxRx);
    sim::Bytes frame{0x00};
    for (int s = 1; s <= 512; ++s)
        frame.push_back(std::uint8_t(s == 40 ? 255 : s == 41 ? 0 : s == 42 ? 117 : s == 43 ? 118 : 200));
    device->injectDmx(frame);
    clock.advance(100);
    auto* box = w<PaintBox>("PaintBox2");
    ASSERT_TRUE(box->rect().contains(DmxView::cell(512)));
    const QImage image = box->grab().toImage();
    for (int s : {40, 41, 42, 43, 512}) {
        const int level = frame[std::size_t(s)];
        const QRect inner = DmxView::cell(s).adjusted(2, 2, -2, -2);
        EXPECT_GT(gridMarkedPixels(image, inner, level), 5) << "slot " << s << ": its level is written in it";
        const QColor ink = DmxView::valueColour(level), grey(level, level, level);
        const auto lum = [](const QColor& c) {
            const auto ch = [](double v) {
                v /= 255.0;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
        };
        const double a = lum(ink), b = lum(grey);
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << "slot " << s;
    }
    const auto cellImage = [&](int s) { return image.copy(DmxView::cell(s)); };
    EXPECT_EQ(cellImage(44), cellImage(45)) << "200 and 200";
    EXPECT_NE(cellImage(40), cellImage(44)) << "255 and 200";
    // The headers: the column steps above row 1, the first slots left of each row.
    const QRect firstCell = DmxView::cell(1);
    EXPECT_GT(gridMarkedPixels(image, QRect(firstCell.left(), 0, firstCell.width(), firstCell.top()), 255),
              3);
    for (int row = 0; row < DmxView::kRows; ++row) {
        const QRect c = DmxView::cell(1 + DmxView::kColumns * row);
        EXPECT_GT(gridMarkedPixels(image, QRect(0, c.top(), c.left(), c.height()), 255), 3) << "row " << row;
    }
    // The page's buttons lie clear of the grid.
    for (const char* name : {"Button12", "Button13"})
        EXPECT_FALSE(w(name)->geometry().intersects(box->geometry())) << name;
}

} // namespace
} // namespace lumivex::test
