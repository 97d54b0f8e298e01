// Preloaded into the real program by the FT232R tests (LD_PRELOAD), so the executable runs as
// shipped: once the interface has been opened, or after a while when it never is, the driver
// presses "Discover" (Button1), then writes the lines of the message log and of the device list to
// the file named by LUMIVEX_DRIVER_OUT and closes the window. Controls are found by objectName.
// Without LUMIVEX_DRIVER_OUT it does nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>

namespace {

constexpr int kPollMs = 20;
// The program makes five opening attempts over about 8.25 s; the tests' interfaces answer at the
// first. Past this the driver goes on with whatever the log shows.
constexpr int kOpenedWithinMs = 10000;
// Lines written to the message log are in the window after this.
constexpr int kShownWithinMs = 200;

QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1")) return w;
    return nullptr;
}

class Driver : public QObject {
  public:
    explicit Driver(QString out) : QObject(qApp), out_(std::move(out)) {
        since_.start();
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { tick(); });
        timer->start(kPollMs);
    }

  private:
    void tick() {
        if (busy_ || done_) return;
        QWidget* window = mainWindow();
        if (!window) return;
        auto* log = window->findChild<QPlainTextEdit*>(QStringLiteral("LogMemo"));
        if (!log) return;
        const QString text = log->toPlainText();
        const bool opened = text.contains(QLatin1String("interface initialized"));
        if (!opened && since_.elapsed() < kOpenedWithinMs) return;
        busy_ = true; // the discovery's waits process events, this timer's ticks among them
        if (auto* discover = window->findChild<QAbstractButton*>(QStringLiteral("Button1")))
            discover->click();
        busy_ = false;
        done_ = true;
        // The window shows the last lines of the log a moment after they were written.
        QTimer::singleShot(kShownWithinMs, this, [this] {
            QWidget* window = mainWindow();
            auto* log = window ? window->findChild<QPlainTextEdit*>(QStringLiteral("LogMemo")) : nullptr;
            if (log) writeOut(window, log);
            if (window) window->close();
            QCoreApplication::quit();
        });
    }

    void writeOut(QWidget* window, QPlainTextEdit* log) {
        QSaveFile file(out_);
        if (!file.open(QIODevice::WriteOnly)) return;
        QString text = log->toPlainText() + QStringLiteral("\n--- ListBox1\n");
        if (auto* list = window->findChild<QListWidget*>(QStringLiteral("ListBox1")))
            for (int i = 0; i < list->count(); ++i)
                text += list->item(i)->text() + QLatin1Char('\n');
        file.write(text.toUtf8());
        file.commit();
    }

    QString out_;
    QElapsedTimer since_;
    bool busy_ = false;
    bool done_ = false;
};

void startDriver() {
    const QString out = qEnvironmentVariable("LUMIVEX_DRIVER_OUT");
    if (!out.isEmpty()) new Driver(out);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
