// The window reset of ApplyLanguage and the language texts it puts on, on a whole window.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "support/FormFixture.h"
#include "views/Indicator.h"
#include "window/FormUi.h"
#include "window/LanguageTables.h"
#include "window/WindowReset.h"

namespace lumivex::test {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class WindowReset : public FormFixture {};

// A few captions and hints of each language, written out: a label, a button, a check box, hints
// with line breaks, and hints copied from one control to its siblings.
TEST_F(WindowReset, CaptionsAndHintsOfBothLanguages) {
    struct Row {
        const char* control;
        bool hint;
        const char* german;
        const char* english;
    };
    const Row rows[] = {
        {"Label1", false, "Bezeichnung:", "Label:"},
        {"Label80", false, "kein Gerät ausgewählt", "no devixe selected"},
        {"Button51", false, "SPEICHERN", "SAVE"},
        {"CheckBox21", false, "Log bei Discovery löschen", "clear log with discovery"},
        {"Button1", true,
         "VOLLE DISCOVERY: Drückenb Sie DISCOVER um alle angeschlossenen RDM Geräte zu erkennen.",
         "FULL DISCOVERY: Press DISCOVER to find all attached DMX RDM responders."},
        {"Button3", true, "Bearbeites Label in das Gerät zurückschreiben", "Write modified label to device"},
        // CR LF in the text becomes a plain line break.
        {"Edit36", true,
         "selects internal DMX slot to operate this relay\nslot numbers are 1...n (n= number of relays)",
         "selects internal DMX slot to operate this relay\nslot numbers are 1...n (n= number of relays)"},
        // Copied from CheckBox6 and Edit47.
        {"CheckBox16", true, "Schaltet Relais sofort AUS wenn DMX IN < unterer Schwellwert",
         "Relay instantly set to OFF at DMX IN < lower threshold"},
        {"Edit52", true,
         "Wählt monostabilen oder bistabilen Relais-Betrieb. \n Die Zeitbasis für den monostabilen Betrieb "
         "ist "
         "wählbar.",
         "selects monostable or bistable relay operation. \n monostable time depends on timebase selected."},
    };
    start();
    for (std::uint16_t language : {std::uint16_t(LanguageEnglish), std::uint16_t(LanguageGerman)}) {
        f().settings.ProgramLanguage = language;
        ApplyLanguage(f());
        for (const Row& row : rows) {
            const QString expected = QString::fromUtf8(language == LanguageGerman ? row.german : row.english);
            QWidget* control = w(row.control);
            EXPECT_EQ(row.hint ? control->toolTip() : textOf(control), expected)
                << row.control << " " << language;
        }
    }
    EXPECT_TRUE(w("Edit30")->toolTip().startsWith("LOCK PIN: 0000...9999  \n"));
}

TEST_F(WindowReset, LanguageTwoShowsDanskAndLeavesTheDesignTexts) {
    writeWorkFile("config.lvx", "PLANG=2\r\n");
    start();
    QWidget design;
    setupFormUi(&design);
    auto designText = [&](std::string_view name) { return textOf(design.findChild<QWidget*>(qs(name))); };

    EXPECT_EQ(textOf(w("Edit71")), "Dansk");
    for (const ControlText& row : CaptionTable())
        EXPECT_EQ(textOf(f().w(qs(row.control))), designText(row.control)) << row.control;
    for (const ControlText& row : HintTable())
        EXPECT_EQ(f().w(qs(row.control))->toolTip(), design.findChild<QWidget*>(qs(row.control))->toolTip())
            << row.control;
    // The "not defined" texts stay as the last language left them.
    f().params.DeviceInfoTexts[2] = "FIRMWARE URL: none";
    ApplyLanguage(f());
    EXPECT_EQ(f().params.DeviceInfoTexts[2], "FIRMWARE URL: none");
    // The fixed texts do not depend on the language.
    EXPECT_EQ(textOf(w("Label122")), "Sprache / Language");
    EXPECT_EQ(textOf(w("Button50")), "INFO");
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=2\r\n");
}

TEST_F(WindowReset, ResetReturnsTheWindowToItsEmptyLook) {
    start();
    w<Indicator>("Animate2")->setColor(Qt::green);
    w("LogMemo")->resize(800, w("LogMemo")->height());
    w("UpDown48")->setEnabled(false); // hidden, but the one curve control left enabled
    w("Button36")->setVisible(true);
    w("Button36")->setEnabled(true);
    w<QLineEdit>("Edit69")->setText("MANUFACTURER: example.com");
    w<QCheckBox>("CheckBox27")->setText("Mode A");
    w("UpDown33")->move(10, 77);
    ApplyLanguage(f());

    EXPECT_EQ(w<Indicator>("Animate2")->color(), QColor(Qt::white));
    EXPECT_EQ(w("LogMemo")->width(), 665);
    EXPECT_TRUE(w("UpDown48")->isEnabled());
    EXPECT_TRUE(w("UpDown48")->isHidden());
    for (const char* gone : {"Button36", "Button35", "Edit105", "UpDown41", "Animate5", "UpDown38"}) {
        EXPECT_TRUE(w(gone)->isHidden()) << gone;
        EXPECT_FALSE(w(gone)->isEnabled()) << gone;
    }
    EXPECT_EQ(textOf(w("Edit69")), "");
    EXPECT_EQ(textOf(w("CheckBox27")), "");
    EXPECT_EQ(textOf(w("Button36")), "SET");
    EXPECT_EQ(textOf(w("Button41")), "WRITE CURVE");
    EXPECT_EQ(textOf(w("Label79")), "DEVICE: --none selected--");
    EXPECT_EQ(w("UpDown33")->pos(), QPoint(386 - 8 + 32 * 3, 77));
    EXPECT_EQ(w("UpDown30")->x(), 378);
}

TEST_F(WindowReset, DebugWordInTheVersionFieldShowsTheDebugFields) {
    writeWorkFile("config.lvx", "DEBUGWORD=OTTER\r\n");
    start();
    auto* version = w<QLineEdit>("Edit54");
    EXPECT_TRUE(w("Edit28")->isHidden());

    version->setText("VOXEL"); // the built-in word no longer counts once the setting names another
    w("Edit6")->setVisible(false);
    ApplyLanguage(f());
    EXPECT_TRUE(w("Edit28")->isHidden());
    EXPECT_TRUE(w("Edit6")->isHidden());

    version->setText("OTTER");
    ApplyLanguage(f());
    EXPECT_FALSE(w("Edit28")->isHidden());
    EXPECT_FALSE(w("Edit6")->isHidden());

    // Any other text hides Edit28 again and leaves Edit6 as it was.
    version->setText("2025-11-18");
    ApplyLanguage(f());
    EXPECT_TRUE(w("Edit28")->isHidden());
    EXPECT_FALSE(w("Edit6")->isHidden());
}

TEST_F(WindowReset, DefaultDebugWordIsVoxel) {
    start();
    w<QLineEdit>("Edit54")->setText("VOXEL");
    ApplyLanguage(f());
    EXPECT_FALSE(w("Edit28")->isHidden());
    EXPECT_FALSE(w("Edit6")->isHidden());
}

} // namespace
} // namespace lumivex::test
