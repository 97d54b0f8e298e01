// Discovery handlers, device list selection and the mute menu.
#include "app/Discovery.h"

#include <algorithm>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include "params/DeviceNames.h"
#include "rdm/Discovery.h"
#include "rdm/EngineSearch.h"
#include "views/UpDown.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/LongWork.h"
#include "window/MuteMenu.h"
#include "window/TabTable.h"

namespace lumivex {
namespace {

constexpr int kProgressMax = 255;

// The Special page's part: the selected responder becomes the page's device and mute target.
void specialListClick(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) return;
    f.devices.SpecialTabDevice = uid;
    ShowMuteTarget(f, f.w<UpDown>("UpDown42")->position());
    f.w<QLabel>("Label80")->setText("DEVICE: " + QString::fromStdString(uidText(uid)));
}

// The midpoint's position in the searched range, on the bar's scale.
void showProgress(Form& f, Uid mid) {
    auto* bar = f.w<QProgressBar>("ProgressBar2");
    bar->setValue(int((mid >> 40) * kProgressMax / 0xFF));
    bar->repaint();
}

SearchEnd runSearch(Form& f, bool additional) {
    SearchState state;
    SearchHooks hooks;
    hooks.progress = [&f](Uid mid) { showProgress(f, mid); };
    hooks.take = [&f, additional](Uid uid) {
        DeviceListState& d = f.devices;
        if (additional) {
            // The comparison walks the list line by line, so the last line ends up selected. The
            // pages show it once the search has ended, not at every line of every walk.
            bool known = false;
            QSignalBlocker block(DeviceListBox(f));
            for (int i = 0; i < d.DeviceCount; ++i) {
                DeviceListBox(f)->setCurrentRow(i);
                if (d.DeviceList[std::size_t(i)] == uid) known = true;
            }
            if (known) return true;
        }
        if (d.DeviceCount >= kDeviceListSize) return false;
        DeviceListBox(f)->addItem(QString::fromStdString(uidText(uid)));
        d.DeviceList[d.DeviceCount] = uid;
        ++d.DeviceCount;
        ShowDeviceName(f, uid);
        return true;
    };
    // olad runs discovery itself: full for Discover, incremental for Disc+.
    if (EngineRunsDiscovery(f.rdm)) {
        const auto listed = [&f](Uid uid) {
            const DeviceListState& d = f.devices;
            return std::find(d.DeviceList.begin(), d.DeviceList.begin() + d.DeviceCount, uid) !=
                   d.DeviceList.begin() + d.DeviceCount;
        };
        return RunEngineDiscovery(f.rdm, !additional, hooks, listed);
    }
    return RunDiscoverySearch(f.rdm, state, hooks);
}

// With no interface open a search would only trace requests that end at once and then report an
// empty line. Says so in one line instead; true when there is no interface.
bool saidNoInterface(Form& f) {
    if (f.rdm.LinkKind() != LinkNone) return false;
    f.log.addLine(QString::fromStdString(
        f.rdm.UsesEngine() ? "No interface: " + f.rdm.EngineMissingText()
                           : std::string("No interface: plug in a USB-DMX interface; the program takes "
                                         "it up by itself.")));
    f.log.addLine(QStringLiteral("-------------------"));
    return true;
}

void clearLogIfAsked(Form& f) {
    if (f.w<QCheckBox>("CheckBox21")->isChecked()) f.log.clear();
}

// "1 responder", "3 responders".
std::string respondersText(int count) {
    return std::to_string(count) + (count == 1 ? " responder" : " responders");
}

} // namespace

void Button1Click(Form& f) {
    LongWork work(f);
    clearLogIfAsked(f);
    {
        QSignalBlocker block(DeviceListBox(f));
        DeviceListBox(f)->clear();
        DeviceListBox(f)->setCurrentRow(-1);
    }
    // Nothing is selected now: the pages show their empty look.
    if (f.selectionChanged) f.selectionChanged(f);
    f.params.ExtendedReadFlag = 0;
    // An engine that was not there at start-up may be now.
    if (f.rdm.UsesEngine() && f.rdm.LinkKind() == LinkNone) f.rdm.OpenInterface();
    f.devices.DeviceCount = 0;
    // olad's full discovery unmutes every responder itself (and sends no discovery commands).
    if (f.rdm.LinkKind() != LinkNone && !EngineRunsDiscovery(f.rdm)) {
        UnMuteAll(f.rdm, f.clock);
    }
    for (const char* name : {"Edit16", "Edit20", "Edit1", "Edit3", "Edit53", "Edit4", "Edit8", "Edit9",
                             "Edit10", "Edit17", "Edit18", "Edit31"})
        f.w<QLineEdit>(name)->clear();
    if (saidNoInterface(f)) return;
    f.w<QProgressBar>("ProgressBar2")->setMaximum(kProgressMax);
    f.log.addLine(QStringLiteral("Discovery started."));
    const SearchEnd end = work.stopped() ? SearchEnd::Stopped : runSearch(f, false);
    if (end == SearchEnd::ListFull) return; // the handler ends here
    // What was found stays listed; the responders found are muted, so Disc+ goes on from here.
    if (end == SearchEnd::Stopped)
        work.sayStopped("discovery ended, " + respondersText(f.devices.DeviceCount) + " found");
    // A search that stopped early has said why; that line closes the discovery.
    if (end == SearchEnd::Finished) f.log.addLine(QStringLiteral("Discovery finished."));
    f.log.addLine(QStringLiteral("-------------------"));
    for (const char* name : {"Button2", "Button10"}) {
        f.w<QPushButton>(name)->setEnabled(true);
        f.w<QPushButton>(name)->setVisible(true);
    }
    f.w<QPushButton>("Button37")->setVisible(true);
}

void Button37Click(Form& f) {
    LongWork work(f);
    clearLogIfAsked(f);
    SelectDeviceRow(f, -1);
    if (f.rdm.UsesEngine() && f.rdm.LinkKind() == LinkNone) f.rdm.OpenInterface();
    if (saidNoInterface(f)) return;
    f.w<QProgressBar>("ProgressBar2")->setMaximum(kProgressMax);
    f.log.addLine(QStringLiteral("Additional Discovery started."));
    const int before = f.devices.DeviceCount;
    const SearchEnd end = runSearch(f, true);
    if (f.selectionChanged) f.selectionChanged(f);
    if (end == SearchEnd::ListFull) return;
    if (end == SearchEnd::Stopped)
        work.sayStopped("additional discovery ended, " + respondersText(f.devices.DeviceCount - before) +
                        " new");
    if (end == SearchEnd::Finished) f.log.addLine(QStringLiteral("Additional Discovery finished."));
    f.log.addLine(QStringLiteral("-------------------"));
}

void ListBox1Click(Form& f) {
    f.w<QLineEdit>("Edit67")->clear();
    // Every page shows the responder now selected.
    if (f.selectionChanged) f.selectionChanged(f);
    const TabRow& row = f.tabs[CurrentTab(f)];
    if (row.listClick) row.listClick(f);
}

void ConnectDiscovery(Form& f) {
    ConnectDeviceNames(f);
    f.tabs[Tab::Special].listClick = specialListClick;
    QObject::connect(f.w<QPushButton>("Button1"), &QPushButton::clicked, [&f] { Button1Click(f); });
    QObject::connect(f.w<QPushButton>("Button37"), &QPushButton::clicked, [&f] { Button37Click(f); });
    auto* list = DeviceListBox(f);
    // A changed selection (mouse or keys) is a click; a click on the line already selected is too.
    auto changed = std::make_shared<bool>(false);
    QObject::connect(list, &QListWidget::currentRowChanged, [&f, changed](int) {
        *changed = true;
        ListBox1Click(f);
    });
    QObject::connect(list, &QListWidget::itemClicked, [&f, changed](QListWidgetItem*) {
        if (!*changed) ListBox1Click(f);
        *changed = false;
    });
    QObject::connect(f.w<UpDown>("UpDown42"), &UpDown::clicked, [&f](int) {
        ShowMuteTarget(f, f.w<UpDown>("UpDown42")->position());
        f.w<QPushButton>("Button33")->setEnabled(true);
    });
    QObject::connect(f.w<QPushButton>("Button43"), &QPushButton::clicked,
                     [&f] { f.rdm.DiscMute(f.devices.MuteTarget); });
    QObject::connect(f.w<QPushButton>("Button44"), &QPushButton::clicked,
                     [&f] { f.rdm.DiscUnMute(f.devices.MuteTarget); });
}

} // namespace lumivex
