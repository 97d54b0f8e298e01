// The shared display row kinds on a whole window and the virtual rig: what each kind shows for a
// good answer, extra bytes, an answer too short to decode and a refusal.
#include <QCheckBox>
#include <optional>

#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kRowsDevice = makeUid(0x7FF0, 0x00000B01);
constexpr std::uint16_t kPid = 0x8123; // a manufacturer-specific parameter
const ParamOp kOp{kPid, false, "Reading row of Device "};

class ParamRows : public ParamsFixture {
  protected:
    void SetUp() override {
        responder = &add(std::make_unique<sim::SimResponder>(kRowsDevice));
        start();
    }
    // The responder answers kPid with `answer`, or NACK when there is none.
    void answer(const std::optional<sim::Bytes>& bytes) {
        if (bytes) {
            answerWith(*responder, kPid, *bytes);
        } else {
            responder->removeParameter(kPid);
        }
    }
    // The detail lines the read added to the log.
    QStringList detailsSince(qsizetype mark) { return logSince(mark).filter(QRegularExpression("^   ")); }

    sim::SimResponder* responder = nullptr;
};

TEST_F(ParamRows, TextToEdit) {
    struct Case {
        const char* name;
        std::optional<sim::Bytes> answer;
        const char* initial;
        const char* shown;
    };
    const Case cases[] = {
        {"cut to the limit", sim::Bytes{'S', 'p', 'o', 't', ' ', '3'}, nullptr, "Spot"},
        {"single-byte text", sim::Bytes{'C', 0xE9}, nullptr, "C\u00E9"},
        {"empty answer", sim::Bytes{}, "n/a", ""},
        {"refused: the initial text stays", std::nullopt, "n/a", "n/a"},
        {"refused without initial text", std::nullopt, nullptr, "before"},
    };
    for (const Case& c : cases) {
        answer(c.answer);
        w<QLineEdit>("Edit16")->setText("before");
        const auto shown = ReadRow(f(), kRowsDevice, TextRow{kOp, "Edit16", 4, c.initial});
        EXPECT_EQ(text("Edit16"), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(shown.has_value(), c.answer.has_value()) << c.name;
    }
}

TEST_F(ParamRows, NumberToEdit) {
    struct Case {
        const char* name;
        NumberWidth width;
        sim::Bytes answer;
        const char* shown;  // Edit21 starts as "before"
        const char* detail; // the detail line, or nullptr
    };
    const Case cases[] = {
        {"byte", NumberWidth::Bits8, {0xC8}, "#200", nullptr},
        {"16 bits", NumberWidth::Bits16, {0x01, 0x02}, "#258", nullptr},
        {"32 bits", NumberWidth::Bits32, {0x80, 0x00, 0x00, 0x01}, "#2147483649", nullptr},
        {"extra bytes are shown", NumberWidth::Bits16, {0x00, 0x0A, 0xFF}, "#10", nullptr},
        {"16 bits too short", NumberWidth::Bits16, {0x01}, "before", "   response too short: 1 of 2 bytes"},
        {"32 bits too short",
         NumberWidth::Bits32,
         {0x00, 0x01, 0x02},
         "before",
         "   response too short: 3 of 4 bytes"},
        {"empty byte", NumberWidth::Bits8, {}, "before", "   response too short: 0 of 1 bytes"},
    };
    for (const Case& c : cases) {
        answer(c.answer);
        w<QLineEdit>("Edit21")->setText("before");
        const qsizetype mark = log().size();
        ReadRow(f(), kRowsDevice, NumberRow{kOp, c.width, "Edit21", "#"});
        EXPECT_EQ(text("Edit21"), c.shown) << c.name;
        EXPECT_EQ(detailsSince(mark), c.detail ? QStringList{c.detail} : QStringList{}) << c.name;
    }
}

TEST_F(ParamRows, ByteToCheckBox) {
    struct Case {
        const char* name;
        sim::Bytes answer;
        bool checked;
        bool shown; // revealed with the caption
    };
    const Case cases[] = {
        {"0 is off", {0x00}, false, true},
        {"255 is on", {0xFF}, true, true},
        {"any other byte is on", {0x02}, true, true},
        {"too short: untouched", {}, true, false},
    };
    auto* box = w<QCheckBox>("CheckBox25");
    for (const Case& c : cases) {
        answer(c.answer);
        box->setChecked(true);
        box->setText("before");
        box->setEnabled(false);
        ReadRow(f(), kRowsDevice, CheckRow{kOp, "CheckBox25", "LOUD"});
        EXPECT_EQ(box->isChecked(), c.checked) << c.name;
        EXPECT_EQ(box->text(), c.shown ? "LOUD" : "before") << c.name;
        EXPECT_EQ(box->isEnabled(), c.shown) << c.name;
    }
}

TEST_F(ParamRows, ByteToChooser) {
    struct Case {
        const char* name;
        sim::Bytes answer;
        int position; // the chooser runs 1 to 5 and starts at 1
        const char* shown;
    };
    const Case cases[] = {
        {"within the range", {0x03}, 3, "3"},
        {"above the range stops at the top", {0x09}, 5, "5"},
        {"too short: untouched", {}, 1, "before"},
    };
    auto* chooser = w<UpDown>("UpDown1");
    for (const Case& c : cases) {
        answer(c.answer);
        chooser->setMin(1);
        chooser->setMax(5);
        chooser->setPosition(1);
        w<QLineEdit>("Edit4")->setText("before");
        const auto value = ReadRow(f(), kRowsDevice, ChooserRow{kOp, "UpDown1", "Edit4"});
        EXPECT_EQ(chooser->position(), c.position) << c.name;
        EXPECT_EQ(text("Edit4"), c.shown) << c.name;
        EXPECT_EQ(value.has_value(), !c.answer.empty()) << c.name;
    }
}

} // namespace
} // namespace lumivex::test
