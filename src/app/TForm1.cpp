// Main window: start-up sequence, interface opening attempts and close.
#include "app/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <iterator>

#include "app/Discovery.h"
#include "app/InterfaceChoice.h"
#include "app/Settings.h"
#include "app/UpdateCheck.h"
#include "dmx/DmxTransmit.h"
#include "dmx/FaderSlotNames.h"
#include "files/DeviceConfig.h"
#include "params/DeviceView.h"
#include "params/EmptyLook.h"
#include "params/Params.h"
#include "params/Sensors.h"
#include "patch/Patch.h"
#include "pid/AdvancedAccess.h"
#include "window/CutTextHints.h"
#include "window/FormUi.h"
#include "window/NackLabels.h"
#include "window/WindowReset.h"

namespace lumivex {
namespace {

// The first attempt comes shortly after the window is up, the others 2 s apart.
constexpr int kFirstAttemptMs = 250;
constexpr int kRetryAttemptMs = 2000;
constexpr std::uint8_t kAttemptsDone = 6;
constexpr std::uint8_t kMaxAttempts = 4; // the timer stops when the count exceeds this
// How often the status line reads the link's state: often enough to follow an unplug at once.
constexpr int kLinkStatusMs = 500;
// The quiet search for an interface after the attempts or after a loss.
constexpr int kInterfaceSearchMs = 2000;

// The display fields' empty look before anything was read.
void ResetDisplayFields(Form& f) {
    for (const char* name : {"Edit17", "Edit19", "Edit20", "Edit21", "Edit22", "Edit23"})
        f.w<QLineEdit>(name)->setText(" ");
    for (const char* name : {"Edit18", "Edit24", "Edit25", "Edit26"})
        f.w<QLineEdit>(name)->setText(" n/a ");
    for (const char* name : {"Edit29", "Edit30", "Edit32", "Edit33", "Edit53"})
        f.w<QLineEdit>(name)->clear();
    ClearNackLabels(f);

    // The grid's first row is its header row (shown as the grid's fixed header); the columns after
    // "Max" keep data and are not shown.
    auto* grid = f.w<QTableWidget>("SensorGrid");
    const char* headers[] = {"Sensor Name", "Min",    "Value", "Max",   "NormMin",
                             "NormMax",     "Prefix", "Unit",  "RawVal"};
    constexpr int kShownColumns = 4;
    grid->setColumnCount(int(std::size(headers)));
    grid->setRowCount(2);
    for (int c = 0; c < grid->columnCount(); ++c) {
        grid->setItem(0, c, new QTableWidgetItem(QString::fromLatin1(headers[c])));
        grid->setColumnHidden(c, c >= kShownColumns);
    }
    SizeSensorColumns(grid);
    grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("no sensors detected")));
    for (int c = 1; c < kShownColumns; ++c)
        grid->setItem(1, c, new QTableWidgetItem(QString()));
}

} // namespace

TForm1::TForm1(FtdiPort& port, Clock& clock, Dialogs& dialogs, HttpClient& http,
               std::filesystem::path workDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("Form1");
    setupFormUi(this);
    form_ = std::make_unique<Form>(this, port, clock, dialogs, std::move(workDir));
    form_->indexControls();
    form_->log.attach(form_->w<QPlainTextEdit>("LogMemo"), &form_->clock);
    form_->StartUpTimer->onTimeout = [this] { StartUpTimerTimer(); };
    form_->InterfaceSearchTimer->onTimeout = [this] { InterfaceSearchTimerTimer(); };
    form_->LinkStatusTimer->onTimeout = [this] { showLinkStatus(); };
    form_->rdm.onLost = [this] { interfaceLost(); };
    form_->clock.afterWait = [this] { closeIfAsked(); };
    ConnectLongWork(*form_);
    ConnectTabs(*form_);
    ConnectDiscovery(*form_);
    ConnectSettings(*form_);
    ConnectUpdateCheck(*form_, http);
    ConnectParams(*form_);
    ConnectPid(*form_);
    ConnectDmxTransmit(*form_);
    ConnectFaderSlotNames(*form_);
    ConnectPatch(*form_);
    ConnectDeviceConfig(*form_);
    ConnectInterfaceChoice(*form_);
    ShowCutTextsAsHints(this);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    Form& f = *form_;
    ApplyLanguage(f);
    f.rdm.InitTxHeader();
    f.devices = DeviceListState{};
    f.DmxUniverse.fill(0);
    f.params.SupportedPidList.fill(0);
    f.patch = PatchState{};
    ResetDisplayFields(f);
    ReadSettings(f); // nothing without a config.lvx
    ApplyInterfaceSetting(f);
    LoadDeviceNames(f);
    f.StartUpTimer->setInterval(kFirstAttemptMs);
    f.StartUpTimer->setEnabled(true);
    f.LinkStatusTimer->setInterval(kLinkStatusMs);
    f.LinkStatusTimer->setEnabled(true);
    showLinkStatus();
    f.rdm.SelectLink(LinkNone);
    f.DmxRxLogging = false;
    f.StartTick = f.clock.tickMs();
    // Nothing is selected: the pages show their empty look, and drawing a responder's record
    // starts from it.
    DrawSelectedRecord(f);
    KeepEmptyLook(f);
}

void TForm1::StartUpTimerTimer() {
    Form& f = *form_;
    SetProgramLanguage(f, f.settings.ProgramLanguage);
    if (f.rdm.OpenInterface()) {
        f.StartUpAttempts = kAttemptsDone;
    } else {
        f.StartUpTimer->setInterval(kRetryAttemptMs);
        ++f.StartUpAttempts;
    }
    showLinkStatus();
    if (f.StartUpAttempts > kMaxAttempts) {
        f.StartUpTimer->setEnabled(false);
        if (f.rdm.LinkKind() == LinkNone) startInterfaceSearch();
    }
}

void TForm1::showLinkStatus() {
    Form& f = *form_;
    auto* label = f.w<QLabel>("LinkStatus");
    const std::string link = f.rdm.LinkStatusText();
    QString text = f.LinkStatusPrefix.isEmpty() ? QString() : f.LinkStatusPrefix + ": ";
    text += QString::fromStdString(link);
    if (f.rdm.LinkKind() == LinkNone && !f.rdm.UsesEngine())
        text += QStringLiteral("; the program takes it up by itself");
    if (label->toolTip() == text) return;
    label->setToolTip(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
}

void TForm1::startInterfaceSearch() {
    Form& f = *form_;
    f.InterfaceSearchTimer->setInterval(kInterfaceSearchMs);
    f.InterfaceSearchTimer->setEnabled(true);
}

void TForm1::interfaceLost() {
    Form& f = *form_;
    // Whatever the page repeated (DMX frames, sensor reads, DMX reception) has nothing to go to;
    // choosing the page again starts it, as after a lost DMX frame.
    f.DmxTimer->setEnabled(false);
    startInterfaceSearch();
    showLinkStatus();
}

void TForm1::InterfaceSearchTimerTimer() {
    Form& f = *form_;
    // A tick inside a handler (one that waits, or shows a dialog) would open an interface under a
    // running exchange: only an idle window looks.
    if (f.clock.waiting() || QApplication::activeModalWidget()) return;
    if (f.rdm.LinkKind() != LinkNone || f.rdm.LookForInterface()) f.InterfaceSearchTimer->setEnabled(false);
    showLinkStatus();
}

bool TForm1::FormCloseQuery() {
    form_->rdm.CloseInterface();
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A close asked for while a handler waits (the wait keeps the window painted) comes back when
    // the wait is over, so the device is never closed in the middle of an exchange.
    if (form_->clock.waiting()) {
        closeAsked_ = true;
        event->ignore();
        return;
    }
    FormCloseQuery();
    event->accept();
}

void TForm1::closeIfAsked() {
    if (!closeAsked_) return;
    closeAsked_ = false;
    // Queued: it runs once the handler that waited has returned to the event loop, or in the next
    // wait of the same handler, which asks again.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

} // namespace lumivex
