// The window as the user sees it: every caption and every text a chooser or a read puts into a
// control fits that control in both languages, no two visible controls of a page share pixels,
// the adv. function row shows its values from their first character, and the sensor grid keeps
// its captions above the rows and shows every value whole. Widths are measured with the
// controls' own fonts and style (DejaVu Sans from fonts-dejavu-core on the offscreen platform).
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sim/Fixtures.h"
#include "sim/HoldRig.h"
#include "sim/ManufacturerPids.h"
#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

// Controls that show only the start of their text by design, and why.
const char* const kElidedByDesign[] = {
    // The Config tab's lock field shows the lock state's number and the start of its
    // responder-given name; the Lock tab's Edit29 shows the whole name.
    "Edit23",
};

// The width a line edit has for its text: inside its frame and QLineEdit's own margin of 2 pixels
// a side; the text needs one pixel more for the cursor.
int editTextRoom(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    return contents.width() - e->textMargins().left() - e->textMargins().right() - 2 * 2;
}
bool editShowsWhole(const QLineEdit* e, const QString& text) {
    return QFontMetrics(e->font()).horizontalAdvance(text) + 1 <= editTextRoom(e);
}

// A text that does not fit its control.
struct CutCaption {
    QString control;
    QString text;
    int need = 0;
    int room = 0;
};

// Whether `w` shows its whole text; a cut when not.
std::optional<CutCaption> captionCut(QWidget* w) {
    const QFontMetrics fm(w->font());
    const QString name = w->objectName();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
        for (QString line : l->text().split('\n')) {
            line.remove('\r');
            if (fm.horizontalAdvance(line) > room)
                return CutCaption{name, line, fm.horizontalAdvance(line), room};
        }
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        const int room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
        if (fm.horizontalAdvance(b->text()) > room)
            return CutCaption{name, b->text(), fm.horizontalAdvance(b->text()), room};
    } else if (auto* p = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(p);
        opt.rect = p->rect();
        const int room = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p).width();
        if (fm.horizontalAdvance(p->text()) > room)
            return CutCaption{name, p->text(), fm.horizontalAdvance(p->text()), room};
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (!editShowsWhole(e, e->text()))
            return CutCaption{name, e->text(), fm.horizontalAdvance(e->text()) + 1, editTextRoom(e)};
    }
    return std::nullopt;
}

class WindowLayout : public ParamsFixture {
  protected:
    static constexpr Uid kDimmerPack = makeUid(0x7FF0, 0x10000001);
    static constexpr Uid kRelayPack = makeUid(0x7FF0, 0x20000002);
    static constexpr Uid kMovingHead = makeUid(0x7FF1, 0x30000003);
    static constexpr Uid kLockedDevice = makeUid(0x7FF2, 0x40000004);
    // Texts the demo rig never shows: hold mode 3 in both hold fields, a power state of 1, no DMX
    // footprint ("no StartAddress"), a display in AUTO and every pan/tilt option.
    static constexpr Uid kEdgeCases = makeUid(0x7FF0, 0x0000E001);

    // The demo rig (its responders with their hold modes, power states and described parameters)
    // and the responder of edge cases.
    void startDemoRig() {
        makeDevice();
        sim::addDemoRig(device->line);
        sim::describeDemoRig(device->line);
        sim::addDemoHold(device->line, clock);
        auto& edge = addFixture(kEdgeCases, [](sim::FixtureDesign& d) {
            d.personalities.clear();
            d.panTilt = true;
        });
        sim::addHold(edge, {3, std::nullopt, 3, std::nullopt, 40});
        sim::addPowerState(edge, 1);
        sim::addMountOptions(edge, {2, 1, 1, 1});
        start();
    }

    // The page holding `w`, or the window for the frame around the pages.
    QWidget* pageOf(QWidget* w) {
        auto* tabs = this->w<QTabWidget>("PageControl1");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w)) return tabs->widget(i);
        return window.get();
    }
    // Shown on its page (whichever page is in front).
    bool shown(QWidget* w) { return w->isVisibleTo(pageOf(w)); }
    static bool named(const QWidget* w) {
        return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_");
    }

    // Every shown text control whose text does not fit, but those that show their start by design.
    std::vector<CutCaption> cutTexts() {
        std::vector<CutCaption> cuts;
        for (QWidget* c : window->findChildren<QWidget*>()) {
            if (!named(c) || !shown(c) ||
                std::count(std::begin(kElidedByDesign), std::end(kElidedByDesign),
                           c->objectName().toStdString()))
                continue;
            if (auto cut = captionCut(c)) cuts.push_back(*cut);
        }
        return cuts;
    }
    void expectNoCutTexts(const std::string& state) {
        for (const CutCaption& c : cutTexts())
            ADD_FAILURE() << state << ": " << c.control.toStdString() << " shows \"" << c.text.toStdString()
                          << "\" (" << c.need << " px) in " << c.room << " px";
    }

    // Pairs of shown, named controls of one parent that share pixels. The curve graph lies under
    // the message log by design; the log uncovers it when the curve editor opens.
    void expectNoOverlaps(const std::string& state) {
        QList<QWidget*> parents = {window.get()};
        for (QWidget* w : window->findChildren<QWidget*>())
            if (named(w)) parents << w;
        for (QWidget* parent : parents) {
            QList<QWidget*> kids;
            for (QObject* o : parent->children())
                if (auto* k = qobject_cast<QWidget*>(o); k && named(k) && shown(k)) kids << k;
            for (int i = 0; i < kids.size(); ++i)
                for (int j = i + 1; j < kids.size(); ++j) {
                    const QString a = kids[i]->objectName(), b = kids[j]->objectName();
                    if ((a == "LogMemo" && b == "CurveView") || (a == "CurveView" && b == "LogMemo"))
                        continue;
                    EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                        << state << ": " << a.toStdString() << " / " << b.toStdString();
                }
        }
    }

    // The field a chooser steps: the line edit just left of it on its row.
    QLineEdit* fieldOf(UpDown* chooser) {
        for (QLineEdit* e : chooser->parentWidget()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
            const int gap = chooser->x() - (e->x() + e->width());
            if (gap >= 0 && gap <= 4 && e->y() < chooser->y() + chooser->height() &&
                chooser->y() < e->y() + e->height())
                return e;
        }
        return nullptr;
    }
    // Steps every shown, enabled chooser through its whole range, down and up, and checks its field
    // after each step. The language chooser is left out: it puts the window back to its empty look.
    void expectChooserTextsFit(const std::string& state) {
        for (UpDown* chooser : window->findChildren<UpDown*>()) {
            if (!shown(chooser) || !chooser->isEnabled() || chooser->objectName() == "UpDown43") continue;
            QLineEdit* field = fieldOf(chooser);
            if (!field) continue;
            const int steps =
                std::abs(chooser->max() - chooser->min()) / std::max(1, chooser->increment()) + 1;
            for (const UpDown::Button button : {UpDown::Down, UpDown::Up}) {
                for (int k = 0; k < steps; ++k) {
                    chooser->click(button);
                    if (!editShowsWhole(field, field->text()))
                        ADD_FAILURE() << state << ": " << chooser->objectName().toStdString() << " puts \""
                                      << field->text().toStdString() << "\" into "
                                      << field->objectName().toStdString() << ", too narrow for it";
                }
            }
        }
    }

    // The language chooser on the Info tab, as the user turns it.
    void chooseLanguage(bool english) { w<UpDown>("UpDown43")->click(english ? UpDown::Up : UpDown::Down); }
};

// German (the window starts in it) and English: the empty window, the empty masks, then each
// responder read with GET (and the Special tab's GET), its choosers turned through their range.
TEST_F(WindowLayout, EveryTextFitsItsControlInBothLanguages) {
    startDemoRig();
    for (const bool english : {false, true}) {
        const std::string language = english ? "English" : "German";
        chooseLanguage(english);
        expectNoCutTexts(language + ", empty window");
        click("CheckBox34");
        expectNoCutTexts(language + ", empty masks shown");
        click("CheckBox34");
        click("Button1");
        for (const Uid uid : {kDimmerPack, kRelayPack, kMovingHead, kLockedDevice, kEdgeCases}) {
            const std::string state = language + ", " + uidText(uid);
            select(uid);
            click("Button2");
            click("Button32");
            expectNoCutTexts(state + " read");
            expectChooserTextsFit(state);
        }
    }
}

TEST_F(WindowLayout, VisibleControlsDoNotOverlap) {
    startDemoRig();
    expectNoOverlaps("empty window");
    click("CheckBox34");
    expectNoOverlaps("empty masks shown");
    click("CheckBox34");
    click("Button1");
    for (const Uid uid : {kRelayPack, kMovingHead, kLockedDevice, kEdgeCases, kDimmerPack}) {
        select(uid);
        click("Button2");
        click("Button32");
        expectNoOverlaps(uidText(uid) + " read");
    }
    // The dimmer pack's user curve in the editor: the log uncovers the graph, and the nine point
    // choosers stand under the graph's points, clear of the graph, the log and its scroll bars.
    click("Button38");
    ASSERT_TRUE(w("UpDown30")->isVisibleTo(window.get()));
    expectNoOverlaps("curve editor open");
    const QRect graph = w("CurveView")->geometry();
    EXPECT_FALSE(w("LogMemo")->geometry().intersects(graph));
    for (int k = 0; k <= 8; ++k) {
        const QRect chooser = w(QString("UpDown%1").arg(30 + k).toLatin1().constData())->geometry();
        EXPECT_EQ(chooser.x() + chooser.width() / 2, graph.x() + 32 * k) << k;
        EXPECT_TRUE(window->rect().contains(chooser)) << k;
    }
}

// The adv. function row: each value shows from its first character and carries the whole value as
// its hint; where the row has room the fields are wide enough for the value whole.
TEST_F(WindowLayout, AdvancedFunctionValuesAreReadable) {
    using namespace codec;
    const auto be = [](std::vector<std::uint32_t> values, std::size_t width) {
        sim::Bytes out;
        for (std::uint32_t v : values)
            for (std::size_t i = width; i-- > 0;)
                out.push_back(std::uint8_t(v >> (8 * i)));
        return out;
    };
    struct Case {
        const char* item;
        QStringList shown;
        bool whole; // every value whole in its field
    };
    const std::vector<sim::DescribedPid> pids = {
        {{0x8201, 12, kDataSignedDword, kCcGetSet, 0, 0, 0, -1000, 1000, 0, "Calibration"},
         be({0xFFFFFC18, 7, 1000}, 4)},
        {{0x8202, 40, kDataAscii, kCcGetSet, 0, 0, 0, 0, 0, 0, "Fixture Name"},
         sim::Bytes{'T', 'r', 'u', 's', 's', ' ', 't', 'w', 'o', ',', ' ', 'm', 'o', 'v', 'i', 'n',
                    'g', ' ', 'h', 'e', 'a', 'd', ' ', 'n', 'u', 'm', 'b', 'e', 'r', ' ', '3'}},
        {{0x8203, 4, kDataUnsignedWord, kCcGet, 0, 0, 0, 0, 65535, 0, "Two Words"}, be({65535, 12345}, 2)},
        {{0x8204, 16, kDataSignedDword, kCcGet, 0, 0, 0, INT32_MIN, INT32_MAX, 0, "Four Extremes"},
         be({0x80000000, 0x7FFFFFFF, 0xFFFFFFFF, 1}, 4)},
        {{0x8205, 16, kDataUnsignedWord, kCcGet, 0, 0, 0, 0, 65535, 0, "Eight Words"},
         be({65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}, 2)},
    };
    const Case cases[] = {
        {"8201: Calibration", {"-1000", "7", "1000"}, true},
        {"8202: Fixture Name", {"Truss two, moving head number"}, true},
        {"8203: Two Words", {"65535", "12345"}, true},
        // More digits than the row has room for: the start and the hint.
        {"8204: Four Extremes", {"-2147483648", "2147483647", "-1", "1"}, false},
        {"8205: Eight Words", QStringList(8, "65535"), false},
    };
    auto& fixture = addFixture(makeUid(0x7FFE, 0x00000A01), [](sim::FixtureDesign&) {});
    sim::addDescribedPids(fixture, pids);
    start();
    click("Button1");
    select(makeUid(0x7FFE, 0x00000A01));
    click("Button2");
    const char* const fields[] = {"Edit2",  "Edit5",  "Edit7",  "Edit11",
                                  "Edit12", "Edit13", "Edit14", "Edit15"};
    auto* box = w<QComboBox>("ComboBox1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int index = box->findText(c.item);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
        for (int k = 0; k < c.shown.size(); ++k) {
            SCOPED_TRACE(fields[k]);
            auto* e = w<QLineEdit>(fields[k]);
            ASSERT_TRUE(e->isVisibleTo(window.get()));
            EXPECT_EQ(e->text(), c.shown[k]);
            EXPECT_EQ(e->cursorPosition(), 0) << "the value's start is scrolled away";
            EXPECT_EQ(e->toolTip(), c.shown[k]);
            if (c.whole) {
                EXPECT_TRUE(editShowsWhole(e, e->text()));
            }
        }
        expectNoOverlaps(c.item);
    }
}

// The sensor grid: its captions stay above the rows however far they scroll, and the widest values
// the page can show (a 16-bit extreme with a prefix letter or factor and a long unit) fit whole.
TEST_F(WindowLayout, SensorGridKeepsItsCaptionsAndShowsValuesWhole) {
    const Uid box = makeUid(0x7FF0, 0x00000A01);
    addFixture(box, [](sim::FixtureDesign& d) {
        //            type  unit  prefix range       normal min/max   description       value
        d.sensors = {{0x00, 0x0F, 0x14, 0, 0, -32768, 32767, "Density, mega", -32768, 0, 0},
                     {0x00, 0x19, 0x16, 0, 0, -32768, 32767, "Light, tera", -32768, 0, 0},
                     {0x00, 0x09, 0x11, 0, 0, -290, 2950, "Resistance, deca", -290, 0, 0},
                     {0x00, 0x11, 0x12, 0, 0, -32768, 32767, "Acceleration, hecto", -32768, 0, 0}};
        for (int i = 0; i < 30; ++i)
            d.sensors.push_back(
                {0x00, 0x01, 0x01, 0, 0, -400, 1200, "Temperature " + std::to_string(i), 253, 0, 0});
    });
    start();
    click("Button1");
    ShowTab(f(), Tab::Sensors);
    select(box);
    auto* grid = w<QTableWidget>("SensorGrid");
    ASSERT_EQ(grid->rowCount(), 35);
    EXPECT_EQ(grid->item(1, 1)->text(), "-3.28E+04 Mkg/m^3");
    EXPECT_EQ(grid->item(4, 2)->text(), "-3.28E+06 m/s^2");

    // The captions are the grid's own header, outside the rows that scroll; row 0 keeps them as
    // data and is not shown a second time.
    window->show();
    QCoreApplication::processEvents();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(grid));
    EXPECT_TRUE(grid->isRowHidden(0));
    const QStringList captions = {"Sensor Name", "Min", "Value", "Max"};
    for (int c = 0; c < 4; ++c) {
        ASSERT_NE(grid->horizontalHeaderItem(c), nullptr) << c;
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), captions[c]);
    }

    // Every cell whole: the text and the cell's margins (the focus frame's and one pixel a side).
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics fm(grid->font());
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(fm.horizontalAdvance(grid->item(r, c)->text()) + margins, grid->columnWidth(c))
                << "row " << r << " column " << c << ": " << grid->item(r, c)->text().toStdString();
    // The four columns fit beside the vertical scroll bar: nothing scrolls sideways.
    const int room =
        grid->width() - 2 * grid->frameWidth() -
        grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + grid->columnWidth(3),
              room);
}

} // namespace
} // namespace lumivex::test
