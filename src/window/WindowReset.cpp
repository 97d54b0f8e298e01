// The window reset that ApplyLanguage performs: fields emptied, disabled or hidden until a read
// fills them, and the captions and hints of the current language put on.
#include "window/WindowReset.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <string>

#include "views/Indicator.h"
#include "window/Form.h"
#include "window/LanguageTables.h"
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

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QWidget* control(Form& f, std::string_view name) {
    return f.w<QWidget>(qs(name));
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
            if (row.ops & kSetText) SetWidgetText(w, qs(row.text));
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
        s.designCaptions.insert(qs(row.control), WidgetText(control(f, row.control)));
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
            SetWidgetText(f.w(it.key()), it.value());
        for (auto it = f.settings.designHints.cbegin(); it != f.settings.designHints.cend(); ++it)
            f.w(it.key())->setToolTip(it.value());
        return;
    }
    for (const ControlText& row : CaptionTable())
        SetWidgetText(control(f, row.control), qs(row.text[language]));
    for (const ControlText& row : HintTable())
        control(f, row.control)->setToolTip(hintText(row.text[language]));
    for (const HintCopy& copy : HintCopyTable())
        control(f, copy.to)->setToolTip(control(f, copy.from)->toolTip());
    for (std::size_t i = 0; i < f.params.DeviceInfoTexts.size(); ++i)
        f.params.DeviceInfoTexts[i] = toCp1252(qs(NotDefinedTexts()[i][language]));
}

} // namespace

void SetWidgetText(QWidget* w, const QString& text) {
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

QString WidgetText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    return {};
}

void ApplyLanguage(Form& f) {
    const bool masks = MasksVisible(f.settings);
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
    const QString debugWord = fromCp1252(SettingText(f.settings, kKeyDebugWord, kDefaultDebugWord));
    if (WidgetText(f.w("Edit54")) == debugWord) {
        f.w("Edit28")->setVisible(true);
        f.w("Edit6")->setVisible(true);
    }

    applyLanguageTexts(f, f.settings.ProgramLanguage);
}

} // namespace lumivex
