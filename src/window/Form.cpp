// Form context: control index and the log adapter.
#include "window/Form.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdio>
#include <cstdlib>

#include "window/Text.h"

namespace lumivex {
namespace {

// DmxTimer's interval until a page sets its own.
constexpr int kDmxTimerDesignMs = 100;

} // namespace

void MemoLog::addLine(std::string_view line) {
    addLine(fromCp1252(line));
}

void MemoLog::addLine(const QString& line) {
    if (memo_) memo_->appendPlainText(line);
}

void MemoLog::clear() {
    if (memo_) memo_->clear();
}

QStringList MemoLog::lines() const {
    QStringList out;
    if (!memo_) return out;
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

Form::Form(QWidget* window, FtdiPort& port, Clock& clock, Dialogs& dialogs, std::filesystem::path workDir)
    : window(window), clock(clock), rdm(port, this->clock, log), dialogs(dialogs),
      workDir(std::move(workDir)), StartUpTimer(clock.makeTimer()), DmxTimer(clock.makeTimer()),
      InterfaceSearchTimer(clock.makeTimer()), LinkStatusTimer(clock.makeTimer()) {
    DmxTimer->setInterval(kDmxTimerDesignMs);
}

void Form::indexControls() {
    controls_.clear();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && !controls_.contains(child->objectName()))
            controls_.insert(child->objectName(), child);
    }
}

QWidget* Form::lookup(const QString& name) const {
    return controls_.value(name, nullptr);
}

void Form::missing(const QString& name) {
    std::fprintf(stderr, "lumivex: no control named %s of the expected kind\n", qPrintable(name));
    std::abort();
}

} // namespace lumivex
