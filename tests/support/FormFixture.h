// A TForm1 on the virtual rig, in virtual time, with recorded dialogs and a private working folder.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "window/Dialogs.h"

namespace lumivex::test {

// The text an edit, label or button shows.
inline QString textOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    ADD_FAILURE() << "no text control: " << w->objectName().toStdString();
    return {};
}

// A machine without a network: the update check stops at its first question.
class NoNetwork : public HttpClient {
  public:
    bool isOnline() override { return false; }
    bool canConnect(const QString&, std::uint16_t, int) override { return false; }
    HttpReply get(const QUrl&, int) override { return {}; }
};

// Virtual time with a hook into the program's waits: `duringWait` runs once, inside the next wait,
// as a request that the real clock's wait lets through would.
// `atMicros` runs once at the end of the first wait (the program's or the rig's, inside an
// exchange) that carries the modelled time to the given microsecond or past it: a click that the
// real clock's wait lets through at that moment.
class HookedClock : public sim::VirtualClock {
  public:
    void wait(int ms) override {
        if (auto hook = std::exchange(duringWait, nullptr)) hook();
        VirtualClock::wait(ms);
        fireDue();
    }
    void waitMicros(std::uint64_t us) override {
        VirtualClock::waitMicros(us);
        fireDue();
    }
    void atMicros(std::uint64_t micros, std::function<void()> action) {
        dueMicros_ = micros;
        atTime_ = std::move(action);
    }
    std::function<void()> duringWait;

  private:
    void fireDue() {
        if (atTime_ && nowMicros() >= dueMicros_) std::exchange(atTime_, nullptr)();
    }
    std::uint64_t dueMicros_ = 0;
    std::function<void()> atTime_;
};

class FormFixture : public ::testing::Test {
  protected:
    // Creates the device (not yet the window); tests may add responders or faults before start().
    sim::SimDevice& makeDevice(sim::DeviceKind kind = sim::DeviceKind::ProWidget) {
        device = std::make_unique<sim::SimDevice>(clock, kind);
        return *device;
    }
    // Builds the window (FormCreate runs); time does not move.
    TForm1& create() {
        if (!device) makeDevice();
        window = std::make_unique<TForm1>(*device, clock, dialogs, *http,
                                          std::filesystem::path(dir.path().toStdString()));
        return *window;
    }
    // Builds the window and lets the first start-up tick open the interface.
    TForm1& start(sim::DeviceKind kind = sim::DeviceKind::ProWidget) {
        if (!device) makeDevice(kind);
        create();
        clock.advance(300);
        return *window;
    }

    Form& f() { return window->form(); }
    template <class T = QWidget>
    T* w(const char* name) {
        return f().w<T>(QString::fromLatin1(name));
    }
    void click(const char* name) { w<QAbstractButton>(name)->click(); }
    // The lines of the device list, top to bottom.
    QStringList listed() {
        QStringList out;
        auto* list = w<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // How much of a bare line the DMX output gets while RDM works, as DMXSHARE sets it.
    void setDmxShare(DmxShare share) {
        ExchangeTiming timing = f().rdm.exchangeTiming();
        timing.dmxShare = share;
        f().rdm.SetExchangeTiming(timing);
    }
    QStringList log() { return f().log.lines(); }
    // Log lines added since `mark` (a count from log().size()).
    QStringList logSince(qsizetype mark) { return log().mid(mark); }
    std::filesystem::path workFile(const char* name) {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    // Writes or reads a file of the working folder byte for byte.
    void writeWorkFile(const char* name, std::string_view bytes) {
        std::ofstream out(workFile(name), std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string readWorkFile(const char* name) {
        std::ifstream in(workFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    HookedClock clock;
    std::unique_ptr<sim::SimDevice> device;
    RecordingDialogs dialogs;
    NoNetwork noNetwork;
    // The window's network access; a test sets its own before create() or start().
    HttpClient* http = &noNetwork;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> window;
};

} // namespace lumivex::test
