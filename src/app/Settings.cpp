// Settings file, language switch and the Info tab's settings controls.
#include "app/Settings.h"

#include <QCheckBox>
#include <filesystem>

#include "app/SettingsProblems.h"
#include "base/TextFile.h"
#include "params/DeviceView.h"
#include "views/UpDown.h"
#include "window/Form.h"
#include "window/LanguageTables.h"
#include "window/Text.h"
#include "window/WindowReset.h"

namespace lumivex {
namespace {

// The Info tab's option boxes and the setting each one stores.
struct OptionBox {
    const char* box;
    std::string_view key;
};
constexpr OptionBox kOptionBoxes[] = {
    {"CheckBox21", kKeyClearLog}, {"CheckBox22", kKeyRereadAdvanced}, {"CheckBox34", kKeyMasksVisible}};

// CheckBox21Click, CheckBox22Click, CheckBox34Click: the box's state into its setting.
void storeCheckBox(Form& f, const OptionBox& option) {
    f.settings.list.set(option.key, f.w<QCheckBox>(option.box)->isChecked() ? "1" : "0");
    WriteSettings(f);
}

// A real settings file is a few lines; a thousand times that is still far below this.
constexpr std::size_t kSettingsFileLimit = kDefaultFileLimit;

// Loads the file's bytes; a leading UTF-8 byte-order mark is dropped so the first key stays readable
// (the file is written back without one).
FileRead loadSettingsFile(Form& f) {
    FileRead read = readFile(f.file(kSettingsFileName), kSettingsFileLimit);
    if (!read) return read;
    std::string_view text = read.bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    f.settings.list.parse(text);
    read.bytes.clear();
    return read;
}

// Logs what in config.lvx the program cannot use (SettingsFileProblems).
void reportSettingsProblems(Form& f) {
    for (const std::string& line : SettingsFileProblems(f.settings.list))
        f.log.addLine(line);
}

} // namespace

bool WriteSettings(Form& f) {
    if (f.settings.fileUnreadable) return false;
    // The file holds the default lock PIN: it is the user's alone.
    if (f.settings.list.save(f.file(kSettingsFileName), FileAccess::Private)) return true;
    f.log.addLine(">>> ERROR: settings file " + std::string(kSettingsFileName) +
                  " could not be written; the settings stay in effect until the program ends");
    return false;
}

void ReadSettings(Form& f) {
    if (std::string problem; !fileExists(f.file(kSettingsFileName), problem)) {
        if (problem.empty()) return;
        f.settings.fileUnreadable = true;
        f.log.addLine(">>> ERROR: settings file " + std::string(kSettingsFileName) + " could not be read: " +
                      problem + "; defaults are used and the file is left unchanged");
        return;
    }
    const FileRead read = loadSettingsFile(f);
    if (!read) {
        f.settings.fileUnreadable = true;
        f.log.addLine(">>> ERROR: settings file " + std::string(kSettingsFileName) + " " +
                      readFailureText(read, kSettingsFileLimit) +
                      "; defaults are used and the file is left unchanged");
        return;
    }
    reportSettingsProblems(f);
    // How the RDM exchanges wait for their replies and how much of a bare line the DMX output
    // gets meanwhile (FIXEDWAITS, NOREPLYMS, DMXSHARE; see rdm/Rdm.h).
    f.rdm.SetExchangeTiming(ExchangeTimingFromSettings(f.settings.list));
    SetProgramLanguage(f, std::uint16_t(SettingInt(f.settings, kKeyLanguage)));
    // Setting a box runs its click handler, which writes the same value back.
    for (const OptionBox& option : kOptionBoxes) {
        const bool on = SettingInt(f.settings, option.key) == 1;
        auto* checkBox = f.w<QCheckBox>(option.box);
        checkBox->setChecked(false);
        checkBox->setChecked(on);
    }
    ApplyLanguage(f);
}

void SetProgramLanguage(Form& f, std::uint16_t language) {
    f.settings.ProgramLanguage = language;
    f.settings.list.set(kKeyLanguage, std::to_string(language));
    WriteSettings(f);
    if (language < LanguageNameTable().size())
        SetWidgetText(f.w("Edit71"), QString::fromUtf8(LanguageNameTable()[language].data(),
                                                       qsizetype(LanguageNameTable()[language].size())));
    SetWidgetText(f.w("Memo3"), QString());
}

void UpDown43Click(Form& f) {
    SetProgramLanguage(f, std::uint16_t(f.w<UpDown>("UpDown43")->position()));
    ApplyLanguage(f);
    // The pages show the selected responder again, in the new language.
    if (f.devices.DeviceCount > 0) DrawSelectedRecord(f);
}

void ConnectSettings(Form& f) {
    auto* chooser = f.w<UpDown>("UpDown43");
    chooser->setMin(0);
    chooser->setMax(1);
    chooser->setPosition(1);
    QObject::connect(chooser, &UpDown::clicked, f.window, [&f](int) { UpDown43Click(f); });
    // toggled, not clicked: a box set by the program runs its handler too, as the settings reader
    // and the read-all sequence rely on.
    for (const OptionBox& option : kOptionBoxes)
        QObject::connect(f.w<QCheckBox>(option.box), &QCheckBox::toggled, f.window,
                         [&f, &option] { storeCheckBox(f, option); });
}

} // namespace lumivex
