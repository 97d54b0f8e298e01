// The adv. function row on a window and the rig: the fields each data type gets, range texts with
// units, write-only and read-only parameters, clamping and text lengths of a SET with its
// read-back, and description files or typed values the row must refuse.
#include <QComboBox>
#include <QLabel>

#include "pid/PidTestFixture.h"

namespace lumivex::test {
namespace {

class AdvancedAccess : public PidFixture {
  protected:
    // A responder of the moving-head maker's set, read once so that every file exists.
    void SetUp() override {
        addDescribed(kMakerA, sim::movingHeadPids());
        startAndSelect(kMakerA);
        describe(kMakerA);
    }
    void choosePid(std::uint16_t pid) {
        const auto& list = advanced().AdvancedPidList;
        const auto at = std::find(list.begin(), list.end(), pid);
        ASSERT_NE(at, list.end()) << pid;
        choose(int(at - list.begin()));
    }
    // The texts of the value fields that are shown, in field order.
    QStringList shownFields() {
        QStringList out;
        for (const char* name :
             {"Edit2", "Edit5", "Edit7", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15"}) {
            if (!w(name)->isHidden()) out << text(name);
        }
        return out;
    }
    std::vector<sim::Bytes> setsOf(std::uint16_t pid, std::size_t mark) {
        std::vector<sim::Bytes> out;
        for (const auto& p : requests(pid, kSetCommand, mark))
            out.push_back(dataOf(p));
        return out;
    }
};

// What selecting each kind of parameter shows.
TEST_F(AdvancedAccess, FieldsRangeAndButtonFollowTheDescription) {
    struct Case {
        std::uint16_t pid;
        const char* range;
        QStringList fields;
        bool setEnabled;
        bool getSent;
    };
    const Case cases[] = {
        // Unsigned bytes, three of them.
        {0x8123, "[0..255]", {"10", "20", "30"}, true, true},
        // A bit field is shown as an unsigned byte, a signed byte with its sign (0xFE).
        {0x8101, "[0..255]", {"5"}, true, true},
        {0x8103, "[-10..10]", {"-2"}, true, true},
        // Data type 5 write-only with SIZE 4: two fields at MIN, no GET.
        {0x8104, "[0..540] °", {"0", "0"}, true, false},
        {0x8105, "[-100..100] s", {"5"}, true, true},
        // GET only: the SET button stays off.
        {0x8106, "[0..2000] W", {"1200"}, false, true},
        // Data type 8: signed 32-bit values; 0xFFFFFFFE is -2.
        {0x8107, "[-1000..1000]", {"7", "-2", "1000"}, true, true},
        {0x8109, "[0..1000] Hz", {"500"}, true, true},
        // Write-only without data: no field, SET on.
        {0x810A, "[0..0]", {}, true, false},
    };
    for (const Case& c : cases) {
        const std::size_t mark = packetMark();
        choosePid(c.pid);
        EXPECT_EQ(textOf(w("Label32")), QString::fromUtf8(c.range)) << c.pid;
        EXPECT_EQ(shownFields(), c.fields) << c.pid;
        EXPECT_EQ(w("Button11")->isEnabled(), c.setEnabled) << c.pid;
        EXPECT_EQ(requests(c.pid, kGetCommand, mark).size(), c.getSent ? 1u : 0u) << c.pid;
        for (const char* name :
             {"Edit2", "Edit5", "Edit7", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15"}) {
            const QColor expected = w(name)->isHidden() ? kColorGrey : kColorWhite;
            EXPECT_EQ(colour(name), expected) << c.pid << " " << name;
        }
    }
}

// Every unit code of E1.20 and some beyond, as the range text shows it: the suffix written out
// for each, none for the units without one, the reserved and the makers' units.
TEST_F(AdvancedAccess, UnitSuffixes) {
    const std::pair<std::uint8_t, const char*> suffixes[] = {
        {0, ""},      {1, " °C"}, {2, " Vdc"},  {3, " Vp"},     {4, " Vrms"}, {5, " Adc"}, {6, " Ap"},
        {7, " Arms"}, {8, " Hz"}, {9, " Ohm"},  {10, " W"},     {11, " kg"},  {12, " m"},  {13, ""},
        {14, ""},     {15, ""},   {16, " m/s"}, {17, " m/s^2"}, {18, ""},     {19, ""},    {20, ""},
        {21, " s"},   {22, " °"}, {23, ""},     {24, ""},       {25, ""},     {26, ""},    {27, ""},
        {28, ""},     {0x1D, ""}, {0x40, ""},   {0x7F, ""},     {0x80, ""},   {0xFF, ""},
    };
    window.reset();
    makeDevice();
    std::vector<sim::DescribedPid> pids;
    for (const auto& [unit, suffix] : suffixes)
        pids.push_back({described(std::uint16_t(0x8200 + unit), 4, codec::kDataSignedDword, codec::kCcGet,
                                  unit, -100000, 100000, 0, "Reading"),
                        {0x00, 0x00, 0x00, unit}});
    addDescribed(kMakerB, pids);
    startAndSelect(kMakerB);
    describe(kMakerB);
    for (const auto& [unit, suffix] : suffixes) {
        choosePid(std::uint16_t(0x8200 + unit));
        EXPECT_EQ(textOf(w("Label32")), "[-100000..100000]" + QString::fromUtf8(suffix)) << int(unit);
        EXPECT_EQ(shownFields(), QStringList{QString::number(unit)}) << int(unit);
    }
}

// The parameter list filled anew (a read-all) selects its first item without reading it: the
// row shows no parameter and its SET cannot be pressed, so the values of the parameter read
// before never reach the one now shown in the chooser.
TEST_F(AdvancedAccess, RefilledListWaitsForTheUsersChoice) {
    choosePid(0x8123);
    EXPECT_TRUE(reachable("Button11"));
    w<QLineEdit>("Edit2")->setText("77");
    click("Button2");
    EXPECT_EQ(w<QComboBox>("ComboBox1")->currentIndex(), 0);
    EXPECT_EQ(advanced().AdvancedPidList.front(), 0x8101);
    EXPECT_FALSE(w("Button11")->isEnabled()) << "SET waits for a read of the parameter shown";
    EXPECT_EQ(textOf(w("Label32")), "");
    EXPECT_EQ(shownFields(), QStringList{});
    // Even pressed, nothing is written.
    const std::size_t mark = packetMark();
    click("Button11");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);

    // The user picks the first item: it is read, and then its SET writes it.
    choose(0);
    EXPECT_EQ(shownFields(), QStringList{"5"});
    w<QLineEdit>("Edit2")->setText("6");
    press("Button11");
    EXPECT_EQ(setsOf(0x8101, mark), std::vector<sim::Bytes>{{0x06}});
}

// A SET clamps each value, sends exactly the fields shown in their width, and reads back.
TEST_F(AdvancedAccess, SetClampsAndReadsBack) {
    struct Case {
        std::uint16_t pid;
        QStringList typed;
        sim::Bytes sent;
        QStringList readBack;
    };
    const Case cases[] = {
        // 300 above MAX 255 goes out as 255; PDL 3.
        {0x8123, {"300", "21", "-4"}, {0xFF, 0x15, 0x00}, {"255", "21", "0"}},
        // Signed byte: -20 below MIN -10 goes out as -10 (0xF6).
        {0x8103, {"-20"}, {0xF6}, {"-10"}},
        // Two write-only words; the read-back shows MIN again.
        {0x8104,
         {"90", "600"},
         {0x00, 0x5A,  // 90
          0x02, 0x1C}, // 600 above 540: 540
         {"0", "0"}},
        {0x8107,
         {"-2000", " 12 ", "999"},
         {0xFF, 0xFF, 0xFC, 0x18,  // -1000
          0x00, 0x00, 0x00, 0x0C,  // 12
          0x00, 0x00, 0x03, 0xE7}, // 999
         {"-1000", "12", "999"}},
    };
    const char* fieldNames[] = {"Edit2", "Edit5", "Edit7", "Edit11"};
    for (const Case& c : cases) {
        choosePid(c.pid);
        // Typed as the user types (a write-only parameter sends only typed values).
        for (int k = 0; k < c.typed.size(); ++k) {
            w<QLineEdit>(fieldNames[k])->setText(c.typed[k]);
            emit w<QLineEdit>(fieldNames[k])->textEdited(c.typed[k]);
        }
        const std::size_t mark = packetMark();
        const qsizetype logMark = log().size();
        const std::uint64_t before = clock.nowMicros();
        click("Button11");
        EXPECT_EQ(setsOf(c.pid, mark), std::vector<sim::Bytes>{c.sent}) << c.pid;
        EXPECT_EQ(shownFields(), c.readBack) << c.pid;
        EXPECT_GE(clock.nowMicros() - before, 200000u) << c.pid;
        const QStringList lines = operationLines(logMark);
        EXPECT_EQ(lines.first(), "Writing advanced function data...") << c.pid;
        EXPECT_TRUE(lines.contains("read back...")) << c.pid;
    }
}

TEST_F(AdvancedAccess, AsciiReadsUpTo29AndWritesUpTo19) {
    // A text of 40 characters shows its first 29.
    const std::string forty = "Truss two, moving head number 3 (stage)!";
    ASSERT_EQ(forty.size(), 40u);
    choosePid(0x8102);
    EXPECT_EQ(text("Edit2"), QString::fromStdString(forty.substr(0, 29)));
    EXPECT_TRUE(w("Edit5")->isHidden());

    // A SET of 25 characters sends 19; the write-only text field starts empty.
    const QString typed = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    for (std::uint16_t pid : {std::uint16_t(0x8102), std::uint16_t(0x8108)}) {
        choosePid(pid);
        if (pid == 0x8108) {
            EXPECT_EQ(shownFields(), QStringList{""});
        }
        w<QLineEdit>("Edit2")->setText(typed);
        emit w<QLineEdit>("Edit2")->textEdited(typed);
        const std::size_t mark = packetMark();
        click("Button11");
        const auto sets = setsOf(pid, mark);
        ASSERT_EQ(sets.size(), 1u) << pid;
        EXPECT_EQ(std::string(sets[0].begin(), sets[0].end()), "ABCDEFGHIJKLMNOPQRS") << pid;
    }
    // The text field takes letters; after a number parameter it is a number field again.
    EXPECT_EQ(w<QLineEdit>("Edit2")->validator(), nullptr);
    choosePid(0x8123);
    EXPECT_NE(w<QLineEdit>("Edit2")->validator(), nullptr);
}

// A typed value that is not a whole number stops the SET before anything is sent.
TEST_F(AdvancedAccess, TypedValuesThatAreNoNumbersSendNothing) {
    for (const char* typed : {"12a", "", "1e3", "99999999999999999999999"}) {
        choosePid(0x8123);
        w<QLineEdit>("Edit5")->setText(typed);
        dialogs.errors.clear();
        const std::size_t mark = packetMark();
        click("Button11");
        EXPECT_EQ(parameterRequestsSince(mark), 0u) << typed;
        EXPECT_EQ(dialogs.errors, QStringList{QString("'%1' is not a valid integer value").arg(typed)})
            << typed;
    }
}

// Description files the row must refuse: a message or a log line, nothing sent, the file unchanged.
TEST_F(AdvancedAccess, FaultyDescriptionFilesSendNothing) {
    struct Case {
        const char* name;
        std::string file;
        const char* error;   // the conversion error shown, or nullptr
        const char* logLine; // the log line, or nullptr
    };
    const std::string good = "NAME=0400: Hours\r\nSIZE=4\r\nDATA_TYPE=7\r\nCMD_CLASS=3\r\nUNIT=0\r\n";
    const Case cases[] = {
        {"garbage", "\x01\xFF garbage\r\n\r\n==\r\n", "0400.pid, key MIN: '' is not a valid integer value",
         nullptr},
        {"no MAX", good + "MIN=0\r\n", "0400.pid, key MAX: '' is not a valid integer value", nullptr},
        {"long MAX", good + "MIN=0\r\nMAX=" + std::string(1000, '7') + "x\r\n",
         "0400.pid, key MAX: '7777777777777777777777777777777777777777...' is not a valid integer value",
         nullptr},
        {"NUL in MIN", good + withNul("MIN=1\0 2\r\nMAX=5\r\n"), nullptr, nullptr},
        {"absurd SIZE", "SIZE=99999\r\nDATA_TYPE=7\r\nCMD_CLASS=3\r\nUNIT=0\r\nMIN=0\r\nMAX=5\r\n", nullptr,
         "   ERROR: description of 0400: SIZE=99999 is outside 0..231"},
        {"MIN above MAX", good + "MIN=9\r\nMAX=5\r\n", nullptr,
         "   ERROR: description of 0400: MIN=9 is above MAX=5"},
        {"data type 9", "SIZE=4\r\nDATA_TYPE=9\r\nCMD_CLASS=3\r\nUNIT=0\r\nMIN=0\r\nMAX=5\r\n", nullptr,
         "   ERROR: description of 0400: DATA_TYPE=9 is not an E1.20 data type"},
        {"command class 4", "SIZE=4\r\nDATA_TYPE=7\r\nCMD_CLASS=4\r\nUNIT=0\r\nMIN=0\r\nMAX=5\r\n", nullptr,
         "   ERROR: description of 0400: CMD_CLASS=4 is outside 1..3"},
    };
    for (const Case& c : cases) {
        writeWorkFile("0400.pid", c.file);
        describe(kMakerA);
        dialogs.errors.clear();
        const qsizetype logMark = log().size();
        const std::size_t mark = packetMark();
        choosePid(0x0400);
        w("Button11")->setEnabled(true);
        click("Button11");
        EXPECT_EQ(parameterRequestsSince(mark), 0u) << c.name;
        if (c.error) {
            EXPECT_TRUE(dialogs.errors.contains(c.error)) << c.name;
        } else if (c.logLine) {
            EXPECT_TRUE(logSince(logMark).contains(c.logLine)) << c.name;
        } else {
            EXPECT_FALSE(dialogs.errors.isEmpty()) << c.name;
        }
        EXPECT_EQ(readWorkFile("0400.pid"), c.file) << c.name;
    }
}

// A GET that is not acknowledged leaves the fields hidden; a SET then has no value to send.
TEST_F(AdvancedAccess, FailedReadLeavesNothingToWrite) {
    choosePid(0x8123);
    auto& responder = *device->line.responders().front();
    responder.silent = true;
    choosePid(0x8123);
    EXPECT_EQ(shownFields(), QStringList{});
    EXPECT_TRUE(w("Button11")->isEnabled()) << "the SET follows the command class";
    responder.silent = false;
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    click("Button11");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    EXPECT_TRUE(logSince(logMark).contains("   ERROR: parameter 8123 has no value to write (read it first)"));
}

TEST_F(AdvancedAccess, NothingSelectedDoesNothing) {
    selectNone();
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    choose(0);
    w("Button11")->setEnabled(true);
    click("Button11");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    EXPECT_EQ(logSince(logMark), QStringList{});
}

} // namespace
} // namespace lumivex::test
