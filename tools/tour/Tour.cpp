// A tour of the window on the demo's virtual rig, in virtual time, that saves a picture of each
// step: the screenshots of the user's guide (docs/) are made by it, so they can be made again
// whenever the window changes (scripts/screenshots.sh runs it under a virtual X display).
//
//   lumivex-tour OUTDIR            the guide's pictures
//   lumivex-tour --selection OUTDIR one responder read, another selected: every page
//   lumivex-tour --slots OUTDIR     the moving head's slots on the Patch map and the DMX-Tx
//                                   faders, a standard parameter in the adv. function row
//   lumivex-tour --subdevices OUTDIR the dimmer rack's sub-device chooser
//   lumivex-tour --readable OUTDIR  the texts that are easily cut or faint: the status line and
//                                   its hint, the device list's names, the dimmer resolution,
//                                   the lock state, the fader names, the DMX-Rx grid, the
//                                   hints of a cut field and of a device name
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/HttpClient.h"
#include "app/Settings.h"
#include "app/TForm1.h"
#include "pid/DescriptionCache.h"
#include "piddefs/PidDefinitions.h"
#include "sim/DemoRig.h"
#include "sim/VirtualClock.h"
#include "views/PaintBox.h"
#include "views/PatchMap.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Dialogs.h"
#include "window/Form.h"
#include "window/TabTable.h"

namespace lumivex {
namespace {

// The tour never asks the network.
class OfflineHttp : public HttpClient {
  public:
    bool isOnline() override { return false; }
    bool canConnect(const QString&, std::uint16_t, int) override { return false; }
    HttpReply get(const QUrl&, int) override { return {}; }
};

class Tour {
  public:
    Tour(const QString& outDir)
        : out_(outDir), rig_(clock_, false),
          window_(rig_.device, clock_, dialogs_, http_, std::filesystem::path(work_.path().toStdString())) {
        form().LinkStatusPrefix = QStringLiteral("virtual rig (demo)");
        window_.show();
        pass(300);
    }

    Form& form() { return window_.form(); }
    // Time on the rig moves on; the timers due run, and the window paints.
    void pass(std::uint64_t ms) {
        clock_.advance(ms);
        QApplication::processEvents();
    }
    void click(const char* button) {
        form().w<QAbstractButton>(QString::fromLatin1(button))->click();
        pass(600);
    }
    void page(Tab tab) {
        ShowTab(form(), tab);
        pass(600);
    }
    // Selects the responder's line as a click on it would.
    bool select(Uid uid) {
        auto* list = DeviceListBox(form());
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().contains(QString::fromStdString(uidText(uid)))) {
                list->setCurrentRow(row);
                pass(600);
                return true;
            }
        }
        std::fprintf(stderr, "lumivex-tour: %s is not in the device list\n", uidText(uid).c_str());
        return false;
    }
    void english() {
        form().w<UpDown>("UpDown43")->setPosition(1);
        UpDown43Click(form());
        pass(600);
    }
    bool shot(const char* name) { return shotOf(&window_, name); }
    bool shotOf(QWidget* widget, const char* name) {
        const QString file = out_.filePath(QString::fromLatin1(name) + ".png");
        if (widget->grab().save(file)) return true;
        std::fprintf(stderr, "lumivex-tour: cannot write %s\n", qPrintable(file));
        return false;
    }

    // The window with the hint shown over it (a hint is a window of its own).
    bool shotWithHint(const char* name) {
        QPixmap picture = window_.grab();
        QPainter painter(&picture);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                painter.drawPixmap(window_.mapFromGlobal(top->pos()), top->grab());
        painter.end();
        const QString file = out_.filePath(QString::fromLatin1(name) + ".png");
        if (picture.save(file)) return true;
        std::fprintf(stderr, "lumivex-tour: cannot write %s\n", qPrintable(file));
        return false;
    }
    // The pointer rests on `point` of the control `name`.
    void rest(const char* name, QPoint point) {
        QWidget* target = form().w<QWidget>(QString::fromLatin1(name));
        QHelpEvent event(QEvent::ToolTip, point, target->mapToGlobal(point));
        QApplication::sendEvent(target, &event);
        pass(600);
    }

  private:
    QDir out_;
    sim::VirtualClock clock_;
    sim::DemoRig rig_;
    RecordingDialogs dialogs_;
    OfflineHttp http_;
    QTemporaryDir work_;
    TForm1 window_;
};

constexpr Uid kTourDimmer = makeUid(0x7FF0, 0x10000001);
constexpr Uid kTourHead = makeUid(0x7FF1, 0x30000003);
constexpr Uid kTourSensors = makeUid(0x7FF0, 0x50000005);

// The first steps of the guide: start, language, discovery, a read, the pages a newcomer uses.
bool guide(Tour& t) {
    bool ok = t.shot("01-first-start");
    t.english();
    t.click("Button1");
    ok &= t.shot("02-discovered");
    ok &= t.select(kTourHead);
    t.click("Button2");
    ok &= t.shot("03-config-read");
    ok &= t.select(kTourDimmer);
    t.click("Button2");
    t.page(Tab::Dimmer);
    ok &= t.shot("04-dimmer");
    t.page(Tab::Patch);
    t.click("Button6");
    ok &= t.shot("05-patch");
    ok &= t.select(kTourSensors);
    t.page(Tab::Sensors);
    t.pass(3000);
    ok &= t.shot("06-sensors");
    t.page(Tab::DmxTx);
    ok &= t.shot("07-dmx-tx");
    return ok;
}

// The moving head read, then the dimmer pack selected without a read: every page must show the
// pack (its empty look), none the head's values.
bool selection(Tour& t) {
    t.english();
    t.click("Button1");
    bool ok = t.select(kTourHead);
    t.click("Button2");
    ok &= t.shot("selection-00-head-read");
    ok &= t.select(kTourDimmer);
    const struct {
        Tab tab;
        const char* name;
    } pages[] = {{Tab::Config, "selection-01-config"},   {Tab::Dimmer, "selection-02-dimmer"},
                 {Tab::Relays, "selection-03-relays"},   {Tab::Lock, "selection-04-lock"},
                 {Tab::Special, "selection-05-special"}, {Tab::Patch, "selection-06-patch"}};
    for (const auto& p : pages) {
        t.page(p.tab);
        ok &= t.shot(p.name);
    }
    // Back to the head: its values again, as read.
    ok &= t.select(kTourHead);
    t.page(Tab::Config);
    ok &= t.shot("selection-07-head-again");
    return ok;
}

// Slot information and standard parameters: the moving head read with the definitions OLA ships.
bool slotsTour(Tour& t) {
    UsePidDefinitions(t.form(), PidDefinitions::DefaultDirectory());
    t.english();
    t.click("Button1");
    bool ok = t.select(kTourHead);
    t.click("Button2");
    t.page(Tab::Patch);
    t.click("Button6");
    // Slot 3 of the head (address 201): DMX slot 203, zero-based 202.
    t.rest("PaintBox1", PatchMapModel::cell(202).center());
    ok &= t.shotWithHint("slots-01-patch-hover");
    ok &= t.select(kTourHead);
    t.page(Tab::DmxTx);
    t.form().w<QScrollBar>("ScrollBar25")->setValue(199);
    t.pass(600);
    ok &= t.shot("slots-02-dmx-tx-names");
    t.page(Tab::Config);
    auto* chooser = t.form().w<QComboBox>("ComboBox1");
    const int item = chooser->findText(QStringLiteral("00F0: DMX_START_ADDRESS"));
    ok &= item >= 0;
    chooser->setCurrentIndex(item);
    emit chooser->activated(item);
    t.pass(600);
    ok &= t.shot("slots-03-adv-function-standard");
    return ok;
}

constexpr Uid kTourRack = makeUid(0x7FF0, 0x60000006);

// The dimmer rack: its root read, the sub-device chooser open, sub-device 3 read, and all
// sub-devices chosen on the Dimmer page.
bool subDevices(Tour& t) {
    t.click("Button1");
    bool ok = t.select(kTourRack);
    t.click("Button2");
    ok &= t.shot("subdev-00-root-read-german");
    t.english();
    ok &= t.select(kTourRack);
    ok &= t.shot("subdev-01-root-read");
    auto* chooser = t.form().w<QComboBox>("SubDeviceChoice");
    chooser->showPopup();
    t.pass(300);
    ok &= t.shotOf(chooser->view()->window(), "subdev-02-chooser-open");
    chooser->hidePopup();
    auto choose = [&](std::uint16_t sub) {
        const int index = chooser->findData(uint(sub));
        chooser->setCurrentIndex(index);
        emit chooser->activated(index);
        t.pass(600);
    };
    choose(3);
    t.click("Button2");
    ok &= t.shot("subdev-03-sub3-read");
    choose(0xFFFF);
    t.page(Tab::Dimmer);
    ok &= t.shot("subdev-04-all-dimmer");
    return ok;
}

constexpr Uid kTourLocked = makeUid(0x7FF2, 0x40000004);

// The texts a user must be able to read whole: at the window's own size, on the demo rig.
bool readable(Tour& t) {
    t.english();
    t.click("Button1");
    bool ok = t.shot("readable-01-discovered");
    QWidget* status = t.form().w<QWidget>(QStringLiteral("LinkStatus"));
    t.rest("LinkStatus", QPoint(status->width() - 10, status->height() / 2));
    ok &= t.shotWithHint("readable-02-status-hint");
    ok &= t.select(kTourDimmer);
    t.click("Button2");
    t.page(Tab::Dimmer);
    ok &= t.shot("readable-03-dimmer");
    ok &= t.select(kTourLocked);
    t.click("Button2");
    t.page(Tab::Lock);
    ok &= t.shot("readable-04-lock");
    t.page(Tab::Config);
    QWidget* lockState = t.form().w<QWidget>(QStringLiteral("Edit23"));
    t.rest("Edit23", lockState->rect().center());
    ok &= t.shotWithHint("readable-07-lock-state-hint");
    ok &= t.select(kTourHead);
    t.click("Button2");
    t.page(Tab::DmxTx);
    t.form().w<QScrollBar>("ScrollBar25")->setValue(199);
    t.pass(600);
    ok &= t.shot("readable-05-faders");
    t.page(Tab::DmxRx);
    t.pass(2000);
    ok &= t.shot("readable-06-dmx-rx");
    auto* list = DeviceListBox(t.form());
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() != QString::fromStdString(uidText(kTourHead))) continue;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        t.pass(600);
    }
    ok &= t.shotWithHint("readable-08-device-name-hint");
    return ok;
}

} // namespace
} // namespace lumivex

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    const QString mode =
        !args.isEmpty() && args.front().startsWith(QStringLiteral("--")) ? args.front() : QString();
    const QStringList rest = mode.isEmpty() ? args : args.mid(1);
    if (rest.size() != 1 ||
        !(mode.isEmpty() || mode == QStringLiteral("--selection") || mode == QStringLiteral("--slots") ||
          mode == QStringLiteral("--subdevices") || mode == QStringLiteral("--readable"))) {
        std::fputs("usage: lumivex-tour [--selection | --slots | --subdevices | --readable] OUTDIR\n",
                   stderr);
        return 2;
    }
    if (!QDir().mkpath(rest.front())) {
        std::fprintf(stderr, "lumivex-tour: cannot make %s\n", qPrintable(rest.front()));
        return 1;
    }
    lumivex::Tour tour(rest.front());
    if (mode == QStringLiteral("--selection")) return lumivex::selection(tour) ? 0 : 1;
    if (mode == QStringLiteral("--slots")) return lumivex::slotsTour(tour) ? 0 : 1;
    if (mode == QStringLiteral("--subdevices")) return lumivex::subDevices(tour) ? 0 : 1;
    if (mode == QStringLiteral("--readable")) return lumivex::readable(tour) ? 0 : 1;
    return lumivex::guide(tour) ? 0 : 1;
}
