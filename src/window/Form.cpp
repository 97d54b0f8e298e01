// Form context: control index and the log adapter.
#include "window/Form.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "window/Text.h"

namespace lumivex {
namespace {

// DmxTimer's interval until a page sets its own.
constexpr int kDmxTimerDesignMs = 100;

// Lines a text of the log makes in the control: the control starts a new one at a line feed, a
// carriage return (one with the line feed after it), a paragraph separator or a frame mark.
int controlLines(const QString& text) {
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) ++lines;
    }
    return lines;
}

} // namespace

void MemoLog::attach(QPlainTextEdit* memo, Clock* clock) {
    memo_ = memo;
    // A log is never undone; an undo history would keep every line ever removed from it.
    if (memo_) memo_->setUndoRedoEnabled(false);
    clock_ = clock;
    flushTimer_.reset();
    if (clock) {
        flushTimer_ = clock->makeTimer();
        flushTimer_->setInterval(kFlushMs);
        flushTimer_->onTimeout = [this] { flush(); };
    }
}

void MemoLog::addLine(std::string_view line) {
    if (!memo_ || muted_) return;
    addLine(fromCp1252(line));
}

void MemoLog::addLine(const QString& line) {
    if (!memo_ || muted_) return;
    const std::uint64_t now = clock_ ? clock_->tickMs() : 0;
    if (pendingLines_ > 0)
        pending_ += QLatin1Char('\n');
    else
        pendingSinceMs_ = now;
    pending_ += line;
    pendingLines_ += controlLines(line);
    if (pendingLines_ >= batchLines() || now - pendingSinceMs_ >= std::uint64_t(kFlushMs))
        flush();
    else if (flushTimer_ && !flushTimer_->enabled())
        flushTimer_->setEnabled(true);
}

int MemoLog::batchLines() const {
    return std::max(1, std::min({kBatchLines, spillLines_, shownLineLimit_ - spillLines_}));
}

void MemoLog::flush() {
    if (flushTimer_) flushTimer_->setEnabled(false);
    if (!memo_ || pendingLines_ == 0 || flushing_) return;
    flushing_ = true;
    const QString text = std::exchange(pending_, QString());
    const int incoming = std::exchange(pendingLines_, 0);
    // Room first, so that the control never holds more than its limit; a text of many lines
    // (a version history) may still take it over, and is cut back after.
    bool moved = makeRoom(incoming);
    memo_->appendPlainText(text);
    if (moved) moved = makeRoom(0);
    if (!moved) {
        // Said once per failure: the lines stay here, the file keeps the whole lines it has.
        if (retryAt_ == 0)
            memo_->appendPlainText(
                QStringLiteral("Message log: older lines cannot be moved to a temporary file in %1 (%2); "
                               "they stay in the window")
                    .arg(QString::fromStdString(spill_.folder().string()),
                         QString::fromStdString(spill_.error())));
        retryAt_ = memo_->blockCount() + spillLines_;
    }
    flushing_ = false;
    // Lines a handler of the control's signals wrote meanwhile go with the next batch.
    if (pendingLines_ > 0 && flushTimer_) flushTimer_->setEnabled(true);
}

bool MemoLog::makeRoom(int incoming) {
    QTextDocument* doc = memo_->document();
    const int shown = doc->isEmpty() ? 0 : doc->blockCount();
    if (shown + incoming <= std::max(shownLineLimit_, retryAt_)) return true;
    // At least one line stays: an emptied control means an emptied log.
    const int moving = std::min(shown - 1, shown + incoming - (shownLineLimit_ - spillLines_));
    if (moving <= 0) return true;
    std::string text;
    QTextBlock block = doc->begin();
    for (int i = 0; i < moving && block.isValid(); ++i, block = block.next()) {
        text += toCp1252(block.text());
        text += "\r\n";
    }
    if (!spill_.append(text, std::uint64_t(moving))) return false;
    // One cut by positions: a cursor walked over the lines would lay out every one of them.
    QTextCursor cursor(doc);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    retryAt_ = 0;
    return true;
}

void MemoLog::clear() {
    pending_.clear();
    pendingLines_ = 0;
    if (flushTimer_) flushTimer_->setEnabled(false);
    if (memo_) memo_->clear();
    spill_.clear();
    retryAt_ = 0;
}

int MemoLog::shownLines() {
    flush();
    return memo_ ? memo_->blockCount() : 0;
}

bool MemoLog::writeAll(const std::function<bool(std::string_view)>& sink) {
    flush();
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

QStringList MemoLog::lines() {
    flush();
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
    flush();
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
