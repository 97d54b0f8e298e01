// The main window's working context: its controls (found by name), the RDM engine, the seams
// (clock, dialogs, log) and the state the program keeps for the whole run. Operations take a
// Form& and read and write the controls through it.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/Clock.h"
#include "base/LineSpill.h"
#include "base/LogSink.h"
#include "base/StepRound.h"
#include "base/StopRequest.h"
#include "rdm/DeviceList.h"
#include "rdm/DeviceRecord.h"
#include "rdm/Rdm.h"
#include "views/PatchState.h"
#include "window/Dialogs.h"
#include "window/LongWork.h"
#include "window/ParamState.h"
#include "window/SettingsState.h"
#include "window/TabTable.h"
#include "window/WindowClock.h"

class QPlainTextEdit;

namespace lumivex {

// Appends log lines to the LogMemo control, and keeps the control short: once it holds more than
// kShownLineLimit lines, the oldest are moved to a temporary file (LineSpill) until it holds
// kShownLineLimit - kSpillLines again. The log is still every line: lines() and writeAll() give
// the moved lines first. A page that refreshes for a day (the Sensors page adds 300 lines a
// minute) so keeps a flat memory. When the file cannot be written, one line says so and the
// lines stay in the control (nothing is lost); the next try comes kSpillLines lines later.
//
// The control takes its lines in batches: a line waits until kFlushMs have passed on the clock
// (a timer, once control is back in the event loop; or the next line, during a long operation)
// or until kBatchLines lines wait, whichever comes first. Every change of a text control costs a layout of
// what it shows, and a read of a few dozen exchanges would otherwise pay it per line; the lines that make
// room for a batch leave the control in one cut. Whatever reads the log here (lines(), writeAll(),
// movedLines(), shownLines()) puts the waiting lines in first; code that reads the control
// itself calls flush() before.
class MemoLog : public LogSink {
  public:
    static constexpr int kShownLineLimit = 3000;
    static constexpr int kSpillLines = 1000;
    static constexpr int kFlushMs = 20;
    static constexpr int kBatchLines = 256;

    // `clock`: where the timer that puts waiting lines in comes from (none: only a full batch
    // or a read of the log does).
    void attach(QPlainTextEdit* memo, Clock* clock = nullptr);
    void addLine(std::string_view line) override;
    void addLine(const QString& line);
    void addLine(const char* line) { addLine(std::string_view(line)); }
    void addLine(const std::string& line) { addLine(std::string_view(line)); }
    // Empties the log: the control, the waiting lines and the moved lines.
    void clear();
    // While muted, lines are dropped (a record drawn again says nothing it said when it was read).
    void setMuted(bool muted) { muted_ = muted; }
    // Puts the waiting lines into the control now.
    void flush();
    // Every line of the log, the moved ones first (a file that cannot be read back gives what
    // it could).
    QStringList lines();
    // Every line in order, each in the program's 8-bit text and ended by CR LF, handed to `sink`
    // in pieces; false when the moved lines cannot be read back or `sink` refuses a piece.
    bool writeAll(const std::function<bool(std::string_view)>& sink);
    // Lines moved out of the control so far.
    std::uint64_t movedLines() {
        flush();
        return spill_.lines();
    }
    // Lines in the control (the waiting ones put in first).
    int shownLines();
    // Why the moved lines could not be written or read back last, as the system tells it.
    const std::string& error() const { return spill_.error(); }
    // Other bounds (tests) and another folder for the file (empty: the system's temporary folder).
    void setBounds(int shownLineLimit, int spillLines, std::filesystem::path folder = {});

  private:
    int batchLines() const;
    // Moves the oldest lines out so that `incoming` more fit under the limit; false when the
    // file cannot take them (they stay).
    bool makeRoom(int incoming);
    QPlainTextEdit* memo_ = nullptr;
    Clock* clock_ = nullptr;
    std::unique_ptr<Timer> flushTimer_;
    // The waiting lines, joined by line feeds, and how many lines of the control they make.
    QString pending_;
    int pendingLines_ = 0;
    // The clock's tick when the first of them came.
    std::uint64_t pendingSinceMs_ = 0;
    int shownLineLimit_ = kShownLineLimit;
    int spillLines_ = kSpillLines;
    LineSpill spill_;
    // After a failed move: no new try until the control holds this many lines.
    int retryAt_ = 0;
    bool flushing_ = false;
    bool muted_ = false;
};

// The window's dialogs: passes every call on to the dialogs it was given, except while quiet
// (a record drawn again): a message is then not shown, a question is answered No and a file
// dialog is cancelled.
class FormDialogs : public Dialogs {
  public:
    explicit FormDialogs(Dialogs& dialogs) : dialogs_(dialogs) {}
    void message(const QString& text) override {
        if (!quiet) dialogs_.message(text);
    }
    bool question(const QString& text) override { return !quiet && dialogs_.question(text); }
    void error(const QString& text) override {
        if (!quiet) dialogs_.error(text);
    }
    QString openFileName(const QString& filter) override {
        return quiet ? QString() : dialogs_.openFileName(filter);
    }
    QString saveFileName(const QString& filter, const QString& defaultSuffix) override {
        return quiet ? QString() : dialogs_.saveFileName(filter, defaultSuffix);
    }
    bool quiet = false;

  private:
    Dialogs& dialogs_;
};

// Which responder's record the pages show, and the drawing of it.
struct RecordView {
    // The responder the pages show; none: nothing is selected and the pages show their empty look.
    std::optional<Uid> shown;
    // While a record is drawn: the read being played back; exchanges are answered from it and
    // nothing goes on the line.
    RecordedReplay* replay = nullptr;
    // Named reads running (nested ones belong to the outermost).
    int readDepth = 0;
    // Controls the user has changed since the pages showed the record: what they hold was
    // entered for the shown responder.
    QSet<QString> entered;
    // The sub-device of the shown responder the pages show and address (SubDeviceChoice): 0 the
    // root, 1 .. n a sub-device, 0xFFFF all of them (SETs only). A new selection starts at the root.
    std::uint16_t subDevice = 0;
    // Set while the Patch page or a configuration file addresses a sub-device of its own.
    std::optional<std::uint16_t> subDeviceOverride;
    // The line saying that a GET cannot go to all sub-devices was written since the last press.
    bool allGetSaid = false;
};

struct Form {
    Form(QWidget* window, FtdiPort& port, Clock& clock, Dialogs& dialogs, std::filesystem::path workDir);

    // The control named `name`, of kind T. A missing control or one of another kind is a
    // programming error and stops the program with its name.
    template <class T = QWidget>
    T* w(const QString& name) const {
        T* found = qobject_cast<T*>(lookup(name));
        if (!found) missing(name);
        return found;
    }
    bool has(const QString& name) const { return controls_.contains(name); }
    // Indexes every named child; called once the controls exist.
    void indexControls();

    // The file `name` in the working directory.
    std::filesystem::path file(const std::string& name) const { return workDir / name; }

    QWidget* window;
    MemoLog log;
    // The clock given to the window, seen through the window: every wait of the program goes here.
    WindowClock clock;
    Rdm rdm;
    FormDialogs dialogs;
    std::filesystem::path workDir;

    std::unique_ptr<Timer> StartUpTimer;
    // The one periodic timer after start-up; the tab table sets it when the page changes.
    std::unique_ptr<Timer> DmxTimer;
    // Looks for an interface, quietly and only while the window is idle, once the start-up
    // attempts have failed or the interface was lost.
    std::unique_ptr<Timer> InterfaceSearchTimer;
    // Keeps the status line under the log up to date (it only reads the link's state).
    std::unique_ptr<Timer> LinkStatusTimer;
    // A page's periodic work that makes many exchanges (the sensor values) runs through it, one
    // exchange a step, so that the window answers the user between two of them.
    StepRound round;
    // The user's request to stop the long work under way (the Stop button, Escape) and that work
    // (LongWork); the RDM engine looks at the request too.
    StopRequest stop;
    LongWorkState work;
    // Put before the link's own words in the status line ("virtual rig (demo)" on the rig).
    QString LinkStatusPrefix;
    TabTable tabs;

    // The save dialog for the message log: its filter and default extension.
    struct SaveDialogSetup {
        QString filter;
        QString defaultSuffix;
    };
    const SaveDialogSetup SaveDialog1{QStringLiteral("colon separated values (*.csv)"),
                                      QStringLiteral("csv")};
    std::uint8_t StartUpAttempts = 0;

    DeviceListState devices;
    // The reason of the last NACK a parameter operation got since the NACK labels were cleared.
    std::optional<std::uint16_t> LastNackReason;
    SettingsState settings;
    ParamState params;
    // What was read of each responder (one record per UID) and which one the pages show.
    DeviceRecords records;
    RecordView view;
    // Draws the selected responder's record on every page when the selection has changed
    // (set by the parameter operations; the device list calls it).
    std::function<void(Form&)> selectionChanged;

    // DMX output: start code and 512 slots.
    std::array<std::uint8_t, 513> DmxUniverse{};
    // DMX receive logging and the tick count its log lines are measured from.
    bool DmxRxLogging = false;
    std::uint64_t StartTick = 0;

    // Address patch: start slot and footprint per responder, and the drag of the selected one.
    PatchState patch;

  private:
    QWidget* lookup(const QString& name) const;
    [[noreturn]] static void missing(const QString& name);
    QHash<QString, QWidget*> controls_;
};

} // namespace lumivex
