// DMX receive: the DMX-Rx page's step, its log lines with the bound on the message log, and the
// saved log.
#include "dmx/DmxReceive.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <array>

#include "dmx/DmxState.h"
#include "views/PaintBox.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// The receive step runs this often while the DMX-Rx page is shown.
constexpr int kDmxRxIntervalMs = 100;
// What the step reads of a packet: start code and 511 slots, as much as the widget's framing
// carries (a length field of at most 512, the status byte counted).
constexpr std::uint32_t kReceiveCapacity = 512;

QPlainTextEdit* memo(Form& f) {
    return f.w<QPlainTextEdit>("LogMemo");
}

// Moves the oldest lines of the message log to the spill file once it holds more than the limit.
void boundMemo(Form& f) {
    DmxState& state = DmxStateOf(f);
    QPlainTextEdit* log = memo(f);
    if (log->blockCount() <= state.memoLineLimit) return;
    if (!state.spill) {
        state.spill = std::make_unique<QTemporaryFile>();
        if (!state.spill->open()) {
            // Nowhere to keep them: the log stays as it is rather than lose lines.
            state.spill.reset();
            return;
        }
    }
    QTextDocument* doc = log->document();
    const int lines = std::min(state.memoSpillLines, log->blockCount() - 1);
    std::string text;
    QTextBlock block = doc->begin();
    for (int i = 0; i < lines && block.isValid(); ++i, block = block.next()) {
        text += toCp1252(block.text());
        text += "\r\n";
    }
    if (state.spill->write(text.data(), qint64(text.size())) != qint64(text.size())) return;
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
    if (r.status == LinkReply::Status::TooLong) {
        f.log.addLine(QStringLiteral("   DMX packet refused: %1 bytes announced, %2 at most")
                          .arg(r.length)
                          .arg(kReceiveCapacity));
        // The rest of it would be hunted through for a message start.
        f.rdm.port.Purge(FtPurge::Rx);
        return;
    }
    if (r.status != LinkReply::Status::Received) return;
    // Packets queued meanwhile are dropped: the next step shows a fresh one.
    f.rdm.port.Purge(FtPurge::Rx);
    const std::uint32_t length = std::min(r.length, kReceiveCapacity);
    if (length == 0) {
        f.log.addLine("   empty DMX packet ignored");
    } else if (packet[0] == 0) {
        DmxStateOf(f).rxView.show(packet.data(), length);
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
    QSaveFile out(name);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok && state.spill) {
        state.spill->seek(0);
        while (ok && !state.spill->atEnd()) {
            const QByteArray chunk = state.spill->read(1 << 16);
            ok = out.write(chunk) == chunk.size();
        }
        state.spill->seek(state.spill->size());
    }
    for (const QString& line : f.log.lines()) {
        if (!ok) break;
        const std::string bytes = toCp1252(line) + "\r\n";
        ok = out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    }
    if (!ok || !out.commit())
        f.dialogs.error(QStringLiteral("Cannot write %1: %2").arg(name, out.errorString()));
}

void ConnectDmxReceive(Form& f) {
    TabRow& row = f.tabs[Tab::DmxRx];
    row.dmxTick = ReceiveDmx;
    row.dmxIntervalMs = kDmxRxIntervalMs;
    row.opened = [](Form& f) {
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
        state.spilledLines = 0;
    });
}

} // namespace lumivex
