// Settings file, language switch and the option boxes, on a whole window.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "app/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/FormFixture.h"
#include "views/UpDown.h"
#include "window/LanguageTables.h"

namespace lumivex::test {
namespace {

// A sample of the empty masks: one of each kind and tab, with whether ApplyLanguage disables it.
struct MaskSample {
    const char* name;
    bool disabled;
};
const MaskSample kMasks[] = {
    {"Button10", true},   {"Animate1", false},  {"Label108", false}, {"ScrollBar28", true},
    {"Button2", true},    {"Edit69", false},    {"Label92", false},  {"Label103", false},
    {"Edit35", true},     {"Edit52", true},     {"UpDown8", true},   {"UpDown25", true},
    {"CheckBox5", true},  {"CheckBox18", true}, {"Button32", true},  {"CheckBox19", true},
    {"CheckBox24", true}, {"CheckBox33", true}, {"Button46", true},  {"Button47", true},
    {"Animate3", false},  {"UpDown26", false},  {"Edit56", true},    {"Label75", false},
    {"Label78", false},   {"UpDown42", true},   {"Label121", false}, {"Edit70", true},
    {"UpDown45", true},   {"Label89", false},   {"Edit73", true},    {"UpDown44", true},
};

class SettingsTest : public FormFixture {
  protected:
    bool configExists() { return std::filesystem::exists(workFile("config.lvx")); }
    // Builds a second window in the same folder, as a restart of the program does.
    void restart() {
        window.reset();
        start();
    }
    void expectMasks(bool shown) {
        for (const MaskSample& m : kMasks) {
            EXPECT_EQ(!w(m.name)->isHidden(), shown) << m.name;
            if (m.disabled) {
                EXPECT_FALSE(w(m.name)->isEnabled()) << m.name;
            }
        }
    }
    void chooseLanguage(UpDown::Button arrow) { w<UpDown>("UpDown43")->click(arrow); }
};

TEST_F(SettingsTest, WithoutFileTheWindowIsGermanWithMasksAndTheFirstTickWritesTheLanguage) {
    create();
    EXPECT_FALSE(configExists());
    EXPECT_EQ(textOf(w("Label1")), "Bezeichnung:");
    EXPECT_EQ(w("Button1")->toolTip(),
              "VOLLE DISCOVERY: Drückenb Sie DISCOVER um alle angeschlossenen RDM Geräte zu erkennen.");
    expectMasks(true);
    for (const char* box : {"CheckBox21", "CheckBox22", "CheckBox34"})
        EXPECT_FALSE(w<QCheckBox>(box)->isChecked());

    clock.advance(300);
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=0\r\n");
    EXPECT_EQ(textOf(w("Edit71")), "Deutsch");
    EXPECT_EQ(w<UpDown>("UpDown43")->position(), 1);
}

TEST_F(SettingsTest, SettingsAreReadIntoBoxesAndLanguageAndWrittenBackUnchanged) {
    const std::string file = "PLANG=1\r\nCLOG=1\r\nRADV=1\r\nFVIS=1\r\n";
    writeWorkFile("config.lvx", file);
    start();
    EXPECT_EQ(readWorkFile("config.lvx"), file);
    for (const char* box : {"CheckBox21", "CheckBox22", "CheckBox34"})
        EXPECT_TRUE(w<QCheckBox>(box)->isChecked());
    EXPECT_EQ(f().settings.ProgramLanguage, 1);
    EXPECT_EQ(textOf(w("Edit71")), "English");
    EXPECT_EQ(textOf(w("Label1")), "Label:");
    EXPECT_EQ(textOf(w("Label80")), "no devixe selected");
    EXPECT_EQ(textOf(w("CheckBox21")), "clear log with discovery");
    expectMasks(true);
}

TEST_F(SettingsTest, OnlyTheExactTextZeroHidesTheMasks) {
    struct Case {
        const char* line;
        bool masksShown;
        bool boxTicked;
    };
    const Case cases[] = {
        {"FVIS=0", false, false}, {"fvis=0", false, false}, {"FVIS=1", true, true},
        {"FVIS= 0", true, false}, {"FVIS=00", true, false}, {"FVIS=", true, false},
        {"FVIS=no", true, false}, {"PLANG=0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeWorkFile("config.lvx", std::string(c.line) + "\r\n");
        restart();
        expectMasks(c.masksShown);
        EXPECT_EQ(w<QCheckBox>("CheckBox34")->isChecked(), c.boxTicked);
    }
}

TEST_F(SettingsTest, HiddenMasksComeBackWhenTheLineIsDeletedOrTheBoxTicked) {
    writeWorkFile("config.lvx", "FVIS=0\r\n");
    start();
    expectMasks(false);

    // The box takes effect at the next reset, here a language change.
    w<QCheckBox>("CheckBox34")->setChecked(true);
    EXPECT_EQ(readWorkFile("config.lvx"), "FVIS=1\r\nPLANG=0\r\n");
    expectMasks(false);
    chooseLanguage(UpDown::Down);
    expectMasks(true);

    writeWorkFile("config.lvx", "FVIS=0\r\n");
    restart();
    expectMasks(false);
    writeWorkFile("config.lvx", "PLANG=0\r\n");
    restart();
    expectMasks(true);
}

TEST_F(SettingsTest, CheckBoxesStoreTheirKeysKeepingOtherLinesByteForByte) {
    // Unknown keys, a line without '=', a duplicate key and bytes above 0x7F stay where they are.
    writeWorkFile("config.lvx", "NAME=Gr\xFC\xDF\x80\xFF\r\nfree text\r\nradv=0\r\nRADV=7\r\n");
    start();
    w<QCheckBox>("CheckBox22")->setChecked(true);
    EXPECT_EQ(readWorkFile("config.lvx"),
              "NAME=Gr\xFC\xDF\x80\xFF\r\nfree text\r\nradv=1\r\nRADV=7\r\nPLANG=0\r\n");
    w<QCheckBox>("CheckBox22")->setChecked(false);
    w<QCheckBox>("CheckBox21")->setChecked(true);
    EXPECT_EQ(readWorkFile("config.lvx"),
              "NAME=Gr\xFC\xDF\x80\xFF\r\nfree text\r\nradv=0\r\nRADV=7\r\nPLANG=0\r\nCLOG=1\r\n");
}

TEST_F(SettingsTest, GarbledFileStartsWithDefaultsReportsAndKeepsItsLines) {
    const std::string longLine(100000, 'x');
    writeWorkFile("config.lvx", "\xEF\xBB\xBF"
                                "CLOG=1\r\n PLANG = 1\r\n" +
                                    longLine + "\r\n\r\nPLANG=abc\r\nRADV=99999999999999999999\r\n");
    start();
    EXPECT_TRUE(w<QCheckBox>("CheckBox21")->isChecked()); // the key after the byte-order mark is read
    EXPECT_FALSE(w<QCheckBox>("CheckBox22")->isChecked());
    EXPECT_EQ(f().settings.ProgramLanguage, 0);
    EXPECT_EQ(textOf(w("Label1")), "Bezeichnung:");
    EXPECT_EQ(readWorkFile("config.lvx"),
              "CLOG=1\r\n PLANG = 1\r\n" + longLine + "\r\n\r\nPLANG=0\r\nRADV=99999999999999999999\r\n");
    const QString all = log().join('\n');
    EXPECT_TRUE(all.contains("config.lvx line 2: blanks around the key PLANG, ignored")) << all.toStdString();
    EXPECT_TRUE(all.contains("config.lvx line 3: not a KEY=VALUE line, ignored: xxxxx")) << all.toStdString();
    EXPECT_TRUE(all.contains("config.lvx: PLANG=abc is not a number, 0 is used")) << all.toStdString();
    EXPECT_TRUE(all.contains("config.lvx: RADV=99999999999999999999 is not a number")) << all.toStdString();
}

TEST_F(SettingsTest, FailedWriteIsLoggedAndTheSettingsSurvive) {
    start();
    const qsizetype mark = log().size();
    {
        FileSizeLimit diskFull(12); // the write fails part-way
        w<QCheckBox>("CheckBox21")->setChecked(true);
    }
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=0\r\n");
    ASSERT_EQ(logSince(mark).size(), 1);
    EXPECT_EQ(
        logSince(mark)[0],
        ">>> ERROR: settings file config.lvx could not be written; the settings stay in effect until the "
        "program ends");

    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workFile("")),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind
    w<QCheckBox>("CheckBox22")->setChecked(true);
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=0\r\nCLOG=1\r\nRADV=1\r\n");
}

// A link planted at the name the temporary file once had is not followed when the start-up
// rewrites the file: its target stays as it was.
TEST_F(SettingsTest, PlantedLinkIsNotFollowedAtStartUp) {
    writeWorkFile("victim.txt", "precious\n");
    writeWorkFile("config.lvx", "PLANG=1\r\n");
    std::filesystem::create_symlink(workFile("victim.txt"), workFile("config.lvx.tmp"));
    start();
    EXPECT_EQ(readWorkFile("victim.txt"), "precious\n");
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=1\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink(workFile("config.lvx")));
    EXPECT_TRUE(std::filesystem::is_symlink(workFile("config.lvx.tmp")));
}

// The settings file holds the default lock PIN: it is the user's alone (an older file readable by
// all is tightened when rewritten). A LOCKPIN that is not four digits is named in one line, without
// its value, and the Lock tab offers 0000.
TEST_F(SettingsTest, FileIsTheUsersAloneAndABadPinIsNamed) {
    struct Case {
        const char* pin;
        bool named;
    };
    const Case cases[] = {{"4321", false}, {"12a4", true}, {"12345", true}, {"", true}, {"0042", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        window.reset();
        writeWorkFile("config.lvx", std::string("PLANG=1\r\nLOCKPIN=") + c.pin + "\r\n");
        ::chmod(workFile("config.lvx").c_str(), 0644);
        start();
        struct stat info {};
        ASSERT_EQ(::stat(workFile("config.lvx").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const QStringList lines = log().filter("LOCKPIN");
        if (c.named) {
            EXPECT_EQ(lines,
                      QStringList{"config.lvx: LOCKPIN is not four digits from 0000 to 9999; the Lock tab "
                                  "offers the default PIN 0000"});
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
        if (*c.pin) {
            EXPECT_TRUE(log().filter(c.pin).isEmpty());
        }
    }
    std::filesystem::remove(workFile("config.lvx"));
    restart();
    struct stat info {};
    ASSERT_EQ(::stat(workFile("config.lvx").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A settings file far larger than any real one is not read: one line, defaults, and the file is
// left as it is. Junk lines within the limit are named a few at a time.
TEST_F(SettingsTest, HugeOrJunkFilesStayShortInTheLog) {
    const std::string huge = "PLANG=1\r\n" + std::string(1024 * 1024, 'x');
    writeWorkFile("config.lvx", huge);
    start();
    EXPECT_EQ(
        log().filter("config.lvx"),
        QStringList{">>> ERROR: settings file config.lvx is larger than 1 MiB, far larger than such a file "
                    "gets: it is not read; defaults are used and the file is left unchanged"});
    EXPECT_EQ(f().settings.ProgramLanguage, 0);
    EXPECT_EQ(readWorkFile("config.lvx"), huge);

    std::string junk = "PLANG=1\r\n";
    for (int i = 0; i < 200000; ++i)
        junk += "j\r\n";
    writeWorkFile("config.lvx", junk);
    restart();
    EXPECT_EQ(f().settings.ProgramLanguage, 1);
    EXPECT_EQ(log().filter("config.lvx").size(), 6) << log().filter("config.lvx").join('\n').toStdString();
}

TEST_F(SettingsTest, LanguageChangeEmptiesTheTabsButKeepsTheDeviceList) {
    start();
    auto* list = w<QListWidget>("ListBox1");
    list->addItems({"12340000ABCD", "7A7000000001"});
    w<QLineEdit>("Edit24")->setText("Linear");
    w("Edit24")->setEnabled(true);
    w<QLineEdit>("Edit35")->setText("Normal");
    w("Edit35")->setEnabled(true);
    w("Button32")->setEnabled(true);
    w<QPlainTextEdit>("Memo3")->appendPlainText("news");

    chooseLanguage(UpDown::Up); // the chooser starts at 1 and stays there: English
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=1\r\n");
    EXPECT_EQ(textOf(w("Edit71")), "English");
    EXPECT_EQ(textOf(w("Label1")), "Label:");
    EXPECT_EQ(f().params.DeviceInfoTexts[0], "MANUFACTURER: --- not defined ---");
    EXPECT_EQ(f().params.DeviceInfoTexts[3], "  MFR SERIAL: --- not defined ---");
    EXPECT_EQ(textOf(w("Edit24")), " n/a");
    EXPECT_FALSE(w("Edit24")->isEnabled());
    EXPECT_EQ(textOf(w("Edit35")), "");
    EXPECT_FALSE(w("Edit35")->isEnabled());
    EXPECT_FALSE(w("Button32")->isEnabled());
    EXPECT_EQ(textOf(w("Button32")), "GET");
    EXPECT_TRUE(w<QPlainTextEdit>("Memo3")->toPlainText().isEmpty());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "7A7000000001");

    chooseLanguage(UpDown::Down);
    EXPECT_EQ(readWorkFile("config.lvx"), "PLANG=0\r\n");
    EXPECT_EQ(textOf(w("Label1")), "Bezeichnung:");
    EXPECT_EQ(f().params.DeviceInfoTexts[1], " PRODUCT URL: - nicht definiert -");
}

// Pictures of the started window in German and English. They differ only in the texts; with
// LUMIVEX_SCREENSHOTS naming a folder they are saved there for a look by eye.
TEST_F(SettingsTest, WindowPicturesShowEachLanguage) {
    QImage pictures[2];
    for (std::uint16_t language : {std::uint16_t(LanguageGerman), std::uint16_t(LanguageEnglish)}) {
        writeWorkFile("config.lvx", "PLANG=" + std::to_string(language) + "\r\n");
        restart();
        window->show();
        pictures[language] = window->grab().toImage();
        ASSERT_FALSE(pictures[language].isNull());
        const QString folder = qEnvironmentVariable("LUMIVEX_SCREENSHOTS");
        if (!folder.isEmpty()) {
            const QString name = language == LanguageGerman ? "settings-german.png" : "settings-english.png";
            EXPECT_TRUE(pictures[language].save(QDir(folder).filePath(name)));
        }
    }
    EXPECT_EQ(pictures[0].size(), pictures[1].size());
    EXPECT_NE(pictures[0], pictures[1]);
}

} // namespace
} // namespace lumivex::test
