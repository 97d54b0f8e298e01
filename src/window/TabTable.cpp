// Page change and DmxTimer tick through the tab table.
#include "window/TabTable.h"

#include <QTabWidget>

#include "window/Form.h"

namespace lumivex {
namespace {

QTabWidget* pages(Form& f) {
    return f.w<QTabWidget>("PageControl1");
}

// PageControl1Change: DmxTimer as the new page's row says.
void pageChanged(Form& f) {
    // A round of the page left behind ends with it.
    f.round.stop();
    const TabRow& row = f.tabs[CurrentTab(f)];
    if (!row.dmxTick) {
        f.DmxTimer->setEnabled(false);
    } else {
        f.DmxTimer->setInterval(row.dmxIntervalMs);
        f.DmxTimer->setEnabled(true);
    }
    if (row.opened) row.opened(f);
}

} // namespace

Tab CurrentTab(Form& f) {
    return Tab(pages(f)->currentIndex());
}

void ShowTab(Form& f, Tab tab) {
    pages(f)->setCurrentIndex(int(tab));
}

void ConnectTabs(Form& f) {
    QObject::connect(pages(f), &QTabWidget::currentChanged, f.window, [&f] { pageChanged(f); });
    f.DmxTimer->onTimeout = [&f] {
        const TabRow& row = f.tabs[CurrentTab(f)];
        if (row.dmxTick) row.dmxTick(f);
    };
}

} // namespace lumivex
