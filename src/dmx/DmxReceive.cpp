// DMX receive: the DMX-Rx page's step, its log lines with the bound on the message log, and the
// saved log.
#include "dmx/DmxReceive.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "base/TextFile.h"
#include "dmx/DmxState.h"
#include "views/PaintBox.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// The receive step runs this often while the DMX-Rx page is shown.
constexpr int kDmxRxIntervalMs = 100;
// What the step reads of a packet: the start code and a whole universe of 512 slots.
constexpr std::uint32_t kReceiveCapacity = 513;
// The longest received-DMX message the widget's framing carries, status byte counted.
constexpr std::uint32_t kLongestAnnounced = kReceiveCapacity + 1;

QPlainTextEdit* memo(Form& f) {
    return f.w<QPlainTextEdit>("LogMemo");
}

std::unique_ptr<QIODevice> openTemporarySpill() {
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open()) return nullptr;
    return file;
}

// Writes `text` behind the whole lines of the spill file; true when all of it is on disk. A
// failed write (a full disk) may have put part of it there: that part is left beyond
// `spillWhole`, where nothing reads it and the next write overwrites it.
bool appendToSpill(DmxState& state, const std::string& text) {
    if (!state.spill) {
        state.spill = state.openSpill ? state.openSpill() : openTemporarySpill();
        state.spillWhole = 0;
        if (!state.spill) return false;
    }
    QIODevice& out = *state.spill;
    if (!out.seek(state.spillWhole)) return false;
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size())) return false;
    // A file holds back what it was given: only a flush tells whether it reached the disk.
    if (auto* file = qobject_cast<QFileDevice*>(&out); file && !file->flush()) return false;
    state.spillWhole += qint64(text.size());
    return true;
}

// Moves the oldest lines of the message log to the spill file once it holds more than the limit.
// When they cannot be written they stay in the window (one line says so) and are tried again
// after another `memoSpillLines` lines.
void boundMemo(Form& f) {
    DmxState& state = DmxStateOf(f);
    QPlainTextEdit* log = memo(f);
    f.log.flush();
    if (log->blockCount() <= std::max(state.memoLineLimit, state.spillRetryAt)) return;
    QTextDocument* doc = log->document();
    const int lines = std::min(state.memoSpillLines, log->blockCount() - 1);
    std::string text;
    QTextBlock block = doc->begin();
    for (int i = 0; i < lines && block.isValid(); ++i, block = block.next()) {
        text += toCp1252(block.text());
        text += "\r\n";
    }
    if (!appendToSpill(state, text)) {
        if (state.spillRetryAt == 0) {
            const QString why =
                state.spill ? state.spill->errorString() : QStringLiteral("no temporary file");
            f.log.addLine(QStringLiteral("   Older log lines cannot be moved to a temporary file (%1): they "
                                         "stay in the window.")
                              .arg(why));
        }
        state.spillRetryAt = log->blockCount() + state.memoSpillLines;
        return;
    }
    state.spillRetryAt = 0;
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, lines);
    cursor.removeSelectedText();
    state.spilledLines += std::uint64_t(lines);
}

} // namespace

void LogDmxPacket(Form& f, const std::uint8_t* packet, std::uint32_t length) {
    QString line = QString::number(f.clock.tickMs() - f.StartTick);
    line += QStringLiteral("; ");
    // Slots 1 to length - 1; a packet of its start code alone has none.
    for (std::uint32_t s = 1; s < length; ++s) {
        line += QString::number(packet[s]);
        line += QStringLiteral("; ");
    }
    boundMemo(f);
    f.log.addLine(line);
}

void ReceiveDmx(Form& f) {
    if (f.rdm.LinkKind() < LinkProWidget) {
        f.log.addLine("Pro Interface needed for DMX reception.");
        f.DmxTimer->setEnabled(false);
        return;
    }
    std::array<std::uint8_t, 513> packet{};
    const LinkReply r = f.rdm.link().receiveDmx(packet.data(), kReceiveCapacity);
    if (f.rdm.NoteLoss()) return;
    DmxState& state = DmxStateOf(f);
    if (r.status == LinkReply::Status::TooLong) {
        // A sender that makes one such packet makes them all: one line per opening of the page.
        if (!state.refusedLogged)
            f.log.addLine(QStringLiteral("   DMX packet refused: %1 bytes announced, %2 at most")
                              .arg(r.length)
                              .arg(kLongestAnnounced));
        state.refusedLogged = true;
        // The rest of it would be hunted through for a message start.
        f.rdm.port.Purge(FtPurge::Rx);
        return;
    }
    if (r.status != LinkReply::Status::Received) return;
    // Packets queued meanwhile are dropped: the next step shows a fresh one.
    f.rdm.port.Purge(FtPurge::Rx);
    const std::uint32_t length = std::min(r.length, kReceiveCapacity);
    if (length == 0) {
        if (!state.emptyLogged) f.log.addLine("   empty DMX packet ignored");
        state.emptyLogged = true;
    } else if (packet[0] == 0) {
        state.rxView.show(packet.data(), length);
        if (f.DmxRxLogging) LogDmxPacket(f, packet.data(), length);
    }
    if (f.DmxTimer->interval() != kDmxRxIntervalMs) f.DmxTimer->setInterval(kDmxRxIntervalMs);
}

void Button12Click(Form& f) {
    f.DmxRxLogging = !f.DmxRxLogging;
    f.w<QAbstractButton>("Button12")
        ->setText(f.DmxRxLogging ? QStringLiteral("Stop Logging") : QStringLiteral("Start Logging"));
}

void Button13Click(Form& f) {
    const QString name = f.dialogs.saveFileName(f.SaveDialog1.filter, f.SaveDialog1.defaultSuffix);
    if (name.isEmpty()) return;
    DmxState& state = DmxStateOf(f);
    // Written beside the name and renamed over it: a link planted under the name is replaced,
    // never written through.
    const std::filesystem::path file(QFile::encodeName(name).toStdString());
    if (const std::string why = notReplaceableText(file, true); !why.empty()) {
        f.dialogs.error(QStringLiteral("Cannot write %1: it %2").arg(name, QString::fromLatin1(why.c_str())));
        return;
    }
    AtomicFile out(file);
    bool ok = out.open();
    if (ok && state.spill) {
        // The whole lines moved out, nothing of a write that failed.
        ok = state.spill->seek(0);
        for (qint64 left = state.spillWhole; ok && left > 0;) {
            const QByteArray chunk = state.spill->read(std::min<qint64>(left, 1 << 16));
            ok =
                !chunk.isEmpty() && out.write(std::string_view(chunk.constData(), std::size_t(chunk.size())));
            left -= chunk.size();
        }
    }
    // The log goes out in pieces as it is read: a log of days is a hundred megabytes and more.
    bool logReadBack = true;
    if (ok) {
        bool written = true;
        ok = f.log.writeAll([&out, &written](std::string_view piece) {
            written = out.write(piece);
            return written;
        });
        logReadBack = ok || !written;
    }
    if (!ok || !out.commit()) {
        const QString why = !logReadBack           ? QString::fromStdString(f.log.error())
                            : !out.error().empty() ? QString::fromLocal8Bit(out.error().c_str())
                                                   : QStringLiteral("the saved lines could not be read back");
        f.dialogs.error(QStringLiteral("Cannot write %1: %2").arg(name, why));
    }
}

void ConnectDmxReceive(Form& f) {
    TabRow& row = f.tabs[Tab::DmxRx];
    row.dmxTick = ReceiveDmx;
    row.dmxIntervalMs = kDmxRxIntervalMs;
    row.opened = [](Form& f) {
        DmxState& state = DmxStateOf(f);
        state.refusedLogged = state.emptyLogged = false;
        // The widget passes on every packet it receives from now on.
        if (f.rdm.LinkKind() >= LinkProWidget) {
            f.rdm.link().startDmxReceive();
            f.rdm.NoteLoss();
        }
    };
    DmxStateOf(f).rxView.attach(f.w<PaintBox>("PaintBox2"));
    QObject::connect(f.w<QAbstractButton>("Button12"), &QAbstractButton::clicked, f.window,
                     [&f] { Button12Click(f); });
    QObject::connect(f.w<QAbstractButton>("Button13"), &QAbstractButton::clicked, f.window,
                     [&f] { Button13Click(f); });
    // An emptied log (before a discovery) takes the lines moved out of it along.
    QPlainTextEdit* log = memo(f);
    QObject::connect(log, &QPlainTextEdit::textChanged, f.window, [&f, log] {
        if (!log->document()->isEmpty()) return;
        DmxState& state = DmxStateOf(f);
        state.spill.reset();
        state.spillWhole = 0;
        state.spilledLines = 0;
        state.spillRetryAt = 0;
    });
}

} // namespace lumivex
