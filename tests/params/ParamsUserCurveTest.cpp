// The user-curve editor on a whole window and the virtual rig: the read-all's curve read, the
// editor's read of a chosen curve with its colour and caption, moving a point against the
// reference line, writing the curve back, the ten curve files, and answers and files the editor
// must not trust.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "params/UserCurve.h"
#include "support/ParamsTestFixture.h"
#include "views/CurveView.h"
#include "views/Indicator.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kCurvePack = makeUid(0x7FF0, 0x10000001);
constexpr std::uint16_t kPidUserCurve = 0xDCCD;
using Points = std::array<std::uint8_t, 9>;
const Points kStraight = {0, 31, 63, 95, 127, 159, 191, 223, 255};

class ParamsUserCurve : public ParamsFixture {
  protected:
    // The dimmer pack: curves 1 "Linear", 2 to 4 user curves, 5 "Square law"; curve 3 in use.
    sim::Fixture& pack(sim::FixtureDesign design = sim::dimmerPackDesign()) {
        sim::Fixture& p = add(std::make_unique<sim::Fixture>(kCurvePack, std::move(design)));
        p.curve = 3;
        return p;
    }
    // Discovers, selects and reads the pack; the editor then reads `curve` with Button38.
    void readAndEdit(int curve) {
        startAndSelect(kCurvePack);
        click("Button2");
        w<UpDown>("UpDown48")->setPosition(curve);
        click("Button38");
    }
    UpDown* chooser(const char* name) { return w<UpDown>(name); }
    const CurvePicture& picture() { return w<CurveView>("CurveView")->picture(); }
    Points shownPoints() {
        Points p{};
        for (int k = 0; k < 9; ++k)
            p[std::size_t(k)] =
                std::uint8_t(chooser(qPrintable(QStringLiteral("UpDown%1").arg(30 + k)))->position());
        return p;
    }
    std::vector<sim::Bytes> dataOfAll(std::vector<sim::Bytes> packets) {
        for (sim::Bytes& p : packets)
            p = dataOf(p);
        return packets;
    }
    QColor lamp() { return w<Indicator>("Animate5")->color(); }
};

// The read-all asks for the responder's own choice (no data) and shows the curve controls; the
// chooser's range runs from that curve to the highest.
TEST_F(ParamsUserCurve, ReadAllReadsTheCurveInUse) {
    pack();
    startAndSelect(kCurvePack);
    click("Button2");

    EXPECT_EQ(dataOfAll(requests(kPidUserCurve, kGetCommand)), std::vector<sim::Bytes>{{}});
    EXPECT_EQ(w<QLabel>("Label126")->text(), "USERCURVE");
    EXPECT_EQ(w<QPushButton>("Button38")->text(), "Edit 3: User 2");
    EXPECT_TRUE(w<QPushButton>("Button41")->isVisibleTo(window.get()));
    EXPECT_EQ(chooser("UpDown48")->min(), 3);
    EXPECT_EQ(chooser("UpDown48")->max(), 5);
    EXPECT_EQ(text("Edit68"), "3");
    EXPECT_EQ(w("LogMemo")->width(), 625);
    EXPECT_FALSE(chooser("UpDown30")->isVisibleTo(window.get())) << "the points appear with Button38";
    EXPECT_TRUE(picture().drawn);
}

// Button38 reads the chosen curve: its points, the line's colour by curve number and the caption.
TEST_F(ParamsUserCurve, EditorShowsTheChosenCurve) {
    struct Case {
        int curve;
        QColor colour;
        const char* caption;
        Points points;
    };
    const Case cases[] = {
        {3, Qt::blue, "selected curve 3: User 2", {0, 20, 45, 75, 110, 150, 190, 225, 255}},
        {4, Qt::green, "selected curve 4: User 3", {0, 10, 30, 60, 100, 140, 180, 220, 255}},
        {5, Qt::black, "selected curve 5: Square law", {0, 4, 16, 36, 64, 100, 144, 196, 255}},
    };
    for (const Case& c : cases) {
        window.reset();
        device.reset();
        pack();
        readAndEdit(c.curve);

        const auto gets = dataOfAll(requests(kPidUserCurve, kGetCommand));
        ASSERT_EQ(gets.size(), 2u) << c.curve;
        EXPECT_EQ(gets[1], sim::Bytes{std::uint8_t(c.curve)}) << c.curve;
        EXPECT_EQ(picture().colour, c.colour) << c.curve;
        EXPECT_EQ(picture().caption, c.caption) << c.curve;
        EXPECT_EQ(picture().points, c.points) << c.curve;
        EXPECT_EQ(picture().reference, c.points) << c.curve;
        EXPECT_EQ(shownPoints(), c.points) << c.curve;
        EXPECT_TRUE(chooser("UpDown34")->isVisibleTo(window.get())) << c.curve;
        EXPECT_EQ(w("LogMemo")->width(), 376) << c.curve << ": the log uncovers the graph";
        EXPECT_EQ(text("Edit76"), "Datafile_1") << c.curve;
    }
}

// A click on a point's up-down moves the point; the reference line keeps the point's last place.
// What the view paints is checked on a grab of it.
TEST_F(ParamsUserCurve, MovingAPointKeepsTheReferenceLine) {
    sim::FixtureDesign design = sim::dimmerPackDesign();
    design.dimmer->curvePoints[1] = kStraight;
    pack(design).curve = 2;
    readAndEdit(2);
    ASSERT_EQ(chooser("UpDown33")->position(), 95);

    chooser("UpDown33")->setPosition(99);
    chooser("UpDown33")->click(UpDown::Up);

    Points moved = kStraight;
    moved[3] = 100;
    EXPECT_EQ(picture().points, moved);
    EXPECT_EQ(picture().reference, kStraight);
    EXPECT_EQ(picture().colour, QColor(Qt::red));

    auto* view = w<CurveView>("CurveView");
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(CurveView::pointAt(3, 95)), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(CurveView::pointAt(3, 100)), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(CurveView::pointAt(3, 50)), QColor(Qt::white));
}

// WRITE CURVE sends the curve last read (not the chooser's position) with the points as edited,
// also after a file was loaded; the pack keeps it.
TEST_F(ParamsUserCurve, WriteSendsTheCurveLastRead) {
    sim::Fixture& fixture = pack();
    writeWorkFile("Datafile_1.cur",
                  "DESC=Soft\r\nY0=0\r\nY1=5\r\nY2=10\r\nY3=20\r\nY4=40\r\nY5=80\r\nY6=120\r\n"
                  "Y7=200\r\nY8=250\r\n");
    readAndEdit(4);
    chooser("UpDown48")->click(UpDown::Down);
    ASSERT_EQ(chooser("UpDown48")->position(), 3);
    click("Button52");
    EXPECT_EQ(lamp(), QColor(Qt::green));
    EXPECT_EQ(text("Edit77"), "Soft");

    const std::size_t mark = packetMark();
    click("Button41");
    const sim::Bytes expected = {
        0x04,                                      // the curve read: 4, not the chooser's 3
        0x05,                                      // highest curve number
        0x01, 0x00,                                // kept as they came
        0,    5,    10, 20, 40, 80, 120, 200, 250, // the file's points
    };
    EXPECT_EQ(dataOfAll(requests(kPidUserCurve, kSetCommand, mark)), std::vector<sim::Bytes>{expected});
    EXPECT_EQ(fixture.curvePoints[3], (Points{0, 5, 10, 20, 40, 80, 120, 200, 250}));
}

// An answer that stops short: only what arrived is taken, and the curve is not written back.
TEST_F(ParamsUserCurve, ShortAnswerIsNotWrittenBack) {
    sim::Fixture& fixture = pack();
    startAndSelect(kCurvePack);
    click("Button2");
    ASSERT_EQ(picture().points, (Points{0, 20, 45, 75, 110, 150, 190, 225, 255}));

    answerWith(fixture, kPidUserCurve, {0x02, 0x05, 0x01, 0x00, 0x00, 0x11, 0x22}); // points 0 to 2 only
    const qsizetype mark = log().size();
    w<UpDown>("UpDown48")->setPosition(3);
    click("Button38");
    EXPECT_EQ(picture().points, (Points{0x00, 0x11, 0x22, 75, 110, 150, 190, 225, 255}));
    EXPECT_TRUE(logSince(mark).contains("   response too short: 7 of 13 bytes"));

    const std::size_t packets = packetMark();
    click("Button41");
    EXPECT_TRUE(requests(kPidUserCurve, kSetCommand, packets).empty());
    EXPECT_EQ(log().last(), "   not written: the curve was not read in full from the device");
}

// A curve number beyond the description table names no curve and reads nothing beside it.
TEST_F(ParamsUserCurve, CurveNumberBeyondTheTable) {
    sim::Fixture& fixture = pack();
    answerWith(fixture, kPidUserCurve, {0xC8, 0xFF, 0x00, 0x00, 0, 31, 63, 95, 127, 159, 191, 223, 255});
    startAndSelect(kCurvePack);
    click("Button2");
    EXPECT_EQ(picture().caption, "selected curve ");
    EXPECT_EQ(picture().colour, QColor(Qt::black));
    EXPECT_EQ(w<QPushButton>("Button38")->text(), "Edit ");
    EXPECT_EQ(text("Edit68"), "200");
}

// A responder without the parameter: nothing is sent, nothing is shown.
TEST_F(ParamsUserCurve, UnsupportedParameterSendsNothing) {
    sim::FixtureDesign design = sim::dimmerPackDesign();
    design.dimmer->userCurveFirst = 0;
    pack(design);
    readAndEdit(2);
    click("Button41");
    EXPECT_TRUE(requests(kPidUserCurve, kGetCommand).empty());
    EXPECT_TRUE(requests(kPidUserCurve, kSetCommand).empty());
    EXPECT_EQ(w<QLabel>("Label126")->text(), "");
}

// SAVE writes the slot's file whole, slot 10 being Datafile_A.cur; a look at a slot shows its
// description.
TEST_F(ParamsUserCurve, SaveWritesTheSlotsFile) {
    pack();
    readAndEdit(3);
    auto* slot = chooser("UpDown47");
    slot->setPosition(9);
    slot->click(UpDown::Up);
    EXPECT_EQ(text("Edit76"), "Datafile_A");
    w<QLineEdit>("Edit77")->setText("Ballad");
    click("Button51");
    EXPECT_EQ(lamp(), QColor(Qt::green));
    EXPECT_EQ(readWorkFile("Datafile_A.cur"), "DESC=Ballad\r\nY0=0\r\nY1=20\r\nY2=45\r\nY3=75\r\nY4="
                                              "110\r\nY5=150\r\nY6=190\r\nY7=225\r\nY8=255\r\n");

    w<QLineEdit>("Edit77")->setText("");
    slot->click(UpDown::Down);
    slot->click(UpDown::Up);
    EXPECT_EQ(text("Edit77"), "Ballad");
}

// Files to load: missing points, values that are not levels and half-written lines give the
// straight line's level with a log line; a missing file changes nothing.
TEST_F(ParamsUserCurve, LoadTakesWhatTheFileGives) {
    struct Case {
        const char* name;
        const char* content;
        Points points;
        int logLines;
    };
    const Case cases[] = {
        {"DESC and Y4 only", "DESC=Linear\r\nY4=200\r\n", {0, 31, 63, 95, 200, 159, 191, 223, 255}, 8},
        {"bad values",
         "Y0=1\r\nY1=abc\r\nY2=300\r\nY3=-1\r\nY4= 7\r\nY5=5\r\nY6=6\r\nY7=7\r\nY8",
         {1, 31, 63, 95, 127, 5, 6, 7, 255},
         5},
    };
    for (const Case& c : cases) {
        window.reset();
        device.reset();
        pack();
        readAndEdit(2);
        writeWorkFile("Datafile_1.cur", c.content);
        const qsizetype mark = log().size();
        click("Button52");
        EXPECT_EQ(picture().points, c.points) << c.name;
        EXPECT_EQ(picture().reference, c.points) << c.name;
        EXPECT_EQ(shownPoints(), c.points) << c.name;
        EXPECT_EQ(logSince(mark).size(), c.logLines)
            << c.name << ": " << logSince(mark).join('|').toStdString();
        EXPECT_EQ(lamp(), QColor(Qt::green)) << c.name;
    }
    EXPECT_TRUE(
        log().contains("Datafile_1.cur: Y2 is not a level from 0 to 255 (\"300\"); the straight line's 63 "
                       "is used."));

    const Points before = picture().points;
    std::filesystem::remove(workFile("Datafile_1.cur"));
    click("Button52");
    EXPECT_EQ(lamp(), QColor(Qt::red));
    EXPECT_EQ(picture().points, before);
    EXPECT_TRUE(picture().drawn);
}

// A slot's name that is not a file that can be read (a folder of that name, a file far larger
// than a curve file gets) is red with its line, and the curve stays; file text in the log has its
// control bytes escaped, so that none reaches a saved log.
TEST_F(ParamsUserCurve, UnreadableFilesAreRedAndFileTextIsEscaped) {
    pack();
    readAndEdit(2);
    const Points before = picture().points;
    struct Case {
        const char* what;
        const char* line;
    };
    const Case cases[] = {
        {"a folder", "Datafile_1.cur could not be read: it is not a file."},
        {"huge", "Datafile_1.cur is larger than 64 KiB, far larger than such a file gets: it is not read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(workFile("Datafile_1.cur"));
        if (c.what == cases[0].what)
            std::filesystem::create_directory(workFile("Datafile_1.cur"));
        else
            writeWorkFile("Datafile_1.cur", "DESC=big\r\nY0=1\r\n" + std::string(64 * 1024, '#'));
        const qsizetype mark = log().size();
        click("Button52");
        EXPECT_EQ(lamp(), QColor(Qt::red));
        EXPECT_EQ(logSince(mark), QStringList{c.line});
        EXPECT_EQ(picture().points, before);
    }
    std::filesystem::remove_all(workFile("Datafile_1.cur"));
    writeWorkFile("Datafile_1.cur", std::string("Y0=1\r\nY1=4\0\x1B[2J\r\n", 17));
    const qsizetype mark = log().size();
    click("Button52");
    EXPECT_EQ(lamp(), QColor(Qt::green));
    const QStringList lines = logSince(mark);
    EXPECT_TRUE(lines.contains("Datafile_1.cur: Y1 is not a level from 0 to 255 (\"4\\x00\\x1B[2J\"); the "
                               "straight line's 31 is used."))
        << lines.join('|').toStdString();
    for (const QString& line : lines)
        for (QChar ch : line)
            EXPECT_GE(ch.unicode(), 0x20) << line.toStdString();
}

} // namespace
} // namespace lumivex::test

namespace lumivex::test {
namespace {

constexpr Uid kNoCurves = makeUid(0x7FF0, 0x10000009);
const char* const kCurveFilePanel[] = {"Label125", "Button51", "Button52", "Edit76", "Edit77", "UpDown47"};

class CurveFilePanel : public ParamsFixture {
  protected:
    // The pack with user curves and a responder of the same maker without them; the pack is read
    // first, so the read-all of the other one runs the maker's longer sequence too.
    void readPackThenOther() {
        auto& p = add(std::make_unique<sim::Fixture>(kCurvePack, sim::dimmerPackDesign()));
        p.curve = 3;
        sim::FixtureDesign without = sim::dimmerPackDesign();
        without.dimmer->userCurveFirst = 0;
        add(std::make_unique<sim::Fixture>(kNoCurves, std::move(without)));
        startAndSelect(kCurvePack);
        click("Button2");
        select(kNoCurves);
        click("Button2");
    }
};

// The read of a responder without user curves shows no file panel, and the curve operations run
// anyway (as a button left shown would) keep the stored curve and say why.
TEST_F(CurveFilePanel, NotShownNorSavedForAResponderWithoutCurves) {
    const std::string stored = "DESC=Ballad\r\nY0=0\r\nY1=20\r\nY2=45\r\nY3=75\r\nY4=110\r\nY5=150\r\n"
                               "Y6=190\r\nY7=225\r\nY8=255\r\n";
    writeWorkFile("Datafile_1.cur", stored);
    readPackThenOther();
    for (const char* name : kCurveFilePanel)
        EXPECT_FALSE(reachable(name)) << name;
    EXPECT_FALSE(w<CurveView>("CurveView")->isVisibleTo(window.get()));

    const qsizetype mark = log().size();
    for (void (*handler)(Form&) : {Button51Click, Button52Click, Button38Click, Button41Click})
        handler(f());
    EXPECT_EQ(readWorkFile("Datafile_1.cur"), stored);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(logSince(mark),
              (QStringList{"   SAVE curve: 7FF010000009 has no user curves (0xDCCD), nothing done.",
                           "   LOAD curve: 7FF010000009 has no user curves (0xDCCD), nothing done.",
                           "   Edit curve: 7FF010000009 has no user curves (0xDCCD), nothing done.",
                           "   WRITE CURVE: 7FF010000009 has no user curves (0xDCCD), nothing done."}));
    EXPECT_TRUE(requests(kPidUserCurve, kSetCommand).empty());
}

// A SAVE over a slot's file asks first: No keeps the file with a line, Yes replaces it; a slot
// without a file is written without a question.
TEST_F(CurveFilePanel, SaveOverAStoredCurveAsksFirst) {
    const std::string stored = "DESC=Keep me\r\nY0=1\r\n";
    writeWorkFile("Datafile_1.cur", stored);
    auto& p = add(std::make_unique<sim::Fixture>(kCurvePack, sim::dimmerPackDesign()));
    p.curve = 3;
    startAndSelect(kCurvePack);
    click("Button2");
    ASSERT_TRUE(reachable("Button51"));

    dialogs.answers = {false};
    const qsizetype mark = log().size();
    click("Button51");
    EXPECT_EQ(dialogs.questions,
              QStringList{"Datafile_1.cur already holds a curve. Replace it with the curve shown?"});
    EXPECT_EQ(readWorkFile("Datafile_1.cur"), stored);
    EXPECT_EQ(logSince(mark), QStringList{"   SAVE curve: Datafile_1.cur kept, nothing saved."});

    dialogs.answers = {true};
    click("Button51");
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_NE(readWorkFile("Datafile_1.cur").find("Y1=20\r\n"), std::string::npos);
    EXPECT_EQ(w<Indicator>("Animate5")->color(), QColor(Qt::green));

    auto* slot = w<UpDown>("UpDown47");
    slot->setPosition(1);
    slot->click(UpDown::Up);
    click("Button51");
    EXPECT_EQ(dialogs.questions.size(), 2) << "Datafile_2.cur did not exist";
    EXPECT_NE(readWorkFile("Datafile_2.cur").find("Y1=20\r\n"), std::string::npos);
}

} // namespace
} // namespace lumivex::test
