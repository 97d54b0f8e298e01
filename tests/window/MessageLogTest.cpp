// The message log over a long run: the window keeps a bounded number of lines, the older ones go
// to a temporary file, and "Save Log" writes every line in order; a temporary file that cannot be
// written is said once and loses nothing.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "support/ParamsTestFixture.h"

namespace lumivex::test {
namespace {

constexpr Uid kLogSensorDevice = makeUid(0x7FF0, 0x00000C01);

class MessageLog : public ParamsFixture {
  protected:
    // A responder with three sensors on the Sensors page, refreshed once a second from now on.
    void sensorsPage() {
        addFixture(kLogSensorDevice, [](sim::FixtureDesign& d) {
            for (int i = 0; i < 3; ++i) {
                sim::Sensor s;
                s.description = "Sensor " + std::to_string(i);
                s.value = std::int16_t(10 * i);
                d.sensors.push_back(s);
            }
        });
        start();
        click("Button1");
        ShowTab(f(), Tab::Sensors);
        select(kLogSensorDevice);
    }
    QPlainTextEdit* memo() { return w<QPlainTextEdit>("LogMemo"); }
    // "Save Log" on the DMX-Rx page; the file's lines (without the empty piece after the last CR LF).
    QStringList saveLog(const char* name) {
        ShowTab(f(), Tab::DmxRx);
        dialogs.saveNames.push_back(QString::fromStdString(workFile(name).string()));
        click("Button13");
        const std::string saved = readWorkFile(name);
        EXPECT_TRUE(saved.ends_with("\r\n"));
        QStringList lines = QString::fromLatin1(saved).split("\r\n");
        lines.removeLast();
        return lines;
    }
    // The transaction numbers of the request traces follow each other (mod 256): no trace is
    // missing, doubled or out of place. Returns how many there are.
    static int checkTransactionsFollow(const QStringList& lines) {
        static const QRegularExpression trace(
            QStringLiteral("^Request: CC 01 [0-9A-F]{2} [0-9A-F]{12} [0-9A-F]{12} ([0-9A-F]{2}) "));
        int count = 0;
        int last = -1;
        for (const QString& line : lines) {
            const auto m = trace.match(line);
            if (!m.hasMatch()) continue;
            const int number = m.captured(1).toInt(nullptr, 16);
            if (last >= 0) {
                EXPECT_EQ(number, (last + 1) % 256) << "after trace " << count;
            }
            last = number;
            ++count;
        }
        return count;
    }
};

TEST_F(MessageLog, SensorsPageRunsAnHourWithAShortWindowAndAWholeSavedLog) {
    sensorsPage();
    int most = memo()->blockCount();
    QObject::connect(memo(), &QPlainTextEdit::blockCountChanged,
                     [&most](int n) { most = std::max(most, n); });
    const std::uint64_t before = f().rdm.counters.transactions;
    clock.advance(3600 * 1000);
    const std::uint64_t requests = f().rdm.counters.transactions - before;
    ASSERT_GT(requests, 3u * 3500);

    // At most 3,000 lines were ever in the window (one over it for the moment of the move).
    EXPECT_LE(most, MemoLog::kShownLineLimit + 1);
    EXPECT_GT(f().log.movedLines(), 10000u);

    const QStringList saved = saveLog("hour.csv");
    EXPECT_EQ(saved.size(), qsizetype(f().log.movedLines()) + memo()->blockCount());
    EXPECT_EQ(saved.first(), "Message Log");
    EXPECT_GE(std::uint64_t(checkTransactionsFollow(saved)), requests);
    EXPECT_EQ(saved, f().log.lines());

    // Emptying the log (a discovery with "clear log" ticked) empties what moved out too.
    f().log.clear();
    f().log.addLine("fresh");
    EXPECT_EQ(saveLog("fresh.csv"), QStringList{"fresh"});
    EXPECT_EQ(f().log.movedLines(), 0u);
}

// The file cannot be made (no such folder), then a write fails part way (the file size limit of
// the process, as a full disk would): one line says so, every line stays, and the saved log is
// whole and in order once writing works again.
TEST_F(MessageLog, TemporaryFileThatCannotBeWrittenLosesNothing) {
    start();
    const QStringList header = log();
    f().log.setBounds(40, 20, workFile("no such folder"));
    QStringList added;
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) {
            added << QStringLiteral("line %1 ").arg(added.size()) + QString(30, QChar('x'));
            f().log.addLine(added.last());
        }
    };
    add(100);
    const QStringList failed = log().filter("Message log: older lines cannot be moved");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains("no such folder")) << failed[0].toStdString();
    EXPECT_EQ(f().log.movedLines(), 0u);
    EXPECT_EQ(memo()->blockCount(), header.size() + 100 + 1);
    f().log.clear();
    added.clear();

    // A folder that works, and a file size limit that lets the first move through and cuts the
    // second in the middle of a line.
    f().log.setBounds(40, 20, workFile(""));
    add(41); // the 41st line moves 21 lines: 20 stay
    ASSERT_EQ(f().log.movedLines(), 21u);
    rlim_t spilled = 0;
    for (qsizetype i = 0; i < 21; ++i)
        spilled += rlim_t(added[i].size() + 2);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = spilled + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    add(60);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    const QStringList said = log().filter("Message log: older lines cannot be moved");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << said[0].toStdString();
    EXPECT_EQ(f().log.movedLines(), 21u);

    add(100);
    EXPECT_GT(f().log.movedLines(), 21u);
    EXPECT_LE(memo()->blockCount(), 41);
    const QStringList saved = saveLog("whole.csv");
    QStringList expected;
    for (const QString& line : saved)
        if (line.startsWith("line ")) expected << line;
    EXPECT_EQ(expected, added); // every line once, in order, none cut
    EXPECT_EQ(saved.filter("Message log: older lines cannot be moved").size(), 1);
    EXPECT_EQ(saved, f().log.lines());
}

// A read of a few dozen exchanges does not re-lay the window out once per line: the lines go in
// as a batch, and the lines that make room for them leave in one cut. The window shows them once
// the clock has moved on a little, without a read of the log.
TEST_F(MessageLog, LinesReachTheWindowInBatchesAndLeaveInOneCut) {
    start();
    f().log.flush();
    int changes = 0;
    QObject::connect(memo()->document(), &QTextDocument::contentsChange, [&changes] { ++changes; });
    const int before = memo()->blockCount();
    ASSERT_GT(before, 1);
    for (int i = 0; i < 100; ++i)
        f().log.addLine("line " + std::to_string(i));
    EXPECT_EQ(changes, 0);
    clock.advance(MemoLog::kFlushMs);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(memo()->blockCount(), before + 100);
    EXPECT_EQ(memo()->document()->lastBlock().text(), "line 99");

    // During a long operation (the clock moves in its waits, no timer runs) a line that has
    // waited long enough goes in with the next one.
    changes = 0;
    f().log.addLine("before the wait");
    clock.wait(MemoLog::kFlushMs);
    EXPECT_EQ(changes, 0);
    f().log.addLine("after the wait");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(memo()->document()->lastBlock().text(), "after the wait");

    // Well past the limit: one change per batch and one per move, never more lines than the limit.
    changes = 0;
    int most = 0;
    QObject::connect(memo(), &QPlainTextEdit::blockCountChanged,
                     [&most](int n) { most = std::max(most, n); });
    const int lines = 4 * MemoLog::kShownLineLimit;
    for (int i = 0; i < lines; ++i)
        f().log.addLine("more " + std::to_string(i));
    f().log.flush();
    const int batches = (lines + MemoLog::kBatchLines - 1) / MemoLog::kBatchLines;
    const int moves = lines / MemoLog::kSpillLines;
    EXPECT_LE(changes, batches + moves);
    EXPECT_LE(most, MemoLog::kShownLineLimit);
    EXPECT_GT(f().log.movedLines(), std::uint64_t(lines - MemoLog::kShownLineLimit));
}

// Lines still waiting for the window, lines that have just moved to the file and texts of
// several lines (a version history) at once: the saved log and lines() hold every line once, in
// order, however the last lines stand when "Save Log" is pressed.
TEST_F(MessageLog, SavedLogIsWholeWhileLinesAreStillOnTheirWay) {
    struct Case {
        const char* name;
        int lines;     // single lines added
        int manyEvery; // every so many lines, a text of five lines instead (0: never)
    };
    const Case cases[] = {
        {"a few waiting", 7, 0},           {"one batch", 20, 0},
        {"just over the limit", 41, 0},    {"several moves", 133, 0},
        {"texts of several lines", 97, 9},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f().log.clear();
        f().log.setBounds(40, 20, workFile(""));
        QStringList added;
        for (int i = 0; i < c.lines; ++i) {
            if (c.manyEvery > 0 && i % c.manyEvery == 0) {
                QStringList many;
                for (int k = 0; k < 5; ++k)
                    many << QStringLiteral("text %1 part %2").arg(i).arg(k);
                added << many;
                f().log.addLine(i % 2 ? many.join("\r\n") : many.join('\n'));
            } else {
                added << QStringLiteral("line %1 ").arg(i) + QString(20 + i % 7, QChar('x'));
                f().log.addLine(added.last());
            }
        }
        const QStringList saved = saveLog("saved.csv");
        EXPECT_EQ(saved, added);
        EXPECT_EQ(f().log.lines(), added);
        EXPECT_EQ(f().log.movedLines() + std::uint64_t(f().log.shownLines()), std::uint64_t(added.size()));
        EXPECT_LE(f().log.shownLines(), 40);
    }
}

} // namespace
} // namespace lumivex::test
