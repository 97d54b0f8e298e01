// The adv. function row: a field model from the description, the controls from the model.
#include "pid/AdvancedAccess.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/KeyValueList.h"
#include "params/ParamAccess.h"
#include "pid/AdvancedState.h"
#include "pid/DescriptionCache.h"
#include "pid/FieldModel.h"
#include "piddefs/PidDefinitions.h"
#include "views/TextFit.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

constexpr const char* kValueFields[kValueFieldCount] = {"Edit2",  "Edit5",  "Edit7",  "Edit11",
                                                        "Edit12", "Edit13", "Edit14", "Edit15"};
constexpr int kReadBackMs = 200;
// The object name of the number fields' validator.
constexpr const char* kDigitsValidator = "AdvancedDigits";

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
    if (std::string problem; !fileExists(f.file(name), problem)) {
        if (!problem.empty())
            f.log.addLine("   ERROR: " + name + " could not be read: " + problem);
        else if (logMissing)
            f.log.addLine("ERROR: No pid description file found...");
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
    // Number fields again (a defined parameter's fields take any text), without a field name.
    const auto* digits = f.window->findChild<QValidator*>(QString::fromLatin1(kDigitsValidator));
    for (std::size_t k = 0; k < kValueFieldCount; ++k) {
        field(f, k)->setValidator(digits);
        field(f, k)->setPlaceholderText(QString());
    }
    layOutFields(f, FieldModel{}, 0);
    Advanced(f).AdvancedFieldCount = 0;
    Advanced(f).AdvancedFieldsFilled = false;
    Advanced(f).AdvancedFilledUid = 0;
    Advanced(f).AdvancedFilledPid = 0;
    Advanced(f).AdvancedFieldsTyped = false;
    Advanced(f).AdvancedTypedFields = 0;
    Advanced(f).AdvancedFieldsAnswered = false;
}

// To all sub-devices the row's first `count` fields go out only when the user typed every one
// (the values shown are one sub-device's, the pattern); one log line otherwise.
bool typedForAll(Form& f, const Selection& s, std::size_t count) {
    const std::uint8_t typed = Advanced(f).AdvancedTypedFields;
    std::size_t entered = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (typed & (1u << k)) ++entered;
    return EveryValueEntered(f, s.uid, entered, count, "parameter " + PidDigits(s.pid));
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

// A parameter the row knows by its definition (a standard parameter, or a maker's parameter that
// nothing else describes): its fields come from the definition's layouts, values travel as text.

// One value field of a defined parameter: where its value sits in the layout, and the field.
struct DefinedField {
    std::string path;
    const PidField* field = nullptr; // null: a value of a reply shown as it came
};

// The values of a layout in wire order; a group of variable length as one block.
void leavesOf(const std::vector<PidField>& fields, const std::string& prefix,
              std::vector<DefinedField>& out) {
    for (const PidField& f : fields) {
        if (f.kind != PidFieldKind::Group) {
            out.push_back({prefix + f.name, &f});
            continue;
        }
        const int blocks = f.maxBlocks == int(f.minBlocks) ? int(f.minBlocks) : std::max(1, int(f.minBlocks));
        for (int b = 0; b < blocks; ++b)
            leavesOf(f.fields, prefix + f.name + "[" + std::to_string(b) + "].", out);
    }
}

std::vector<DefinedField> leavesOf(const std::optional<PidLayout>& layout) {
    std::vector<DefinedField> out;
    if (layout) leavesOf(layout->fields, "", out);
    return out;
}

// The first value a field allows, for a GET's request before the user typed one.
std::string firstAllowed(const PidField& f) {
    switch (f.kind) {
    case PidFieldKind::String:
        return {};
    case PidFieldKind::Bool:
        return "false";
    case PidFieldKind::Uid:
        return "0000:00000000";
    case PidFieldKind::Ipv4:
        return "0.0.0.0";
    case PidFieldKind::Mac:
        return "00:00:00:00:00:00";
    default:
        return f.ranges.empty() ? "0" : std::to_string(f.ranges.front().first);
    }
}

// Label32's text: the fields' names, each with its allowed values where the definition limits them.
QString definedSummary(const std::vector<DefinedField>& fields) {
    QStringList parts;
    for (const DefinedField& d : fields) {
        QString part = QString::fromStdString(d.path);
        if (d.field && !d.field->ranges.empty())
            part += QStringLiteral(" [%1..%2]")
                        .arg(d.field->ranges.front().first)
                        .arg(d.field->ranges.back().second);
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

// Label32's hint: every layout of the parameter.
QString definedLayoutHint(const PidDef& def) {
    QString hint = QString::fromStdString(def.name);
    const auto add = [&hint](const char* what, const std::optional<PidLayout>& layout) {
        if (!layout) return;
        const std::string text = LayoutText(*layout);
        hint += QStringLiteral("\n%1: %2")
                    .arg(QString::fromLatin1(what), text.empty() ? QStringLiteral("no data\n") : QString());
        if (!text.empty()) hint += QString::fromStdString(text);
        if (hint.endsWith(QLatin1Char('\n'))) hint.chop(1);
    };
    add("GET request", def.getRequest);
    add("GET reply", def.getResponse);
    add("SET request", def.setRequest);
    return hint;
}

const PidDef* selectedDefinition(Form& f, const Selection& s) {
    const auto& defined = Advanced(f).Defined;
    return s.index < defined.size() ? defined[s.index] : nullptr;
}

// The first fields show `values` with their names as the empty fields' hint; a single value takes
// the whole row, several share it.
void showDefinedFields(Form& f, const std::vector<DefinedField>& fields,
                       const std::vector<std::string>& values) {
    const std::size_t count = std::min(fields.size(), kValueFieldCount);
    AdvancedState& a = Advanced(f);
    a.AdvancedFieldCount = std::uint8_t(count);
    a.AdvancedFieldsFilled = true;
    const QRect first = field(f, 0)->geometry();
    const int n = int(std::max<std::size_t>(count, 1));
    const int width = (kRowWidth - (n - 1) * kFieldGap) / n;
    for (std::size_t k = 0; k < count; ++k) {
        QLineEdit* e = field(f, k);
        e->setValidator(nullptr);
        e->setGeometry(first.x() + int(k) * (width + kFieldGap), first.y(), width, first.height());
        const std::string& path = fields[k].path;
        e->setPlaceholderText(QString::fromStdString(path.substr(path.rfind('.') + 1)));
        showField(e, k < values.size() ? fromCp1252(values[k]) : QString());
    }
}

// A reply's value for the SET field `path`: the one of the same name, or the reply's "current_"
// one (a GET answers the current setting and the count; the SET takes the setting).
std::string replyValueFor(const DecodeResult& reply, const std::string& path) {
    for (const char* prefix : {"", "current_"})
        for (const PidValue& v : reply.values)
            if (v.path == prefix + path) return v.text;
    return {};
}

void readDefined(Form& f, const Selection& s, const PidDef& def) {
    AdvancedState& a = Advanced(f);
    const std::vector<DefinedField> setFields = leavesOf(def.setRequest);
    const std::vector<DefinedField> getFields = leavesOf(def.getRequest);
    // A GET that asks for one item (a slot, a sensor, a personality) takes it from the first
    // fields the user typed it into for this parameter, else the first value each allows.
    std::vector<std::string> request;
    const bool typed = rowBelongsTo(f, s) && a.AdvancedFieldsTyped;
    for (std::size_t k = 0; k < getFields.size(); ++k)
        request.push_back(typed && k < a.AdvancedFieldCount ? toCp1252(field(f, k)->text().trimmed())
                                                            : firstAllowed(*getFields[k].field));
    auto* range = f.w<QLabel>("Label32");
    const std::vector<DefinedField>& named = def.canSet() ? setFields : leavesOf(def.getResponse);
    range->setText(range->fontMetrics().elidedText(definedSummary(named), Qt::ElideRight, range->width()));
    range->setToolTip(definedLayoutHint(def));
    resetFields(f);

    if (!def.canGet()) {
        f.log.addLine("Parameter is write-only...");
        showDefinedFields(f, setFields, {});
    } else {
        f.log.addLine("Reading advanced function data...");
        const EncodeResult asked = EncodeRequest(def, PidCommand::Get, request);
        if (!asked.ok) {
            f.log.addLine("   ERROR: " + asked.error + ": nothing sent");
            return;
        }
        const ParamReply reply =
            ParamExchange(f, s.uid, kGetCommand, s.pid, asked.data.data(), asked.data.size());
        if (reply.ack()) {
            const DecodeResult got = DecodeReply(def, PidCommand::Get, reply.data);
            for (const PidValue& v : got.values)
                f.log.addLine("   " + v.path + ": " + v.shownText() +
                              (v.shownLabel().empty() ? "" : " (" + v.shownLabel() + ")"));
            if (!got.ok) f.log.addLine("   " + got.error);
            std::vector<std::string> shown;
            if (def.canSet()) {
                for (const DefinedField& d : setFields)
                    shown.push_back(replyValueFor(got, d.path));
                showDefinedFields(f, setFields, shown);
            } else {
                std::vector<DefinedField> fields;
                for (const PidValue& v : got.values) {
                    fields.push_back({v.path, nullptr});
                    shown.push_back(v.text);
                }
                showDefinedFields(f, fields, shown);
            }
            a.AdvancedFieldsAnswered = true;
        } else if (def.canSet()) {
            // The GET refused (some responders only take a SET, such as a new PIN): empty fields
            // for the user's values.
            showDefinedFields(f, setFields, {});
        }
    }
    if (a.AdvancedFieldsFilled) {
        a.AdvancedFilledUid = s.uid;
        a.AdvancedFilledPid = s.pid;
    }
    if (def.canSet()) f.w<QAbstractButton>("Button11")->setEnabled(true);
}

void writeDefined(Form& f, const Selection& s, const PidDef& def) {
    AdvancedState& a = Advanced(f);
    if (!def.canSet()) {
        f.log.addLine("   ERROR: parameter " + PidDigits(s.pid) + " is read-only: nothing written");
        return;
    }
    if (!rowBelongsTo(f, s)) {
        f.log.addLine("   ERROR: parameter " + PidDigits(s.pid) + " has no value to write (read it first)");
        return;
    }
    const std::vector<DefinedField> setFields = leavesOf(def.setRequest);
    // Fields that did not come from a GET start empty: only values the user typed go out.
    if (!a.AdvancedFieldsAnswered && !setFields.empty() && !a.AdvancedFieldsTyped) {
        f.log.addLine("   parameter " + PidDigits(s.pid) + " of " + uidText(s.uid) +
                      " was not read nor entered: nothing sent.");
        return;
    }
    if (!typedForAll(f, s, std::min<std::size_t>(a.AdvancedFieldCount, setFields.size()))) return;
    std::vector<std::string> values;
    for (std::size_t k = 0; k < std::min<std::size_t>(a.AdvancedFieldCount, setFields.size()); ++k)
        values.push_back(toCp1252(field(f, k)->text().trimmed()));
    const EncodeResult data = EncodeRequest(def, PidCommand::Set, values);
    if (!data.ok) {
        f.log.addLine("   ERROR: " + data.error + ": nothing sent");
        return;
    }
    f.log.addLine("Writing advanced function data...");
    ParamExchange(f, s.uid, kSetCommand, s.pid, data.data.data(), data.data.size());
    f.clock.wait(kReadBackMs);
    f.log.addLine("read back...");
    ComboBox1Change(f);
}

} // namespace

void ResetAdvancedRow(Form& f) {
    f.w<QLabel>("Label32")->clear();
    f.w<QLabel>("Label32")->setToolTip(QString());
    resetFields(f);
}

void ComboBox1Change(Form& f) {
    Selection s;
    if (!selection(f, s)) return;
    ReadScope scope(f, s.uid, kAdvancedReadName, s.pid);
    if (const PidDef* def = selectedDefinition(f, s)) {
        readDefined(f, s, *def);
        return;
    }
    f.w<QLabel>("Label32")->setToolTip(QString());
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
    if (const PidDef* def = selectedDefinition(f, s)) {
        writeDefined(f, s, *def);
        return;
    }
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
    if (!typedForAll(f, s, m.text() ? std::min<std::size_t>(count, 1) : std::min(count, m.fieldRoom())))
        return;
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
    digits->setObjectName(QString::fromLatin1(kDigitsValidator));
    for (std::size_t k = 0; k < kValueFieldCount; ++k) {
        QLineEdit* e = field(f, k);
        e->setValidator(digits);
        // The whole value as the field's hint, for a value longer than the field.
        QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& text) { e->setToolTip(text); });
    }
    // The user's typing makes the row's values the user's own.
    for (std::size_t k = 0; k < kValueFieldCount; ++k)
        QObject::connect(field(f, k), &QLineEdit::textEdited, f.window, [&f, k] {
            if (!Advanced(f).AdvancedFieldsFilled) return;
            Advanced(f).AdvancedFieldsTyped = true;
            Advanced(f).AdvancedTypedFields |= std::uint8_t(1u << k);
        });
    // Return in a value field reads a defined parameter again with the item typed there (a
    // slot, a sensor, a personality).
    for (std::size_t k = 0; k < kValueFieldCount; ++k)
        QObject::connect(field(f, k), &QLineEdit::returnPressed, f.window, [&f] {
            Selection s;
            if (!selection(f, s)) return;
            const PidDef* def = selectedDefinition(f, s);
            if (def && def->getRequest && !def->getRequest->fields.empty()) ComboBox1Change(f);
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
