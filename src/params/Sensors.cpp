// Sensors page: the definitions and values of the selected responder, shown with unit and prefix.
#include "params/Sensors.h"

#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

#include "params/ParamAccess.h"
#include "rdm/codec/Sensors.h"
#include "views/TextFit.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/TabTable.h"

namespace lumivex {
namespace {

constexpr ParamOp kDefinitionOp{kPidSensorDefinition, false, "Getting sensor definitions of Device "};
constexpr ParamOp kValueOp{kPidSensorValue, false, "Getting sensor values of Device "};
// Sensor numbers 0 to 48 are asked for.
constexpr int kMaxSensors = 49;
// A definition is read as at most 45 bytes: 13 of fields and 32 of description.
constexpr std::size_t kDefinitionMax = 45;

enum Column { ColName, ColMin, ColValue, ColMax, ColNormMin, ColNormMax, ColPrefix, ColUnit, ColRawVal };

// The grid's dynamic property naming the device its rows belong to.
constexpr const char* kGridDevice = "sensorDevice";

// Prefix codes shown as a letter of the unit text.
struct PrefixLetter {
    std::uint8_t code;
    const char* letter;
};
constexpr PrefixLetter kPrefixLetters[] = {{3, "m"},    {4, "u"},    {5, "n"},    {6, "p"},   {7, "f"},
                                           {0x13, "k"}, {0x14, "M"}, {0x15, "G"}, {0x16, "T"}};

// Unit symbols of codes 1 to 28.
constexpr const char* kUnitSymbols[] = {"",    "\u00B0C", "V",   "V",   "V",  "A",   "A",   "A",
                                        "Hz",  "Ohm",     "W",   "kg",  "m",  "m^2", "m^3", "kg/m^3",
                                        "m/s", "m/s^2",   "N",   "J",   "Pa", "s",   "deg", "rad",
                                        "Cd",  "Lumen",   "Lux", "Ire", "B"};
constexpr std::size_t kUnitCount = sizeof(kUnitSymbols) / sizeof(kUnitSymbols[0]);

QTableWidget* grid(Form& f) {
    return f.w<QTableWidget>("SensorGrid");
}

void setCell(QTableWidget* g, int row, int column, const QString& text) {
    if (auto* item = g->item(row, column)) {
        item->setText(text);
        return;
    }
    g->setItem(row, column, new QTableWidgetItem(text));
}

QString cell(QTableWidget* g, int row, int column) {
    const auto* item = g->item(row, column);
    return item ? item->text() : QString();
}

// The sensors of a drawn record: the answers the list click and the refresh got last, when the
// definitions were read at all (a device never read keeps the grid's empty look).
void drawRecordedSensors(Form& f, Uid uid) {
    const auto& answers = f.view.replay->read().exchanges;
    const bool read = std::any_of(answers.begin(), answers.end(), [](const RecordedExchange& x) {
        return x.commandClass == kGetCommand && x.pid == kPidSensorDefinition &&
               x.request == std::vector<std::uint8_t>{0};
    });
    if (!read) return;
    GetSensorDefinitions(f, uid);
    GetSensorValues(f, uid);
}

// Sensor `r - 1`'s value into row r: false when the values end there (no more rows, no ACK, a
// reply too short).
bool readSensorValue(Form& f, Uid uid, int r) {
    QTableWidget* g = grid(f);
    if (r >= g->rowCount()) return false;
    const std::uint8_t number = std::uint8_t(r - 1);
    const ParamReply reply = ParamExchange(f, uid, kGetCommand, kPidSensorValue, &number, 1);
    const auto v = Decode<codec::SensorValue>(f, reply);
    if (!v) return false;
    bool isNumber = false;
    const int prefix = cell(g, r, ColPrefix).toInt(&isNumber);
    const double factor = SensorPrefixFactor(isNumber ? prefix : 0);
    setCell(g, r, ColRawVal, QString::number(v->present));
    setCell(g, r, ColValue, FormatSensorNumber(v->present * factor) + cell(g, r, ColUnit));
    return true;
}

// The page's refresh: the values as a round of steps, one sensor each, so that a box with dozens
// of sensors leaves the window answering between two of them. It ends early once the page, the
// selected device or the grid's device is another. The definitions, when the grid lists another
// device, are read first in one go, as a list click reads them.
void refreshSelected(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) return;
    Uid listed = 0;
    if (!SensorGridDevice(f, listed) || listed != uid) GetSensorDefinitions(f, uid);
    if (!SensorGridDevice(f, listed) || listed != uid) return;
    ParamBegin(f, uid, kValueOp);
    f.round.start([&f, uid, r = 1]() mutable {
        Uid selected = 0, shown = 0;
        if (CurrentTab(f) != Tab::Sensors || !SelectedDevice(f, selected) || selected != uid ||
            !SensorGridDevice(f, shown) || shown != uid)
            return false;
        return readSensorValue(f, uid, r++);
    });
}

// The list click: the definitions and the values of the selected device, in one go.
void readSelected(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) return;
    GetSensorDefinitions(f, uid);
    GetSensorValues(f, uid);
}

} // namespace

double SensorPrefixFactor(int prefix) {
    switch (prefix) {
    case 1:
        return 0.1;
    case 2:
        return 0.01;
    case 0x11:
        return 10.0;
    case 0x12:
        return 100.0;
    default:
        return 1.0;
    }
}

QString SensorUnitText(std::uint8_t unit, std::uint8_t prefix) {
    QString text = QStringLiteral(" ");
    for (const PrefixLetter& p : kPrefixLetters) {
        if (p.code == prefix) text += QString::fromLatin1(p.letter);
    }
    if (unit < kUnitCount) text += QString::fromUtf8(kUnitSymbols[unit]);
    return text;
}

QString FormatSensorNumber(double value) {
    double rounded = 0.0;
    if (value != 0.0) {
        const int magnitude = int(std::floor(std::log10(std::fabs(value))));
        const double scale = std::pow(10.0, 2 - magnitude);
        rounded = std::round(value * scale) / scale;
    }
    QString text =
        std::fabs(rounded) >= 1000.0 ? QString::number(rounded, 'E', 2) : QString::number(rounded, 'f', 1);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

void SizeSensorColumns(QTableWidget* g) {
    // The widest cell of a value column: a 16-bit value at either end, times the factor of a
    // prefix, with the prefix's letter and any unit symbol.
    int widest = 0;
    const auto measure = [&](std::uint8_t prefix) {
        for (const double raw : {-32768.0, 32767.0}) {
            const QString number = FormatSensorNumber(raw * SensorPrefixFactor(prefix));
            for (std::size_t unit = 0; unit < kUnitCount; ++unit)
                widest =
                    std::max(widest, CellWidthFor(g, number + SensorUnitText(std::uint8_t(unit), prefix)));
        }
    };
    for (const std::uint8_t prefix : {0, 1, 2, 0x11, 0x12})
        measure(prefix);
    for (const PrefixLetter& p : kPrefixLetters)
        measure(p.code);

    int room = g->width() - 2 * g->frameWidth();
    if (g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        room -= g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g->verticalScrollBar());
    g->setColumnWidth(ColMin, widest);
    g->setColumnWidth(ColValue, widest);
    g->setColumnWidth(ColMax, widest);
    g->setColumnWidth(ColName, room - 3 * widest);
}

bool SensorGridDevice(Form& f, Uid& uid) {
    const QVariant v = grid(f)->property(kGridDevice);
    if (!v.isValid()) return false;
    uid = Uid(v.toULongLong());
    return true;
}

void ForgetSensorGridDevice(Form& f) {
    grid(f)->setProperty(kGridDevice, QVariant());
}

void GetSensorDefinitions(Form& f, Uid uid) {
    ParamBegin(f, uid, kDefinitionOp);
    QTableWidget* g = grid(f);
    g->setProperty(kGridDevice, QVariant::fromValue<qulonglong>(uid));
    int found = 0;
    for (int s = 1; s <= kMaxSensors; ++s) {
        const std::uint8_t number = std::uint8_t(s - 1);
        ParamReply r = ParamExchange(f, uid, kGetCommand, kPidSensorDefinition, &number, 1);
        if (!r.ack()) break;
        if (r.data.size() > kDefinitionMax) r.data.resize(kDefinitionMax);
        const auto d = Decode<codec::SensorDefinition>(f, r);
        if (!d) break;
        found = s;
        if (d->unit >= kUnitCount)
            f.log.addLine(QStringLiteral("   sensor %1: unit code %2 unknown, shown without a symbol")
                              .arg(s - 1)
                              .arg(d->unit));
        const QString unit = SensorUnitText(d->unit, d->prefix);
        const double factor = SensorPrefixFactor(d->prefix);
        if (g->rowCount() < s + 1) g->setRowCount(s + 1);
        setCell(g, s, ColName, ShownText(d->description, codec::kLabelMax));
        setCell(g, s, ColMin, FormatSensorNumber(d->normalMin * factor) + unit);
        setCell(g, s, ColMax, FormatSensorNumber(d->normalMax * factor) + unit);
        setCell(g, s, ColNormMin, QString::number(d->normalMin));
        setCell(g, s, ColNormMax, QString::number(d->normalMax));
        setCell(g, s, ColPrefix, QString::number(d->prefix));
        setCell(g, s, ColUnit, unit);
        // The value columns wait for this device's values.
        setCell(g, s, ColValue, QString());
        setCell(g, s, ColRawVal, QString());
    }
    g->setRowCount(found + 1);
}

void GetSensorValues(Form& f, Uid uid) {
    Uid listed = 0;
    if (!SensorGridDevice(f, listed) || listed != uid) return;
    ParamBegin(f, uid, kValueOp);
    for (int r = 1; readSensorValue(f, uid, r); ++r) {
    }
}

void ConnectSensors(Form& f) {
    TabRow& row = f.tabs[Tab::Sensors];
    row.listClick = [](Form& form) {
        // What a refresh had still to read belongs to the device shown before the click.
        form.round.stop();
        readSelected(form);
    };
    row.dmxTick = refreshSelected;
    // The page reads outside any named read; drawing a record plays those answers back.
    RegisterRecordedRead(DeviceRecord::kLooseReads,
                         [](Form& form, Uid uid, std::uint32_t) { drawRecordedSensors(form, uid); });
}

} // namespace lumivex
