// The adv. function row: a field model from the description, the controls from the model.
#include "pid/AdvancedAccess.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <filesystem>

#include "base/KeyValueList.h"
#include "params/ParamAccess.h"
#include "pid/AdvancedState.h"
#include "pid/DescriptionCache.h"
#include "pid/FieldModel.h"
#include "views/TextFit.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

constexpr const char* kValueFields[kValueFieldCount] = {"Edit2",  "Edit5",  "Edit7",  "Edit11",
                                                        "Edit12", "Edit13", "Edit14", "Edit15"};
constexpr int kReadBackMs = 200;

// The row of value fields at design: eight fields of three digits, 3 pixels apart, from Edit2's
// left edge to Edit15's right edge.
constexpr int kDesignFieldWidth = 33;
constexpr int kFieldGap = 3;
constexpr int kRowWidth = int(kValueFieldCount) * kDesignFieldWidth + (int(kValueFieldCount) - 1) * kFieldGap;

QLineEdit* field(Form& f, std::size_t k) {
    return f.w<QLineEdit>(QString::fromLatin1(kValueFields[k]));
}

// The widest value a field of `layout` can hold.
QString widestValue(codec::ValueLayout layout) {
    switch (layout) {
    case codec::ValueLayout::SignedBytes8:
        return QStringLiteral("-128");
    case codec::ValueLayout::Words16:
        return QStringLiteral("65535");
    case codec::ValueLayout::SignedWords16:
        return QStringLiteral("-32768");
    case codec::ValueLayout::Values32:
        return QStringLiteral("-2147483648");
    default:
        return QStringLiteral("255");
    }
}

// Lays the first `count` fields out over the row: a text field takes the whole row; number fields
// share it, each as wide as the layout's widest value needs where the row has room for that, and
// never narrower than at design. The other fields go back to their design places.
void layOutFields(Form& f, const FieldModel& m, std::size_t count) {
    const QRect first = field(f, 0)->geometry();
    const int left = first.x();
    for (std::size_t k = 0; k < kValueFieldCount; ++k)
        field(f, k)->setGeometry(left + int(k) * (kDesignFieldWidth + kFieldGap), first.y(),
                                 kDesignFieldWidth, first.height());
    if (count == 0) return;
    if (m.text()) {
        field(f, 0)->setGeometry(left, first.y(), kRowWidth, first.height());
        return;
    }
    const int n = int(std::min(count, m.fieldRoom()));
    const int share = (kRowWidth - (n - 1) * kFieldGap) / n;
    const int wanted = LineEditWidthFor(field(f, 0), widestValue(m.layout));
    const int width = std::max(kDesignFieldWidth, std::min(share, wanted));
    for (int k = 0; k < n; ++k)
        field(f, std::size_t(k))
            ->setGeometry(left + k * (width + kFieldGap), first.y(), width, first.height());
}

// The selected responder and the selected parameter; false when either is missing.
struct Selection {
    Uid uid = 0;
    std::size_t index = 0;
    std::uint16_t pid = 0;
};
bool selection(Form& f, Selection& s) {
    if (!SelectedDevice(f, s.uid)) return false;
    const int index = f.w<QComboBox>("ComboBox1")->currentIndex();
    const AdvancedState& a = Advanced(f);
    if (index < 0 || std::size_t(index) >= a.AdvancedPidList.size()) return false;
    s.index = std::size_t(index);
    s.pid = a.AdvancedPidList[s.index];
    return true;
}

// The model of the selected parameter: its file, unless the responder's own description was
// taken for the entry. Nothing (after a log line or the conversion error) when the file is
// missing or the description cannot be served.
std::optional<FieldModel> selectedModel(Form& f, const Selection& s, bool logMissing) {
    AdvancedState& a = Advanced(f);
    const std::string name = PidDigits(s.pid) + ".pid";
    if (!std::filesystem::exists(f.file(name))) {
        if (logMissing) f.log.addLine("ERROR: No pid description file found...");
        return std::nullopt;
    }
    KeyValueList keys;
    if (const FileRead read = keys.load(f.file(name), kDescriptionFileLimit); !read) {
        f.log.addLine("   ERROR: " + name + " " + readFailureText(read, kDescriptionFileLimit));
        return std::nullopt;
    }
    a.Scratch = keys;
    const auto& own = a.OwnDescriptions[s.index];
    if (!own.empty()) keys = DescriptionKeys(codec::ParameterDescription::parse(own).value);
    FieldModelResult r = MakeFieldModel(keys);
    if (!r.error.conversion.isEmpty())
        f.dialogs.error(FileValueNotAnInteger(own.empty() ? name : "the responder's description of " + name,
                                              "key " + r.error.key, r.error.value));
    if (!r.error.problem.empty())
        f.log.addLine("   ERROR: description of " + PidDigits(s.pid) + ": " + r.error.problem);
    return r.model;
}

// Step 4 of a read: every field grey, empty and hidden, Edit2 a number field again, SET off.
void resetFields(Form& f) {
    f.w<QAbstractButton>("Button11")->setEnabled(false);
    for (std::size_t k = 0; k < kValueFieldCount; ++k) {
        QLineEdit* e = field(f, k);
        SetFieldColor(e, kColorGrey);
        e->clear();
        e->setVisible(false);
    }
    field(f, 0)->setValidator(field(f, 1)->validator());
    layOutFields(f, FieldModel{}, 0);
    Advanced(f).AdvancedFieldCount = 0;
    Advanced(f).AdvancedFieldsFilled = false;
    Advanced(f).AdvancedFilledUid = 0;
    Advanced(f).AdvancedFilledPid = 0;
    Advanced(f).AdvancedFieldsTyped = false;
}

// The row's read as the record keeps it; its context is the parameter read.
constexpr const char* kAdvancedReadName = "adv-function";

// True when the row's fields hold values of the parameter now chosen for the responder now
// selected.
bool rowBelongsTo(Form& f, const Selection& s) {
    const AdvancedState& a = Advanced(f);
    return a.AdvancedFieldsFilled && a.AdvancedFilledUid == s.uid && a.AdvancedFilledPid == s.pid;
}

// A field shows its value from the first character on, whatever its width.
void showField(QLineEdit* e, const QString& text) {
    SetFieldColor(e, kColorWhite);
    e->setText(text);
    e->setCursorPosition(0);
    e->setVisible(true);
}

// The first `count` fields of the model show `values` (text: Edit2 alone).
void showValues(Form& f, const FieldModel& m, std::size_t count, const codec::DescribedValues& values) {
    Advanced(f).AdvancedFieldCount = std::uint8_t(std::min<std::size_t>(count, 255));
    Advanced(f).AdvancedFieldsFilled = true;
    layOutFields(f, m, count);
    if (m.text()) {
        field(f, 0)->setValidator(nullptr);
        showField(field(f, 0), fromCp1252(values.text));
        return;
    }
    for (std::size_t k = 0; k < std::min(count, m.fieldRoom()); ++k)
        showField(field(f, k), k < values.numbers.size() ? QString::number(values.numbers[k]) : QString());
}

} // namespace

void ResetAdvancedRow(Form& f) {
    f.w<QLabel>("Label32")->clear();
    resetFields(f);
}

void ComboBox1Change(Form& f) {
    Selection s;
    if (!selection(f, s)) return;
    ReadScope scope(f, s.uid, kAdvancedReadName, s.pid);
    const auto model = selectedModel(f, s, true);
    if (!model) return;
    const FieldModel& m = *model;
    f.w<QLabel>("Label32")->setText(m.rangeText());
    resetFields(f);

    if (m.writeOnly()) {
        f.log.addLine("Parameter is write-only...");
        const std::size_t count = m.writeOnlyFieldCount();
        codec::DescribedValues atMin{m.layout, std::vector<std::int64_t>(count, m.min), {}};
        showValues(f, m, count, atMin);
    } else {
        f.log.addLine("Reading advanced function data...");
        const ParamReply reply = ParamExchange(f, s.uid, kGetCommand, s.pid);
        if (reply.ack()) {
            auto data = reply.data;
            if (m.text() && data.size() > kAsciiShownMax) data.resize(kAsciiShownMax);
            const auto values = codec::DescribedValues::parse(m.layout, data).value;
            showValues(f, m, m.text() ? data.size() : values.numbers.size(), values);
        }
    }
    if (Advanced(f).AdvancedFieldsFilled) {
        Advanced(f).AdvancedFilledUid = s.uid;
        Advanced(f).AdvancedFilledPid = s.pid;
    }
    if (m.settable()) f.w<QAbstractButton>("Button11")->setEnabled(true);
}

void Button11Click(Form& f) {
    Selection s;
    if (!selection(f, s)) return;
    const auto model = selectedModel(f, s, false);
    if (!model) return;
    const FieldModel& m = *model;
    const std::size_t count = Advanced(f).AdvancedFieldCount;
    if (!m.settable()) {
        f.log.addLine("   ERROR: parameter " + PidDigits(s.pid) + " is read-only: nothing written");
        return;
    }
    if (!rowBelongsTo(f, s)) {
        f.log.addLine("   ERROR: parameter " + PidDigits(s.pid) + " has no value to write (read it first)");
        return;
    }
    // A write-only parameter's fields start at MIN: only values the user typed go out.
    if (m.writeOnly() && count > 0 && !Advanced(f).AdvancedFieldsTyped) {
        f.log.addLine("   parameter " + PidDigits(s.pid) + " of " + uidText(s.uid) +
                      " was not read nor entered: nothing sent.");
        return;
    }
    codec::DescribedValues values{m.layout, {}, {}};
    if (m.text()) {
        const std::string text = toCp1252(field(f, 0)->text());
        values.text = text.substr(0, std::min({text.size(), count, kAsciiSentMax}));
    } else {
        for (std::size_t k = 0; k < std::min(count, m.fieldRoom()); ++k) {
            const QString typed = field(f, k)->text();
            const auto number = parseInteger(toCp1252(typed.trimmed()));
            if (!number) {
                f.dialogs.error(NotAnInteger(typed));
                return;
            }
            values.numbers.push_back(m.clamp(*number));
        }
    }
    const codec::Bytes data = codec::encode(values);
    f.log.addLine("Writing advanced function data...");
    ParamExchange(f, s.uid, kSetCommand, s.pid, data.data(), data.size());
    f.clock.wait(kReadBackMs);
    f.log.addLine("read back...");
    ComboBox1Change(f);
}

void ConnectPid(Form& f) {
    Advanced(f);
    // Number fields take digits with an optional minus sign; Edit2 drops this while it holds text.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), f.window);
    for (std::size_t k = 0; k < kValueFieldCount; ++k) {
        QLineEdit* e = field(f, k);
        e->setValidator(digits);
        // The whole value as the field's hint, for a value longer than the field.
        QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& text) { e->setToolTip(text); });
    }
    // The user's typing makes the row's values the user's own.
    for (std::size_t k = 0; k < kValueFieldCount; ++k)
        QObject::connect(field(f, k), &QLineEdit::textEdited, f.window, [&f] {
            if (Advanced(f).AdvancedFieldsFilled) Advanced(f).AdvancedFieldsTyped = true;
        });
    // Another parameter or another responder in the chooser (a list filled again, a record drawn):
    // the row shows no other parameter's range or values.
    QObject::connect(f.w<QComboBox>("ComboBox1"), &QComboBox::currentIndexChanged, f.window, [&f] {
        Selection s;
        if (Advanced(f).AdvancedFieldsFilled && !(selection(f, s) && rowBelongsTo(f, s))) ResetAdvancedRow(f);
    });
    RegisterRecordedRead(kAdvancedReadName, [](Form& form, Uid, std::uint32_t pid) {
        const auto& list = Advanced(form).AdvancedPidList;
        const auto at = std::find(list.begin(), list.end(), std::uint16_t(pid));
        if (at == list.end()) return;
        form.w<QComboBox>("ComboBox1")->setCurrentIndex(int(at - list.begin()));
        ComboBox1Change(form);
    });
    // Only the user's choice reads: items added by a read-all do not.
    QObject::connect(f.w<QComboBox>("ComboBox1"), &QComboBox::activated, f.window,
                     [&f] { ComboBox1Change(f); });
    QObject::connect(f.w<QAbstractButton>("Button11"), &QAbstractButton::clicked, f.window,
                     [&f] { Button11Click(f); });
}

} // namespace lumivex
