// Form context: control index and the log adapter.
#include "window/Form.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "window/Text.h"

namespace lumivex {
namespace {

// DmxTimer's interval until a page sets its own.
constexpr int kDmxTimerDesignMs = 100;

} // namespace

void MemoLog::attach(QPlainTextEdit* memo) {
    memo_ = memo;
    // A log is never undone; an undo history would keep every line ever removed from it.
    if (memo_) memo_->setUndoRedoEnabled(false);
}

void MemoLog::addLine(std::string_view line) {
    addLine(fromCp1252(line));
}

void MemoLog::addLine(const QString& line) {
    if (!memo_ || muted_) return;
    memo_->appendPlainText(line);
    bound();
}

void MemoLog::bound() {
    const int count = memo_->blockCount();
    if (bounding_ || count <= std::max(shownLineLimit_, retryAt_)) return;
    bounding_ = true;
    const int moving = std::max(1, std::min(count - 1, count - (shownLineLimit_ - spillLines_)));
    QTextDocument* doc = memo_->document();
    std::string text;
    QTextBlock block = doc->begin();
    for (int i = 0; i < moving && block.isValid(); ++i, block = block.next()) {
        text += toCp1252(block.text());
        text += "\r\n";
    }
    if (spill_.append(text, std::uint64_t(moving))) {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, moving);
        cursor.removeSelectedText();
        retryAt_ = 0;
    } else {
        // Said once per failure: the lines stay here, the file keeps the whole lines it has.
        if (retryAt_ == 0)
            memo_->appendPlainText(
                QStringLiteral("Message log: older lines cannot be moved to a temporary file in %1 (%2); "
                               "they stay in the window")
                    .arg(QString::fromStdString(spill_.folder().string()),
                         QString::fromStdString(spill_.error())));
        retryAt_ = memo_->blockCount() + spillLines_;
    }
    bounding_ = false;
}

void MemoLog::clear() {
    if (memo_) memo_->clear();
    spill_.clear();
    retryAt_ = 0;
}

bool MemoLog::writeAll(const std::function<bool(std::string_view)>& sink) const {
    if (!spill_.copyTo(sink)) return false;
    if (!memo_) return true;
    std::string piece;
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next()) {
        piece += toCp1252(b.text());
        piece += "\r\n";
        if (piece.size() >= 64 * 1024) {
            if (!sink(piece)) return false;
            piece.clear();
        }
    }
    return piece.empty() || sink(piece);
}

QStringList MemoLog::lines() const {
    QStringList out;
    std::string rest;
    spill_.copyTo([&](std::string_view piece) {
        rest.append(piece);
        std::size_t start = 0;
        for (std::size_t end; (end = rest.find("\r\n", start)) != std::string::npos; start = end + 2)
            out << fromCp1252(std::string_view(rest).substr(start, end - start));
        rest.erase(0, start);
        return true;
    });
    if (!memo_) return out;
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

void MemoLog::setBounds(int shownLineLimit, int spillLines, std::filesystem::path folder) {
    shownLineLimit_ = std::max(2, shownLineLimit);
    spillLines_ = std::clamp(spillLines, 1, shownLineLimit_ - 1);
    if (spill_.empty()) spill_.setFolder(std::move(folder));
}

Form::Form(QWidget* window, FtdiPort& port, Clock& clock, Dialogs& dialogs, std::filesystem::path workDir)
    : window(window), clock(clock), rdm(port, this->clock, log), dialogs(dialogs),
      workDir(std::move(workDir)), StartUpTimer(clock.makeTimer()), DmxTimer(clock.makeTimer()),
      InterfaceSearchTimer(clock.makeTimer()), LinkStatusTimer(clock.makeTimer()), round(this->clock) {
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
