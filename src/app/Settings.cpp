// Settings file, language switch and the window reset that every read of a responder starts with.
#include "app/Settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <climits>
#include <filesystem>

#include "app/LanguageTables.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// ---- What ApplyLanguage does to which control, in the order it does it ----

enum ResetOp : unsigned {
    kSetText = 1u << 0,       // text or caption := the row's text
    kShowWithMasks = 1u << 1, // shown while empty masks are visible, hidden otherwise
    kHide = 1u << 2,
    kDisable = 1u << 3,
    kEnable = 1u << 4,
};

// One control, or the numbered run base+first .. base+last.
struct ResetRow {
    std::string_view base;
    int first;
    int last;
    unsigned ops;
    std::string_view text;
};

constexpr ResetRow one(std::string_view name, unsigned ops, std::string_view text = {}) {
    return {name, -1, -1, ops, text};
}
constexpr ResetRow run(std::string_view base, int first, int last, unsigned ops, std::string_view text = {}) {
    return {base, first, last, ops, text};
}

// Fields emptied and disabled until their parameter is read again.
constexpr ResetRow kTabResets[] = {
    // Dimmer tab
    run("Edit", 24, 27, kSetText | kDisable, " n/a"),
    run("UpDown", 3, 6, kDisable),
    // Relays tab: polarity, slot and monostable fields with their up-downs and option boxes
    run("Edit", 35, 52, kSetText | kDisable, ""),
    run("UpDown", 8, 25, kDisable),
    run("CheckBox", 5, 18, kDisable),
    // Config tab
    one("Edit18", kSetText | kDisable, ""),
    one("Edit55", kSetText | kDisable, ""),
    one("Button18", kDisable),
    one("UpDown2", kDisable),
    one("Button34", kDisable),
    one("UpDown27", kDisable),
    // Special tab
    one("Button32", kSetText | kDisable, "GET"),
    one("Button33", kSetText | kDisable, "SET"),
};

// The empty masks: controls shown before their parameter has been read only while FVIS allows it.
// Labels, Edit69, UpDown26 and the indicator squares keep their enabled state; the rest are disabled.
constexpr unsigned kMask = kShowWithMasks | kDisable;
constexpr unsigned kMaskDisplay = kShowWithMasks;
constexpr ResetRow kMaskRows[] = {
    // Config tab
    one("Button10", kMask),
    one("Animate1", kMaskDisplay),
    one("Label108", kMaskDisplay),
    one("ScrollBar28", kMask),
    // main window
    one("Button2", kMask),
    one("Edit69", kMaskDisplay),
    // Relays tab
    run("Label", 92, 94, kMaskDisplay),
    one("Label103", kMaskDisplay),
    run("Edit", 35, 52, kMask),
    run("UpDown", 8, 25, kMask),
    run("CheckBox", 5, 18, kMask),
    // Special tab
    one("Button32", kMask),
    one("Button33", kMask),
    one("CheckBox19", kMask),
    one("CheckBox20", kMask),
    one("CheckBox23", kMask),
    one("CheckBox24", kMask),
    run("CheckBox", 26, 33, kMask),
    one("Button46", kMask),
    one("Button47", kMask),
    one("Animate2", kMaskDisplay),
    one("Animate3", kMaskDisplay),
    one("UpDown26", kMaskDisplay),
    one("Edit56", kMask),
    one("Label113", kMaskDisplay),
    one("UpDown28", kMask),
    run("Label", 75, 78, kMaskDisplay),
    one("Button43", kMask),
    one("Button44", kMask),
    one("UpDown42", kMask),
    one("Label121", kMaskDisplay),
    one("Edit70", kMask),
    one("Label123", kMaskDisplay),
    one("UpDown45", kMask),
    one("Label89", kMaskDisplay),
    one("Edit72", kMask),
    one("Edit73", kMask),
    one("UpDown44", kMask),
};

// Controls this release never shows: features kept out of the window, and the user-curve editor
// until its operation shows it.
constexpr unsigned kGone = kHide | kDisable;
constexpr ResetRow kAlwaysHiddenRows[] = {
    // Dimmer tab
    one("Button35", kGone),
    one("Label124", kGone),
    // Special tab
    one("Edit105", kGone),
    one("Edit106", kGone),
    one("Button42", kGone),
    // Config tab
    one("Button45", kGone),
    one("Label120", kGone),
    one("CheckBox25", kGone),
    // main window
    one("UpDown41", kGone),
    // user-curve editor
    one("Button14", kGone),
    one("Button36", kGone),
    one("Edit66", kGone),
    one("UpDown29", kGone),
    one("Button38", kGone),
    one("Button41", kGone),
    one("Edit68", kGone),
    one("UpDown48", kHide | kEnable),
    one("Label125", kGone),
    one("Button51", kGone),
    one("Button52", kGone),
    one("Edit76", kGone),
    one("Edit77", kGone),
    one("UpDown47", kGone),
    one("Animate5", kGone),
    run("UpDown", 30, 38, kGone),
};

// Texts emptied and captions that are the same in every language.
constexpr ResetRow kTextRows[] = {
    one("Edit56", kSetText, ""),
    one("Edit70", kSetText, ""),
    one("Edit72", kSetText, ""),
    one("Edit73", kSetText, ""),
    one("Edit69", kSetText, ""),
    one("Edit105", kSetText, ""),
    one("Edit106", kSetText, ""),
    one("Label106", kSetText, ""),
    run("Label", 75, 78, kSetText, ""),
    one("Label126", kSetText, ""),
    one("Button42", kSetText, ""),
    one("CheckBox24", kSetText, ""),
    run("CheckBox", 26, 33, kSetText, ""),
    one("Label113", kSetText, "DALI Decades"),
    one("Label89", kSetText, "Power State"),
    one("Label79", kSetText, "DEVICE: --none selected--"),
    one("Label122", kSetText, "Sprache / Language"),
    one("Button50", kSetText, "INFO"),
    one("Button36", kSetText, "SET"),
    one("Button41", kSetText, "WRITE CURVE"),
};

// The nine curve up-downs sit under the curve box's grid lines, 32 pixels apart.
constexpr int kCurveBoxLeft = 386;
constexpr int kCurvePointSpacing = 32;
constexpr int kCurveUpDownOffset = -8;
constexpr int kLogMemoWidth = 665;

// Problems found in config.lvx are logged, but a garbled file must not flood the log.
constexpr int kMaxSettingsComplaints = 5;
constexpr std::size_t kShownLineChars = 60;

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QWidget* control(Form& f, std::string_view name) {
    return f.w<QWidget>(qs(name));
}

void setControlText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

QString controlText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    return {};
}

template <class Fn>
void forEachName(const ResetRow& row, Fn&& fn) {
    if (row.first < 0) {
        fn(row.base);
        return;
    }
    for (int i = row.first; i <= row.last; ++i)
        fn(std::string(row.base) + std::to_string(i));
}

void applyRows(Form& f, std::span<const ResetRow> rows, bool masksVisible) {
    for (const ResetRow& row : rows) {
        forEachName(row, [&](std::string_view name) {
            QWidget* w = control(f, name);
            if (row.ops & kSetText) setControlText(w, qs(row.text));
            if (row.ops & kShowWithMasks) w->setVisible(masksVisible);
            if (row.ops & kHide) w->setVisible(false);
            if (row.ops & kDisable) w->setEnabled(false);
            if (row.ops & kEnable) w->setEnabled(true);
        });
    }
}

// Hints keep line breaks only as "\n".
QString hintText(std::string_view utf8) {
    return qs(utf8).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Keeps the design captions and hints of every control the language tables touch, once.
void rememberDesignTexts(Form& f) {
    SettingsState& s = f.settings;
    if (!s.designCaptions.isEmpty()) return;
    for (const ControlText& row : CaptionTable())
        s.designCaptions.insert(qs(row.control), controlText(control(f, row.control)));
    for (const ControlText& row : HintTable())
        s.designHints.insert(qs(row.control), control(f, row.control)->toolTip());
    for (const HintCopy& copy : HintCopyTable())
        s.designHints.insert(qs(copy.to), control(f, copy.to)->toolTip());
}

// Captions, hints and "not defined" texts of `language`. A language without texts of its own gets
// the design captions and hints back and leaves the "not defined" texts as they are.
void applyLanguageTexts(Form& f, std::uint16_t language) {
    rememberDesignTexts(f);
    if (language >= kLanguagesWithTexts) {
        for (auto it = f.settings.designCaptions.cbegin(); it != f.settings.designCaptions.cend(); ++it)
            setControlText(f.w(it.key()), it.value());
        for (auto it = f.settings.designHints.cbegin(); it != f.settings.designHints.cend(); ++it)
            f.w(it.key())->setToolTip(it.value());
        return;
    }
    for (const ControlText& row : CaptionTable())
        setControlText(control(f, row.control), qs(row.text[language]));
    for (const ControlText& row : HintTable())
        control(f, row.control)->setToolTip(hintText(row.text[language]));
    for (const HintCopy& copy : HintCopyTable())
        control(f, copy.to)->setToolTip(control(f, copy.from)->toolTip());
    for (std::size_t i = 0; i < f.params.DeviceInfoTexts.size(); ++i)
        f.params.DeviceInfoTexts[i] = toCp1252(qs(NotDefinedTexts()[i][language]));
}

void storeCheckBox(Form& f, const char* box, std::string_view key) {
    f.settings.list.set(key, f.w<QCheckBox>(box)->isChecked() ? "1" : "0");
    WriteSettings(f);
}

// Loads the file's bytes; a leading UTF-8 byte-order mark is dropped so the first key stays readable
// (the file is written back without one).
bool loadSettingsFile(Form& f) {
    auto bytes = readFileBytes(f.file(kSettingsFileName));
    if (!bytes) return false;
    std::string_view text = *bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    f.settings.list.parse(text);
    return true;
}

std::string shortened(std::string_view text) {
    if (text.size() <= kShownLineChars) return std::string(text);
    return std::string(text.substr(0, kShownLineChars)) + "...";
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Logs what in config.lvx the program cannot use: lines that are not KEY=VALUE, keys of its own
// written with blanks around them, and numbers that are not numbers. Such values take their
// defaults; the lines themselves stay in the file.
void reportSettingsProblems(Form& f) {
    constexpr std::string_view kIntegerKeys[] = {kKeyLanguage, kKeyClearLog, kKeyRereadAdvanced,
                                                 kKeyUpdateTimeout};
    constexpr std::string_view kAllKeys[] = {kKeyLanguage,     kKeyClearLog,     kKeyRereadAdvanced,
                                             kKeyMasksVisible, kKeyDebugWord,    kKeyUpdateHost,
                                             kKeyDownloadUrl,  kKeyUpdateTimeout};
    int complaints = 0;
    auto complain = [&](std::size_t lineIndex, const std::string& what) {
        if (++complaints > kMaxSettingsComplaints) return;
        f.log.addLine(std::string(kSettingsFileName) + " line " + std::to_string(lineIndex + 1) + ": " +
                      what);
    };
    const auto& lines = f.settings.list.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const KeyValueList::Line& line = lines[i];
        if (!line.hasEquals) {
            if (!trimmed(line.value).empty())
                complain(i, "not a KEY=VALUE line, ignored: " + shortened(line.value));
            continue;
        }
        for (std::string_view key : kAllKeys) {
            if (!sameKey(line.key, key) && sameKey(trimmed(line.key), key))
                complain(i, "blanks around the key " + std::string(key) + ", ignored");
        }
    }
    for (std::string_view key : kIntegerKeys) {
        auto value = f.settings.list.value(key);
        if (value && !parseInteger(*value)) {
            ++complaints;
            if (complaints <= kMaxSettingsComplaints)
                f.log.addLine(std::string(kSettingsFileName) + ": " + std::string(key) + "=" +
                              shortened(*value) + " is not a number, 0 is used");
        }
    }
    if (complaints > kMaxSettingsComplaints)
        f.log.addLine(std::string(kSettingsFileName) + ": " +
                      std::to_string(complaints - kMaxSettingsComplaints) + " more problems not shown");
}

} // namespace

int SettingInt(const Form& f, std::string_view key) {
    long long v = f.settings.list.intValue(key, 0);
    return (v < INT_MIN || v > INT_MAX) ? 0 : int(v);
}

std::string SettingText(const Form& f, std::string_view key, std::string_view fallback) {
    auto v = f.settings.list.value(key);
    return (v && !v->empty()) ? *v : std::string(fallback);
}

bool MasksVisible(const Form& f) {
    auto value = f.settings.list.value(kKeyMasksVisible);
    return !(value && *value == "0");
}

bool WriteSettings(Form& f) {
    if (f.settings.fileUnreadable) return false;
    if (f.settings.list.save(f.file(kSettingsFileName))) return true;
    f.log.addLine(">>> ERROR: settings file " + std::string(kSettingsFileName) +
                  " could not be written; the settings stay in effect until the program ends");
    return false;
}

void ReadSettings(Form& f) {
    if (!std::filesystem::exists(f.file(kSettingsFileName))) return;
    if (!loadSettingsFile(f)) {
        f.settings.fileUnreadable = true;
        f.log.addLine(">>> ERROR: settings file " + std::string(kSettingsFileName) +
                      " could not be read; defaults are used and the file is left unchanged");
        return;
    }
    reportSettingsProblems(f);
    SetProgramLanguage(f, std::uint16_t(SettingInt(f, kKeyLanguage)));
    // Setting a box runs its click handler, which writes the same value back.
    const std::pair<const char*, std::string_view> boxes[] = {
        {"CheckBox21", kKeyClearLog}, {"CheckBox22", kKeyRereadAdvanced}, {"CheckBox34", kKeyMasksVisible}};
    for (const auto& [box, key] : boxes) {
        const bool on = SettingInt(f, key) == 1;
        auto* checkBox = f.w<QCheckBox>(box);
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
        setControlText(f.w("Edit71"), qs(LanguageNameTable()[language]));
    setControlText(f.w("Memo3"), QString());
}

void ApplyLanguage(Form& f) {
    const bool masks = MasksVisible(f);
    applyRows(f, kTabResets, masks);
    applyRows(f, kMaskRows, masks);
    applyRows(f, kAlwaysHiddenRows, masks);
    for (int k = 0; k <= 8; ++k) {
        QWidget* upDown = f.w(QString("UpDown%1").arg(30 + k));
        upDown->move(kCurveBoxLeft + kCurveUpDownOffset + kCurvePointSpacing * k, upDown->y());
    }
    applyRows(f, kTextRows, masks);

    for (const char* name : {"Animate1", "Animate2", "Animate3"})
        f.w<Indicator>(name)->setColor(Qt::white);
    QWidget* logMemo = f.w("LogMemo");
    logMemo->resize(kLogMemoWidth, logMemo->height());

    // Debug fields: shown when the version field holds the debug word.
    f.w("Edit28")->setVisible(false);
    const QString debugWord = fromCp1252(SettingText(f, kKeyDebugWord, kDefaultDebugWord));
    if (controlText(f.w("Edit54")) == debugWord) {
        f.w("Edit28")->setVisible(true);
        f.w("Edit6")->setVisible(true);
    }

    applyLanguageTexts(f, f.settings.ProgramLanguage);
}

void UpDown43Click(Form& f) {
    SetProgramLanguage(f, std::uint16_t(f.w<UpDown>("UpDown43")->position()));
    ApplyLanguage(f);
}

void CheckBox21Click(Form& f) {
    storeCheckBox(f, "CheckBox21", kKeyClearLog);
}
void CheckBox22Click(Form& f) {
    storeCheckBox(f, "CheckBox22", kKeyRereadAdvanced);
}
void CheckBox34Click(Form& f) {
    storeCheckBox(f, "CheckBox34", kKeyMasksVisible);
}

void ConnectSettings(Form& f) {
    auto* chooser = f.w<UpDown>("UpDown43");
    chooser->setMin(0);
    chooser->setMax(1);
    chooser->setPosition(1);
    QObject::connect(chooser, &UpDown::clicked, f.window, [&f](int) { UpDown43Click(f); });
    // toggled, not clicked: a box set by the program runs its handler too, as the settings reader
    // and the read-all sequence rely on.
    QObject::connect(f.w<QCheckBox>("CheckBox21"), &QCheckBox::toggled, f.window,
                     [&f] { CheckBox21Click(f); });
    QObject::connect(f.w<QCheckBox>("CheckBox22"), &QCheckBox::toggled, f.window,
                     [&f] { CheckBox22Click(f); });
    QObject::connect(f.w<QCheckBox>("CheckBox34"), &QCheckBox::toggled, f.window,
                     [&f] { CheckBox34Click(f); });
}

} // namespace lumivex
