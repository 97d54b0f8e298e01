// Real clock on Qt's event loop.
#include "app/QtClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace lumivex {
namespace {

class QtTimer : public Timer {
  public:
    explicit QtTimer(QtClock& clock) : clock_(clock) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A tick that falls into an RDM exchange is dropped; the next one comes on time.
            if (clock_.timersHeld()) return;
            if (onTimeout) onTimeout();
        });
    }
    void setInterval(int ms) override { timer_.setInterval(ms); }
    int interval() const override { return timer_.interval(); }
    void setEnabled(bool on) override {
        if (on && !timer_.isActive()) timer_.start();
        if (!on) timer_.stop();
    }
    bool enabled() const override { return timer_.isActive(); }

  private:
    QtClock& clock_;
    QTimer timer_;
};

} // namespace

QtClock::QtClock() {
    elapsed_.start();
}

std::uint64_t QtClock::tickMs() {
    return std::uint64_t(elapsed_.elapsed());
}

QEventLoop::ProcessEventsFlags QtClock::eventFlags() const {
    return stopThrough_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

void QtClock::poll() {
    const qint64 now = elapsed_.elapsed();
    if (now - lastEventsMs_ < kPollMs) return;
    lastEventsMs_ = now;
    ++holdDepth_;
    QCoreApplication::processEvents(eventFlags());
    --holdDepth_;
}

void QtClock::wait(int ms) {
    if (ms <= 0) return;
    ++holdDepth_;
    const qint64 end = elapsed_.elapsed() + ms;
    while (elapsed_.elapsed() < end) {
        QCoreApplication::processEvents(eventFlags(), 5);
        lastEventsMs_ = elapsed_.elapsed();
        const qint64 left = end - elapsed_.elapsed();
        if (left > 0) QThread::msleep(std::min<qint64>(left, 2));
    }
    --holdDepth_;
}

std::unique_ptr<Timer> QtClock::makeTimer() {
    return std::make_unique<QtTimer>(*this);
}

} // namespace lumivex
