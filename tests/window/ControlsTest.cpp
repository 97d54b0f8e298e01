// The main window's controls: every named control exists once, of its kind, on its tab, with the
// design captions, ranges and visibility that the program relies on before any code touches them.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

#include "views/UpDown.h"
#include "window/FormUi.h"

namespace lumivex::test {
namespace {

// Controls by page ("" = the fixed frame outside the tabs). Timers, the save dialog and the hidden
// key/value stores are not widgets and are not listed.
struct PageControls {
    const char* page;
    const char* names;
};

const PageControls kPages[] = {
    {"", "Label13 Edit67 Edit69 UpDown41 Label119 ListBox1 ProgressBar2 Button1 Button37 Button2 LogMemo "
         "LinkStatus "
         "PageControl1 Label126 Button38 Edit68 UpDown48 Button41 Edit66 UpDown29 Button36 Button14 Label125 "
         "Edit76 "
         "UpDown47 Animate5 Edit77 Button51 Button52 UpDown30 UpDown31 UpDown32 UpDown33 UpDown34 UpDown35 "
         "UpDown36 UpDown37 UpDown38"},
    {"Config",
     "Label33 Edit16 Label1 Edit20 Button3 Label8 Edit1 Label2 Edit8 Label4 Edit9 Label3 Edit31 Label5 Edit3 "
     "Button4 Label6 Edit10 Label7 Edit4 UpDown1 Button5 Edit17 Label9 ComboBox1 Label31 Label32 Edit2 Edit5 "
     "Edit7 Edit11 Edit12 Edit13 Edit14 Edit15 Button11 Label39 Edit19 Label40 Edit21 Label41 Edit22 Label42 "
     "Edit23 Label35 Button15 Label34 Button16 Label36 Button17 Button10 Animate1 Edit6 CheckBox25 Edit57 "
     "Label37 Edit18 UpDown2 Button18 Label109 Edit55 UpDown27 Button34 Label108 ScrollBar28 Label120 "
     "Button45 Label69 Label70"},
    {"Dimmer",
     "TabSheet2 Label43 Edit25 UpDown4 Button20 Label44 Edit24 UpDown3 Button19 Label45 Edit26 UpDown5 "
     "Button21 Label46 Edit27 UpDown6 Button22 CheckBox1 CheckBox2 CheckBox3 CheckBox4 FaderMinLevel "
     "FaderMaxLevel Label48 Label49 Label53 Label54 Label55 Label56 Label124 Button23 Button35 Edit28 "
     "Label67 Label68"},
    {"Relays",
     "Label92 Label93 Label94 Edit35 Edit36 Edit37 Edit38 Edit39 Edit40 Edit41 Edit42 Edit43 Edit44 Edit45 "
     "Edit46 Edit47 Edit48 Edit49 Edit50 Edit51 Edit52 UpDown8 UpDown9 UpDown10 UpDown11 UpDown12 UpDown13 "
     "UpDown14 UpDown15 UpDown16 UpDown17 UpDown18 UpDown19 UpDown20 UpDown21 UpDown22 UpDown23 UpDown24 "
     "UpDown25 CheckBox5 CheckBox6 CheckBox7 CheckBox8 CheckBox9 CheckBox10 CheckBox11 CheckBox12 CheckBox13 "
     "CheckBox14 CheckBox15 CheckBox16 Label103 CheckBox17 CheckBox18 Label104 Edit53 Button30 Button31 "
     "Label71 Label72"},
    {"Lock",
     "Edit29 UpDown7 Button24 Button25 Edit30 Edit32 Edit33 Button26 Edit34 Button27 TrackBar1 Label62 "
     "Button28 Button29 Label65 Label66"},
    {"Special",
     "Label107 CheckBox19 CheckBox20 CheckBox23 CheckBox24 Label113 Edit56 UpDown28 Label89 Edit72 UpDown44 "
     "Label123 Edit73 UpDown45 Label121 Edit70 CheckBox26 CheckBox27 CheckBox28 CheckBox29 CheckBox30 "
     "CheckBox31 CheckBox32 CheckBox33 Label75 Label76 Label77 Label78 Button42 Label106 Edit105 UpDown26 "
     "Edit106 Button32 Button33 Label79 UpDown42 Button43 Button44 Label80 UpDown46 Button46 Animate2 "
     "Button47 Animate3"},
    {"Patch",
     "PaintBox1 Button6 Button7 Label28 Label95 PatchLegendFree PatchLegendFreeText PatchLegendUsed "
     "PatchLegendUsedText PatchLegendShared PatchLegendSharedText PatchLegendOverlap PatchLegendOverlapText"},
    {"DMX-Tx",
     "TabSheet7 ScrollBar1 ScrollBar2 ScrollBar3 ScrollBar4 ScrollBar5 ScrollBar6 ScrollBar7 ScrollBar8 "
     "ScrollBar9 ScrollBar10 ScrollBar11 ScrollBar12 ScrollBar13 ScrollBar14 ScrollBar15 ScrollBar16 "
     "ScrollBar17 ScrollBar18 ScrollBar19 ScrollBar20 ScrollBar21 ScrollBar22 ScrollBar23 ScrollBar24 "
     "ScrollBar25 Label10 Label11 Label16 Label17 Label18 Label19 Label20 Label21 Label22 Label23 Label24 "
     "Label25 Label26 Label27 Label29 Label30 Label81 Label82 Label83 Label84 Label85 Label86 Label87 "
     "Label88 "
     "FLabel1 FLabel2 FLabel3 FLabel4 FLabel5 FLabel6 FLabel7 FLabel8 FLabel9 FLabel10 FLabel11 FLabel12 "
     "FLabel13 FLabel14 FLabel15 FLabel16 FLabel17 FLabel18 FLabel19 FLabel20 FLabel21 FLabel22 FLabel23 "
     "FLabel24"},
    {"DMX-Rx", "TabSheet8 PaintBox2 Button12 Button13"},
    {"Sensors", "TabSheet9 SensorGrid"},
    {"Info", "Label110 CheckBox21 CheckBox22 CheckBox34 Label122 Edit71 UpDown43 Edit54 Button50 Memo3"},
};

// Kind by name: exact names first, then name prefixes.
struct Kind {
    const char* name;
    const char* className;
};

const Kind kExactKinds[] = {
    {"LogMemo", "QPlainTextEdit"},
    {"Memo3", "QPlainTextEdit"},
    {"ListBox1", "QListWidget"},
    {"ProgressBar2", "QProgressBar"},
    {"PageControl1", "QTabWidget"},
    {"SensorGrid", "QTableWidget"},
    {"TrackBar1", "QSlider"},
    {"FaderMinLevel", "QScrollBar"},
    {"FaderMaxLevel", "QScrollBar"},
    {"ComboBox1", "QComboBox"},
    {"LinkStatus", "QLabel"},
    {"PatchLegendFree", "QLabel"},
    {"PatchLegendFreeText", "QLabel"},
    {"PatchLegendUsed", "QLabel"},
    {"PatchLegendUsedText", "QLabel"},
    {"PatchLegendShared", "QLabel"},
    {"PatchLegendSharedText", "QLabel"},
    {"PatchLegendOverlap", "QLabel"},
    {"PatchLegendOverlapText", "QLabel"},
};

const Kind kPrefixKinds[] = {
    {"Button", "QPushButton"},
    {"Edit", "QLineEdit"},
    {"FLabel", "QLabel"},
    {"Label", "QLabel"},
    {"CheckBox", "QCheckBox"},
    {"ScrollBar", "QScrollBar"},
    {"UpDown", "lumivex::UpDown"},
    {"Animate", "lumivex::Indicator"},
    {"PaintBox", "lumivex::PaintBox"},
    {"TabSheet", "QWidget"},
};

QString expectedClass(const QString& name) {
    for (const Kind& k : kExactKinds)
        if (name == k.name) return k.className;
    for (const Kind& k : kPrefixKinds)
        if (name.startsWith(k.name) && name.mid(qstrlen(k.name)).toInt() > 0) return k.className;
    return {};
}

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        setupFormUi(window.get());
        tabs = window->findChild<QTabWidget*>("PageControl1");
        ASSERT_NE(tabs, nullptr);
    }

    template <class T = QWidget>
    T* w(const char* name) {
        auto* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The caption of the tab page that holds `widget`, or "" outside the tabs.
    QString pageOf(QWidget* widget) const {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i) == widget || tabs->widget(i)->isAncestorOf(widget)) return tabs->tabText(i);
        return {};
    }

    std::unique_ptr<QWidget> window;
    QTabWidget* tabs = nullptr;
};

TEST_F(ControlsTest, EveryControlExistsOnceOfItsKindOnItsPage) {
    int checked = 0;
    for (const PageControls& page : kPages) {
        for (const QString& name : QString(page.names).split(' ', Qt::SkipEmptyParts)) {
            SCOPED_TRACE(name.toStdString());
            const auto found = window->findChildren<QWidget*>(name);
            ASSERT_EQ(found.size(), 1);
            QWidget* control = found.front();
            EXPECT_EQ(QString(control->metaObject()->className()), expectedClass(name));
            if (name.startsWith("TabSheet"))
                EXPECT_EQ(tabs->tabText(tabs->indexOf(control)), page.page);
            else
                EXPECT_EQ(pageOf(control), page.page);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 366);
}

TEST_F(ControlsTest, WindowFrameAndTabs) {
    EXPECT_EQ(window->windowTitle(), "LUMIVEX_APP");
    EXPECT_EQ(window->size(), QSize(897, 700));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    const QStringList captions = {"Config", "Dimmer", "Relays", "Lock",    "Special",
                                  "Patch",  "DMX-Tx", "DMX-Rx", "Sensors", "Info"};
    ASSERT_EQ(tabs->count(), captions.size());
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(tabs->currentIndex(), 0);

    auto* log = w<QPlainTextEdit>("LogMemo");
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QStringList lines = log->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Message Log");

    auto* list = w<QListWidget>("ListBox1");
    EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
    list->addItem("12340000ABCD");
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 15);

    auto* uid = w<QLineEdit>("Edit67");
    EXPECT_TRUE(uid->isReadOnly());
    EXPECT_EQ(uid->toolTip(), "Displays the selected device UID");
}

// Design captions the operations compare against or never set themselves.
TEST_F(ControlsTest, DesignCaptions) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Button1", "Discover"},
        {"Button37", "Disc+"},
        {"Button2", "GET"},
        {"Label13", "ACTUAL DEVICE"},
        {"Label119", "RDM DEVICE LIST"},
        {"Label107", "SPECIAL DEVICE SPECIFIC PIDs \r\n(shown when available)"},
        {"Label110", "PROGRAM SETTINGS"},
        {"Label28", "000"},
        {"Label95", "DMX StartAddress of selected Device"},
        {"Label62", "min"},
        {"Label92", "TRIGGER SOURCE"},
        {"Label103", "RELAY OPTIONS"},
        {"Label104", "START ADDRESS"},
        {"Button6", "Read"},
        {"Button7", "Write"},
        {"Button12", "Start Logging"},
        {"Button13", "Save Log"},
        {"Button28", "Set TimeLock"},
        {"Button29", "Set Permanent"},
        {"CheckBox1", "ON  at Zero Level"},
        {"CheckBox19", "Full PID List"},
        {"CheckBox20", "SubDevice Enable"},
        {"Edit54", "2025-11-18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = w(c.name);
        ASSERT_NE(control, nullptr);
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(label->text(), c.text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            EXPECT_EQ(button->text(), c.text);
        else
            EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), c.text);
    }
    EXPECT_EQ(w("CheckBox17")->toolTip().count("\r\n"), 2);
}

TEST_F(ControlsTest, HiddenAndDisabledAtDesign) {
    for (const char* name : {"Button37", "Edit6", "Edit28", "Edit57", "Edit105", "Edit106", "Button42"})
        EXPECT_TRUE(w(name)->isHidden()) << name;
    for (const char* name : {"Button1", "Button2", "ListBox1", "LogMemo", "Edit67"})
        EXPECT_FALSE(w(name)->isHidden()) << name;
    for (const char* name : {"Button19", "Button20", "Button21", "Button22", "Button23"})
        EXPECT_FALSE(w(name)->isEnabled()) << name;
}

TEST_F(ControlsTest, DesignRanges) {
    const struct {
        const char* name;
        int min, max, position;
    } cases[] = {
        {"ScrollBar1", 0, 255, 255}, {"ScrollBar24", 0, 255, 255},   {"ScrollBar25", 1, 512, 1},
        {"ScrollBar28", 0, 255, 0},  {"FaderMinLevel", 0, 255, 255}, {"FaderMaxLevel", 0, 255, 0},
        {"TrackBar1", 0, 255, 240},  {"UpDown6", 0, 3, 0},           {"UpDown9", 1, 1, 1},
        {"UpDown20", 4, 32, 32},     {"UpDown26", 1, 10, 1},         {"UpDown28", 1, 3, 2},
        {"UpDown42", 0, 2, 0},       {"UpDown43", 0, 1, 1},          {"UpDown44", 0, 3, 3},
        {"UpDown46", 0, 1, 0},       {"UpDown47", 1, 10, 1},         {"UpDown33", 0, 255, 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = w(c.name);
        ASSERT_NE(control, nullptr);
        if (auto* upDown = qobject_cast<UpDown*>(control)) {
            EXPECT_EQ(upDown->min(), c.min);
            EXPECT_EQ(upDown->max(), c.max);
            EXPECT_EQ(upDown->position(), c.position);
        } else {
            auto* slider = qobject_cast<QAbstractSlider*>(control);
            EXPECT_EQ(slider->minimum(), c.min);
            EXPECT_EQ(slider->maximum(), c.max);
            EXPECT_EQ(slider->value(), c.position);
        }
    }
    for (const char* name : {"ScrollBar1", "FaderMinLevel", "ScrollBar25"})
        EXPECT_EQ(w<QScrollBar>(name)->pageStep(), 10) << name;
    EXPECT_EQ(w<QScrollBar>("ScrollBar25")->orientation(), Qt::Horizontal);
    EXPECT_EQ(w<QScrollBar>("ScrollBar28")->orientation(), Qt::Vertical);
}

// Absolute geometry: no two controls of one container share pixels, and each lies inside its
// container. The curve graph lies under the log (the log is narrowed to uncover it); the curve
// point choosers stand below both.
TEST_F(ControlsTest, ControlsDoNotOverlap) {
    const auto named = [](QObject* parent) {
        QList<QWidget*> out;
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child);
                w && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                out << w;
        return out;
    };
    const auto sharesCurvePlace = [](const QWidget* a, const QWidget* b) {
        const auto under = [](const QWidget* w) {
            return w->objectName() == "LogMemo" || w->objectName() == "CurveView";
        };
        return under(a) && under(b);
    };
    QList<QWidget*> containers = {window.get()};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().startsWith("qt_")) containers << w;
    for (QWidget* container : containers) {
        const QList<QWidget*> kids = named(container);
        for (int i = 0; i < kids.size(); ++i) {
            EXPECT_TRUE(container->rect().contains(kids[i]->geometry()))
                << kids[i]->objectName().toStdString();
            for (int j = i + 1; j < kids.size(); ++j) {
                if (sharesCurvePlace(kids[i], kids[j])) continue;
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << kids[i]->objectName().toStdString() << " / " << kids[j]->objectName().toStdString();
            }
        }
    }
}

// The monostable choosers step by 4 between 4 and 32 (32: bistable).
TEST_F(ControlsTest, MonostableChooserStepsByFour) {
    auto* chooser = w<UpDown>("UpDown20");
    chooser->click(UpDown::Down);
    EXPECT_EQ(chooser->position(), 28);
    chooser->setPosition(4);
    chooser->click(UpDown::Down);
    EXPECT_EQ(chooser->position(), 4);
}

} // namespace
} // namespace lumivex::test
