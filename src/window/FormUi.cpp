// Builds the main window from its Designer files: the fixed frame, then the ten tab pages.
#include "window/FormUi.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include "ui_ConfigTab.h"
#include "ui_DimmerTab.h"
#include "ui_DmxRxTab.h"
#include "ui_DmxTxTab.h"
#include "ui_InfoTab.h"
#include "ui_LockTab.h"
#include "ui_MainFrame.h"
#include "ui_PatchTab.h"
#include "ui_RelaysTab.h"
#include "ui_SensorsTab.h"
#include "ui_SpecialTab.h"
#include "views/HeaderRow.h"

namespace lumivex {
namespace {

constexpr int kClientWidth = 897;
// The design's height with a row of its own below the curve point choosers for the status line.
constexpr int kClientHeight = 700;
constexpr int kDeviceListItemHeight = 15;

// Gives every line of the device list the same fixed height.
class FixedHeightDelegate : public QStyledItemDelegate {
  public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

// Creates one tab page from its form and appends it under `caption`.
template <class Form>
void addPage(QTabWidget* tabs, const QString& caption) {
    auto* page = new QWidget(tabs);
    Form().setupUi(page);
    tabs->addTab(page, caption);
}

// Texts written with CR LF line breaks; uic keeps only the LF, so the CR is put back here.
const char* const kCrLfTexts[] = {"Label107"};
const char* const kCrLfHints[] = {"CheckBox17", "CheckBox18", "CheckBox19", "CheckBox20", "Edit70", "Edit36",
                                  "Edit38",     "Edit40",     "Edit42",     "Edit44",     "Edit46"};

QString withCrLf(QString text) {
    return text.replace("\n", "\r\n");
}

void restoreCrLf(QWidget* window) {
    for (const char* name : kCrLfTexts)
        if (auto* label = window->findChild<QLabel*>(name)) label->setText(withCrLf(label->text()));
    for (const char* name : kCrLfHints)
        if (auto* w = window->findChild<QWidget*>(name)) w->setToolTip(withCrLf(w->toolTip()));
}

void setUpDeviceList(QListWidget* list) {
    // The system's fixed font may be one Qt does not see as fixed-pitch; name the usual ones first.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", mono.family()});
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    list->setFont(mono);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new FixedHeightDelegate(kDeviceListItemHeight, list));
}

} // namespace

void setupFormUi(QWidget* window) {
    Ui::MainFrame frame;
    frame.setupUi(window);
    setUpDeviceList(frame.ListBox1);

    // Page order and captions are fixed; the pages carry their own names (TabSheet1 .. TabSheet10).
    QTabWidget* tabs = frame.PageControl1;
    addPage<Ui::ConfigTab>(tabs, "Config");
    addPage<Ui::DimmerTab>(tabs, "Dimmer");
    addPage<Ui::RelaysTab>(tabs, "Relays");
    addPage<Ui::LockTab>(tabs, "Lock");
    addPage<Ui::SpecialTab>(tabs, "Special");
    addPage<Ui::PatchTab>(tabs, "Patch");
    addPage<Ui::DmxTxTab>(tabs, "DMX-Tx");
    addPage<Ui::DmxRxTab>(tabs, "DMX-Rx");
    addPage<Ui::SensorsTab>(tabs, "Sensors");
    addPage<Ui::InfoTab>(tabs, "Info");
    tabs->setCurrentIndex(0);

    restoreCrLf(window);
    // The sensor grid's first row holds its captions; they stay in place above the sensors.
    ShowFirstRowAsHeader(window->findChild<QTableWidget*>("SensorGrid"));

    window->setWindowTitle("LUMIVEX_APP");
    window->setFixedSize(kClientWidth, kClientHeight);
}

} // namespace lumivex
