// Responders that misbehave on the line, one row each, on a line with well-behaved ones: a full
// discovery and a read-all through the window. Each row states what is listed, the lines that must
// appear, and that nothing wrong is shown: no UID listed that no responder acknowledges, the fields
// whose reads the misbehaviour spoils in the window's empty look, the buttons back at the end, and
// an end within bounded virtual time.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rdm/TransactWhole.h"
#include "support/ParamsTestFixture.h"

namespace lumivex::test {
namespace {

using sim::DeviceKind;

constexpr Uid kLow = makeUid(0x7FF0, 0x00000010);   // well-behaved, below
constexpr Uid kOdd = makeUid(0x7FF0, 0x10000001);   // the dimmer pack that misbehaves
constexpr Uid kHigh = makeUid(0x7FF0, 0xF0000000);  // well-behaved, above
constexpr Uid kGhost = makeUid(0x7FF0, 0x50000000); // a UID nobody has
constexpr Uid kB01 = makeUid(0x7FF0, 0x00000B01);
constexpr Uid kB02 = makeUid(0x7FF0, 0x00000B02);
constexpr Uid kB03 = makeUid(0x7FF0, 0x00000B03);

// Virtual time a discovery and a read-all may take at most: far above what a healthy line needs
// (about 1 s and 3 s), far below a hang.
constexpr std::uint64_t kDiscoveryBoundMs = 20'000;
constexpr std::uint64_t kReadAllBoundMs = 60'000;

enum class Read {
    None,         // the misbehaving responder is not listed, so not read
    Clean,        // read as from a well-behaved responder (model and serial checked)
    CleanOrBlank, // some reads spoilt: the fields in `blank` in the empty look
};

struct MisbehaviourRow {
    const char* name;
    DeviceKind kind;
    // Makes the dimmer pack misbehave, or adds misbehaving responders to the line.
    std::function<void(sim::SimLine&, sim::SimResponder& odd)> misbehave;
    std::vector<Uid> listed;    // in UID order
    QStringList discoveryLines; // each appears exactly once in the discovery's log
    Read read;
    QStringList readLines; // each appears in the read-all's log
    // Fields that must stay in the empty look (with Read::CleanOrBlank).
    std::vector<const char*> blank = {};
};

void PrintTo(const MisbehaviourRow& row, std::ostream* os) {
    *os << row.name;
}

class MisbehavingResponders : public ParamsFixture, public ::testing::WithParamInterface<MisbehaviourRow> {};

TEST_P(MisbehavingResponders, DiscoveryAndReadAllEndRightAndShowNothingWrong) {
    const MisbehaviourRow& row = GetParam();
    makeDevice(row.kind);
    device->line.add(kLow);
    sim::SimResponder& odd = add(sim::makeDimmerPack(kOdd));
    device->line.add(kHigh);
    row.misbehave(device->line, odd);
    start(row.kind);

    // Discovery: exactly the responders that acknowledge their UIDs, each once, and its end.
    qsizetype mark = log().size();
    std::uint64_t began = clock.tickMs();
    click("Button1");
    EXPECT_LE(clock.tickMs() - began, kDiscoveryBoundMs);
    QStringList expectedList;
    for (Uid uid : row.listed)
        expectedList << QString::fromStdString(uidText(uid));
    QStringList shownList = listed();
    shownList.sort();
    EXPECT_EQ(shownList, expectedList);
    QStringList lines = logSince(mark);
    for (const QString& line : row.discoveryLines)
        EXPECT_EQ(lines.count(line), 1) << line.toStdString();
    EXPECT_EQ(lines.filter("Device found: ").size(), row.listed.size());
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], "Discovery finished.");
    EXPECT_EQ(lines.last(), "-------------------");
    if (row.read == Read::None) return;

    // Read-all of the dimmer pack.
    select(kOdd);
    mark = log().size();
    began = clock.tickMs();
    click("Button2");
    EXPECT_LE(clock.tickMs() - began, kReadAllBoundMs);
    lines = logSince(mark);
    for (const QString& line : row.readLines)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    for (const char* button : {"Button2", "Button10"})
        EXPECT_TRUE(w(button)->isEnabled() && w(button)->isVisibleTo(window.get())) << button;
    // A clean read shows the pack's model and serial as it has them.
    if (row.read == Read::Clean) {
        EXPECT_EQ(w<QLineEdit>("Edit16")->text(), "DP-6 Dimmer Pack 6 x 10 A");
        EXPECT_EQ(w<QLineEdit>("Edit70")->text(), "DP6-000101");
    }
    // A read that failed leaves its field empty or with the window's "not available" text.
    for (const char* field : row.blank) {
        const QString shown = w<QLineEdit>(field)->text().trimmed();
        EXPECT_TRUE(shown.isEmpty() || shown == "n/a" || shown == "not avail")
            << field << " shows \"" << shown.toStdString() << "\"";
    }
}

// Fields a read-all fills only from answers that pass their checks: with every answer spoilt, all
// of them stay in the empty look.
const std::vector<const char*> kEveryReadSpoilt = {"Edit16", "Edit20", "Edit1", "Edit9"};

// The same row on both kinds of interface.
std::vector<MisbehaviourRow> onBothLinks(MisbehaviourRow row) {
    MisbehaviourRow bare = row;
    bare.kind = DeviceKind::BareLine;
    return {row, bare};
}

std::vector<MisbehaviourRow> misbehaviourRows() {
    const std::vector<Uid> all = {kLow, kOdd, kHigh};
    std::vector<MisbehaviourRow> rows;
    auto addRows = [&rows](std::vector<MisbehaviourRow> more) {
        rows.insert(rows.end(), more.begin(), more.end());
    };
    // Bytes behind a valid answer are not part of it.
    addRows(onBothLinks({"garbage_after_answer",
                         DeviceKind::ProWidget,
                         [](sim::SimLine&, sim::SimResponder& r) {
                             r.garbageAfterAnswer = {0xCC, 0x01, 0x18, 0x00, 0xFF, 0x55};
                         },
                         all,
                         {"Device found: 7FF010000001"},
                         Read::Clean,
                         {}}));
    // An answer one byte short or long never passes its checksum test: traced, nothing shown.
    addRows(onBothLinks({"one_byte_short",
                         DeviceKind::ProWidget,
                         [](sim::SimLine&, sim::SimResponder& r) { r.answerLengthError = -1; },
                         all,
                         {"Device found: 7FF010000001"},
                         Read::CleanOrBlank,
                         {},
                         kEveryReadSpoilt}));
    addRows(onBothLinks({"one_byte_long",
                         DeviceKind::ProWidget,
                         [](sim::SimLine&, sim::SimResponder& r) { r.answerLengthError = 1; },
                         all,
                         {"Device found: 7FF010000001"},
                         Read::CleanOrBlank,
                         {},
                         kEveryReadSpoilt}));
    // Every third answer with a wrong checksum: those reads show nothing, the others their values.
    addRows(onBothLinks({"every_third_checksum_wrong",
                         DeviceKind::ProWidget,
                         [](sim::SimLine&, sim::SimResponder& r) { r.badChecksumEvery = 3; },
                         all,
                         {"Device found: 7FF010000001"},
                         Read::CleanOrBlank,
                         {}}));
    // 3 ms too late (3.5 ms after the request): a Pro widget has reported "nothing came back" by
    // then, so the mute is never acknowledged; the bare chip's 5 ms wait still takes the answer.
    rows.push_back({"three_ms_late",
                    DeviceKind::ProWidget,
                    [](sim::SimLine&, sim::SimResponder& r) { r.lateMicros = 3000; },
                    {kLow, kHigh},
                    {"No answer to the mute of 7FF010000001: left out of the search."},
                    Read::None,
                    {}});
    rows.push_back({"three_ms_late",
                    DeviceKind::BareLine,
                    [](sim::SimLine&, sim::SimResponder& r) { r.lateMicros = 3000; },
                    all,
                    {"Device found: 7FF010000001"},
                    Read::Clean,
                    {}});
    // A second responder with the same UID: branches and mutes answer alike and are taken; GET
    // answers that differ collide and show nothing.
    addRows(onBothLinks({"duplicate_uid",
                         DeviceKind::ProWidget,
                         [](sim::SimLine& line, sim::SimResponder&) { line.add(kOdd); },
                         all,
                         {"Device found: 7FF010000001"},
                         Read::CleanOrBlank,
                         {},
                         kEveryReadSpoilt}));
    // A valid branch answer for a UID nobody has: its mute gets no answer, it is never listed.
    addRows(onBothLinks({"phantom_uid",
                         DeviceKind::ProWidget,
                         [](sim::SimLine& line, sim::SimResponder&) {
                             line.add(makeUid(0x7FF0, 0x60000000)).phantomUid = kGhost;
                         },
                         all,
                         {"No answer to the mute of 7FF050000000: left out of the search."},
                         Read::Clean,
                         {}}));
    // Every discovery answer with a wrong checksum, even probed alone: named, left out, and the
    // responders below and above it are found.
    addRows(onBothLinks({"discovery_answers_garbled",
                         DeviceKind::ProWidget,
                         [](sim::SimLine&, sim::SimResponder& r) { r.badDiscoveryChecksum = true; },
                         {kLow, kHigh},
                         {"   7FF010000001 answers but never cleanly: left out of the search."},
                         Read::None,
                         {}}));
    // Obeys only every second mute: the mute is sent again.
    addRows(onBothLinks({"mutes_every_second_time",
                         DeviceKind::ProWidget,
                         [](sim::SimLine&, sim::SimResponder& r) { r.ignoresEveryOtherMute = true; },
                         all,
                         {"Device found: 7FF010000001"},
                         Read::Clean,
                         {}}));
    // DEVICE_LABEL answered with ACK_TIMER for ever: that read ends after its tries.
    rows.push_back({"ack_timer_forever",
                    DeviceKind::ProWidget,
                    [](sim::SimLine&, sim::SimResponder& r) {
                        r.ackTimerPids[kPidDeviceLabel] = 10;
                        r.ackTimerForever = true;
                    },
                    all,
                    {"Device found: 7FF010000001"},
                    Read::CleanOrBlank,
                    {"   ACK_TIMER: no reply after 5 tries"},
                    {"Edit20"}});
    // SUPPORTED_PARAMETERS in pieces that never end: the list is given up at its bound, and the
    // optional parameters are not asked for.
    rows.push_back({"ack_overflow_forever",
                    DeviceKind::ProWidget,
                    [](sim::SimLine&, sim::SimResponder& r) {
                        r.overflowPieceSize = 8;
                        r.overflowForever = true;
                    },
                    all,
                    {"Device found: 7FF010000001"},
                    Read::CleanOrBlank,
                    {"   ACK_OVERFLOW: reply longer than 4096 bytes or 32 pieces"}});
    // Three UIDs whose branch answers OR into a valid answer of the highest: after it is muted,
    // the other two still answer as it; both are found.
    addRows(onBothLinks(
        {"answers_collide_into_a_real_uid",
         DeviceKind::ProWidget,
         [](sim::SimLine& line, sim::SimResponder&) {
             for (Uid uid : {kB01, kB02, kB03})
                 line.add(uid);
         },
         {kLow, kB01, kB02, kB03, kOdd, kHigh},
         {"Device found: 7FF000000B01", "Device found: 7FF000000B02", "Device found: 7FF000000B03"},
         Read::Clean,
         {}}));
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, MisbehavingResponders, ::testing::ValuesIn(misbehaviourRows()),
                         [](const auto& i) {
                             return std::string(i.param.name) +
                                    (i.param.kind == DeviceKind::ProWidget ? "_Pro" : "_Tapline");
                         });

} // namespace
} // namespace lumivex::test
