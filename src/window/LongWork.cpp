// Long work the user may stop, the Stop button and the gate that lets only the stop through.
#include "window/LongWork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "window/Form.h"

namespace lumivex {

// While open, stands between the user's input and the main window: Escape asks the work to stop,
// the mouse reaches the Stop button, and every other press, release, key and wheel turn is held
// back and handed on, in order, once the gate closes; pointer moves and the like are dropped. A
// modal dialog the work opened takes its input as usual.
class StopGate : public QObject {
  public:
    StopGate(Form& f, QPushButton* button) : QObject(f.window), f_(f), button_(button) {
        qApp->installEventFilter(this);
    }

    void open() { open_ = true; }
    void close() {
        open_ = false;
        if (held_.empty()) return;
        // Handed on once the handler that ran the work has returned to the event loop, in order.
        // Later than any click that came through (a click at the time of the Stop click would
        // make a double click of it), their own spacing kept.
        const quint64 firstStamp = held_.front().second->timestamp();
        const quint64 after =
            passedStamp_ + 2 * quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        if (passedStamp_ > 0 && firstStamp < after)
            for (auto& [receiver, event] : held_) {
                event->setTimestamp(event->timestamp() + (after - firstStamp));
            }
        auto events = std::make_shared<Held>(std::move(held_));
        held_.clear();
        QMetaObject::invokeMethod(
            this,
            [events] {
                for (auto& [receiver, event] : *events)
                    if (receiver) QCoreApplication::sendEvent(receiver, event.get());
            },
            Qt::QueuedConnection);
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!open_ || !isInput(event->type()) || !ours(receiver)) return false;
        if (QApplication::activeModalWidget()) return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                if (event->type() == QEvent::KeyPress) f_.stop.request();
                return true;
            }
        }
        if (reachesButton(receiver, event)) {
            passedStamp_ = std::max(passedStamp_, static_cast<QInputEvent*>(event)->timestamp());
            return false;
        }
        if (kept(event->type())) held_.emplace_back(receiver, copyOf(event));
        return true;
    }

  private:
    static bool isInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
    // What is handed on later: a click, a key or a wheel turn the user meant.
    static bool kept(QEvent::Type type) {
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
               type == QEvent::MouseButtonDblClick || type == QEvent::Wheel || type == QEvent::KeyPress ||
               type == QEvent::KeyRelease;
    }
    // A new event like `event`, to hand on later.
    static std::unique_ptr<QInputEvent> copyOf(QEvent* event) {
        if (auto* m = dynamic_cast<QMouseEvent*>(event)) {
            auto copy = std::make_unique<QMouseEvent>(m->type(), m->position(), m->globalPosition(),
                                                      m->button(), m->buttons(), m->modifiers());
            copy->setTimestamp(m->timestamp());
            return copy;
        }
        if (auto* k = dynamic_cast<QKeyEvent*>(event)) {
            auto copy = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->text(),
                                                    k->isAutoRepeat(), ushort(k->count()));
            copy->setTimestamp(k->timestamp());
            return copy;
        }
        return std::unique_ptr<QInputEvent>(static_cast<QInputEvent*>(event->clone()));
    }
    // The main window's own surface or one of its controls.
    bool ours(QObject* receiver) const {
        if (receiver->isWindowType()) return receiver == f_.window->windowHandle();
        auto* widget = qobject_cast<QWidget*>(receiver);
        return widget && widget->window() == f_.window;
    }
    bool onButton(const QWidget* widget) const {
        return widget && (widget == button_ || button_->isAncestorOf(widget));
    }
    // A mouse event for the Stop button: aimed at it, or any while it is held down (so that its
    // release comes through wherever the pointer is).
    bool reachesButton(QObject* receiver, QEvent* event) const {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        if (button_->isDown()) return true;
        if (!button_->isEnabled()) return false;
        if (receiver->isWindowType()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            return onButton(f_.window->childAt(at));
        }
        return onButton(qobject_cast<QWidget*>(receiver));
    }

    Form& f_;
    QPushButton* button_;
    bool open_ = false;
    // The latest time stamp of a click that came through.
    quint64 passedStamp_ = 0;
    using Held = std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QInputEvent>>>;
    Held held_;
};

namespace {

QPushButton* stopButton(Form& f) {
    return f.w<QPushButton>(QStringLiteral("StopButton"));
}

} // namespace

LongWork::LongWork(Form& f) : f_(f) {
    if (f.work.depth++ > 0) return;
    f.stop.clear();
    f.work.said = false;
    stopButton(f)->setEnabled(true);
    if (f.work.gate) f.work.gate->open();
    f.clock.letStopThrough(true);
    f.stop.poll = [&f] { f.clock.poll(); };
}

LongWork::~LongWork() {
    if (--f_.work.depth > 0) return;
    if (f_.stop.asked() && !f_.work.said) sayStopped("the work had ended by then");
    f_.stop.poll = nullptr;
    f_.clock.letStopThrough(false);
    stopButton(f_)->setEnabled(false);
    if (f_.work.gate) f_.work.gate->close();
    f_.stop.clear();
}

bool LongWork::stopped() {
    return StopAsked(f_);
}

void LongWork::sayStopped(const std::string& what) {
    SayStopped(f_, what);
}

void SayStopped(Form& f, const std::string& what) {
    if (f.work.said) return;
    f.work.said = true;
    f.log.addLine("stopped by the user: " + what);
}

bool StopAsked(Form& f) {
    return !f.view.replay && f.work.depth > 0 && f.stop.requested();
}

void ConnectLongWork(Form& f) {
    QPushButton* button = stopButton(f);
    button->setEnabled(false);
    // A click on it never takes the focus from a field the user is editing.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, f.window, [&f] { f.stop.request(); });
    f.work.gate = new StopGate(f, button);
    f.rdm.stop = &f.stop;
}

} // namespace lumivex
