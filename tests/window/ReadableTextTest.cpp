// Texts a user must be able to read: labels in a colour that stands out from what lies behind
// them, texts that are cut showing their whole text as a hint.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

#include "sim/Fixtures.h"
#include "support/ParamsTestFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
double readableLuminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double readableContrast(const QColor& a, const QColor& b) {
    const double la = readableLuminance(a), lb = readableLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour behind `w`: that of the nearest widget up the chain that fills its background.
QColor readableBackground(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow()) return p->palette().color(QPalette::Window);
    return w->palette().color(QPalette::Window);
}
QColor readableTextColour(const QLabel* label) {
    const QPalette::ColorGroup group = label->isEnabled() ? QPalette::Active : QPalette::Disabled;
    return label->palette().color(group, label->foregroundRole());
}

class ReadableText : public ParamsFixture {};

// After a read of each kind of responder, every label shown on every page stands out from its
// background by at least 4.5 : 1 (the dimmer page turns yellow after a read).
TEST_F(ReadableText, LabelsStandOutFromTheirBackground) {
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    click("Button1");
    for (Uid uid : {makeUid(0x7FF0, 0x10000001), makeUid(0x7FF2, 0x40000004)}) {
        select(uid);
        ShowTab(f(), Tab::Config);
        click("Button2");
        for (int page = 0; page < 10; ++page) {
            ShowTab(f(), Tab(page));
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(window.get()) || label->text().trimmed().isEmpty()) continue;
                const double ratio = readableContrast(readableTextColour(label), readableBackground(label));
                EXPECT_GE(ratio, 4.5) << label->objectName().toStdString() << " \""
                                      << label->text().toStdString() << "\" on page " << page;
            }
        }
    }
}

// The pointer resting on `point` of `target`: the hint Qt shows then.
QString readableHintAt(QWidget* target, QPoint point) {
    QToolTip::hideText();
    QHelpEvent rest(QEvent::ToolTip, point, target->mapToGlobal(point));
    QApplication::sendEvent(target, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The names beside the UIDs in the device list are painted in a colour that stands out from the
// list, and a cut name shows whole in the line's hint.
TEST_F(ReadableText, DeviceListNames) {
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    window->show();
    click("Button1");
    const Uid head = makeUid(0x7FF1, 0x30000003), pack = makeUid(0x7FF0, 0x10000001);
    select(head);
    click("Button2");
    select(pack); // the head's line is not selected: its name is drawn in the list's own colours
    auto* list = w<QListWidget>("ListBox1");
    QListWidgetItem* item = list->findItems(QString::fromStdString(uidText(head)), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    const QRect line = list->visualItemRect(item);
    const QImage image = list->viewport()->grab().toImage();
    const QColor base = list->palette().color(QPalette::Base);
    // The darkest pixel right of the UID is the name's pen.
    const int uidEnd = line.left() + list->fontMetrics().horizontalAdvance(item->text());
    QColor darkest = base;
    for (int x = uidEnd + 4; x < line.right(); ++x)
        for (int y = line.top(); y <= line.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < qGray(darkest.rgb())) darkest = image.pixelColor(x, y);
    EXPECT_GE(readableContrast(darkest, base), 4.5) << darkest.name().toStdString();
    EXPECT_TRUE(readableHintAt(list->viewport(), line.center()).contains("Truss 2 spot 3"));
}

// A field too narrow for its text shows the whole text in its hint, above its own hint: the
// lock state on the Config page ("1: Locked: all set"); a field whose text fits keeps its hint.
TEST_F(ReadableText, CutFieldsShowTheirWholeText) {
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    window->show();
    click("Button1");
    select(makeUid(0x7FF2, 0x40000004));
    click("Button2");
    auto* lock = w<QLineEdit>("Edit23");
    ASSERT_EQ(lock->text(), "1: Locked: all set");
    ASSERT_GT(QFontMetrics(lock->font()).horizontalAdvance(lock->text()), lock->width());
    const QString hint = readableHintAt(lock, lock->rect().center());
    EXPECT_TRUE(hint.startsWith("1: Locked: all set\n\n")) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(lock->toolTip())) << hint.toStdString();

    auto* uid = w<QLineEdit>("Edit67");
    EXPECT_EQ(readableHintAt(uid, uid->rect().center()), uid->toolTip());
}

// The fader names cut to their width show whole, with their slot, in their hint.
TEST_F(ReadableText, FaderNamesShowWholeInTheirHint) {
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    window->show();
    click("Button1");
    select(makeUid(0x7FF1, 0x30000003));
    click("Button2");
    ShowTab(f(), Tab::DmxTx);
    w<QScrollBar>("ScrollBar25")->setValue(199);
    auto* name = w<QLabel>("SlotName4"); // slot 202: the head's second slot
    EXPECT_NE(name->text(), "Pan fine") << "the name is cut in the label";
    EXPECT_EQ(readableHintAt(name, name->rect().center()), "7FF130000003: slot 2: Pan fine");
}

} // namespace
} // namespace lumivex::test
