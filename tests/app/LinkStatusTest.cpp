// The status line under the log: the link in use, after start-up, unplug and replug, and with
// olad away and back.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "support/FormFixture.h"
#include "support/ScriptedEngine.h"

namespace lumivex::test {
namespace {

class LinkStatus : public FormFixture {
  protected:
    // The whole status text (the label may be elided to its width; its hint holds all of it).
    QString status() { return w<QLabel>("LinkStatus")->toolTip(); }
    QString shown() { return w<QLabel>("LinkStatus")->text(); }
};

TEST_F(LinkStatus, NamesEachLinkKind) {
    struct Case {
        sim::DeviceKind kind;
        const char* text;
    };
    const Case cases[] = {
        {sim::DeviceKind::ProWidget, "Pro widget, SN 45 4E - 12 34 56 78, firmware 2.4"},
        {sim::DeviceKind::BareLine, "bare FTDI line"},
        {sim::DeviceKind::None,
         "no interface: plug in a USB-DMX interface; the program takes it up by itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        window.reset();
        device.reset();
        start(c.kind);
        EXPECT_EQ(status(), c.text);
        // The label shows as much as fits and never runs past its width.
        EXPECT_LE(w<QLabel>("LinkStatus")->fontMetrics().horizontalAdvance(shown()),
                  w<QLabel>("LinkStatus")->width());
    }
}

TEST_F(LinkStatus, FollowsUnplugAndReplug) {
    start(sim::DeviceKind::ProWidget);
    ASSERT_EQ(status(), "Pro widget, SN 45 4E - 12 34 56 78, firmware 2.4");
    device->unplug();
    click("Button1"); // the first exchange notices the loss
    EXPECT_EQ(status(), "no interface: plug in a USB-DMX interface; the program takes it up by itself");
    device->plugIn();
    clock.advance(2500);
    EXPECT_EQ(status(), "Pro widget, SN 45 4E - 12 34 56 78, firmware 2.4");
}

TEST_F(LinkStatus, FollowsOladAwayAndBack) {
    ScriptedEngine engine;
    engine.reachable = false;
    create();
    f().rdm.UseEngine(&engine, 2);
    clock.advance(300);
    EXPECT_EQ(status(), "no interface: olad 127.0.0.1:9010 universe 2 does not answer");

    engine.reachable = true;
    click("Button1"); // Discover connects first
    clock.advance(600);
    EXPECT_EQ(status(), "olad 127.0.0.1:9010 universe 2");

    engine.disconnect(); // olad went away; the next request reconnects
    clock.advance(600);
    EXPECT_EQ(status(), "olad 127.0.0.1:9010 universe 2 (not connected: the next request reconnects)");
    f().rdm.OpenInterface();
    clock.advance(600);
    EXPECT_EQ(status(), "olad 127.0.0.1:9010 universe 2");
}

// The longest texts, with the demo's words before them, are shown whole, and a rest of the
// pointer on the line shows the whole text as its hint too.
TEST_F(LinkStatus, LongestTextsShowWholeAndAsHint) {
    const struct {
        sim::DeviceKind kind;
        const char* text;
    } cases[] = {
        {sim::DeviceKind::ProWidget, "virtual rig (demo): Pro widget, SN 45 4E - 12 34 56 78, firmware 2.4"},
        {sim::DeviceKind::None, "virtual rig (demo): no interface: plug in a USB-DMX interface; the program "
                                "takes it up by itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window.reset();
        device.reset();
        makeDevice(c.kind);
        create();
        f().LinkStatusPrefix = "virtual rig (demo)";
        window->show();
        clock.advance(300);
        auto* label = w<QLabel>("LinkStatus");
        EXPECT_EQ(status(), c.text);
        EXPECT_EQ(shown(), c.text);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown()), label->contentsRect().width());
        EXPECT_TRUE(window->rect().contains(label->geometry()));
        const QPoint at(label->width() / 2, label->height() / 2);
        EXPECT_EQ(window->childAt(label->geometry().topLeft() + at), label) << "nothing lies over the line";
        QHelpEvent rest(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &rest);
        EXPECT_EQ(QToolTip::text(), c.text);
        QToolTip::hideText();
    }
}

} // namespace
} // namespace lumivex::test
