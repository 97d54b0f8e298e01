// Status messages, operating counters and communication status.
#include "params/Status.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "params/ParamAccess.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"

namespace lumivex {
namespace {

// A status message on the wire: sub-device (2), status type (1), id (2), data 1 (2), data 2 (2).
constexpr std::size_t kStatusMessageSize = 9;
constexpr int kCommsReadBackMs = 500;

constexpr ParamOp kStatusMessages{kPidStatusMessages, true, "Getting status of Device "};
constexpr ParamOp kGetComms{kPidCommsStatus, true, "Getting Communication Status of Device "};
constexpr ParamOp kResetComms{kPidCommsStatus, true, "Reset Comms Status Counters of Device "};

// Texts by status message id: {1} is data value 1, {2} data value 2, {t} the low byte of data
// value 2 (a temperature).
struct StatusText {
    std::uint16_t id;
    const char* text; // UTF-8
};
constexpr StatusText kStatusTexts[] = {
    {0x0001, "Calibration {1} failed"},
    {0x0002, "Sensor {1} not found"},
    {0x0003, "Sensor {1} always on"},
    {0x0011, "Lamp doused"},
    {0x0012, "Lamp strike"},
    {0x0021, "Hot, {t}°C"},
    {0x0022, "Temperature {1} too low, {2}"},
    {0x0023, "Sensor {1} out of range"},
    {0x0031, "Voltage of Phase{1} to high, {2}V"},
    {0x0032, "Voltage of Phase{1} too low, {2}V"},
    {0x0033, "Current of Phase{1} to high, {2}A"},
    {0x0036, "Error of Phase {1}"},
    {0x0042, "Breaker {1} tripped"},
    {0x0044, "Dimming Failure"},
    {0x0050, "OK; Temp. {t}°C"},
    {0x0051, "Not Ready"},
    {0x0052, "Low Fluid"},
};

// The three operating counters: support test, log text, field.
struct CounterGetter {
    ParamOp op;
    const char* field;
};
constexpr CounterGetter kDeviceHours{{kPidDeviceHours, true, "Getting device hours of Device"}, "Edit21"};
constexpr CounterGetter kLampHours{{kPidLampHours, true, "Getting lamp hours of Device "}, "Edit22"};
constexpr CounterGetter kPowerCycles{{kPidDevicePowerCycles, true, "Getting Startups of Device "}, "Edit19"};

void getCounter(Form& f, Uid uid, const CounterGetter& g) {
    ParamReply r = ParamAccess(f, uid, kGetCommand, g.op);
    if (!r.ack() || !HasFields(f, r, 4)) return;
    f.w<QLineEdit>(QString::fromLatin1(g.field))
        ->setText(QStringLiteral("  ") + QString::number(be32(r.data.data())));
}

} // namespace

QString StatusMessageText(std::uint16_t id, std::uint16_t data1, std::uint16_t data2,
                          const QString& fallback) {
    for (const StatusText& row : kStatusTexts) {
        if (row.id != id) continue;
        return QString::fromUtf8(row.text)
            .replace(QStringLiteral("{1}"), QString::number(data1))
            .replace(QStringLiteral("{2}"), QString::number(data2))
            .replace(QStringLiteral("{t}"), QString::number(data2 & 0xFF));
    }
    return fallback;
}

void GetStatusMessages(Form& f, Uid uid) {
    auto* state = f.w<QLineEdit>("Edit31");
    SetFieldColor(state, kColorGrey);
    state->setText(QStringLiteral("ok"));
    // Asking for advisories brings back advisories, warnings and errors.
    ParamReply r = ParamAccess(f, uid, kGetCommand, kStatusMessages, {kStatusAdvisory});
    if (!r.ack()) return;
    if (r.data.empty()) {
        SetFieldColor(state, kColorLime);
        return;
    }
    // Only the first message is shown; half a message is not decoded.
    if (!HasFields(f, r, kStatusMessageSize)) return;
    const std::uint8_t* m = r.data.data();
    const std::uint8_t type = m[2];
    QColor colour = kColorLime;
    QString fallback = QStringLiteral("ok");
    if (type == kStatusAdvisory || type == kStatusWarning) {
        colour = kColorYellow;
        fallback = QStringLiteral("ADVISORY / WARNING");
    } else if (type == kStatusError) {
        colour = kColorRed;
        fallback = QStringLiteral("STATUS ERROR");
    }
    SetFieldColor(state, colour);
    state->setText(StatusMessageText(be16(m + 3), be16(m + 5), be16(m + 7), fallback));
}

void GetDeviceHours(Form& f, Uid uid) {
    getCounter(f, uid, kDeviceHours);
    f.w<QPushButton>("Button3")->setEnabled(true);
}

void GetLampHours(Form& f, Uid uid) {
    getCounter(f, uid, kLampHours);
}
void GetDevicePowerCycles(Form& f, Uid uid) {
    getCounter(f, uid, kPowerCycles);
}

void GetCommsStatus(Form& f, Uid uid) {
    ParamReply r = ParamAccess(f, uid, kGetCommand, kGetComms);
    if (!r.ack() || !HasFields(f, r, 6)) return;
    auto& c = f.params.Comms;
    c.shortMessages = be16(&r.data[0]);
    c.lengthMismatches = be16(&r.data[2]);
    c.checksumFailures = be16(&r.data[4]);
    f.w<QLabel>("Label75")->setText(QStringLiteral("COMMUNICATION STATUS"));
    f.w<QLabel>("Label76")->setText(QString::number(c.shortMessages) + QStringLiteral("  short telegrams"));
    f.w<QLabel>("Label77")->setText(QString::number(c.lengthMismatches) +
                                    QStringLiteral("  length mismatch"));
    f.w<QLabel>("Label78")->setText(QString::number(c.checksumFailures) + QStringLiteral("  wrong checksum"));
    auto* clear = f.w<QPushButton>("Button42");
    clear->setText(QStringLiteral("CLR CNT"));
    Reveal(clear);
}

void ResetCommsStatus(Form& f, Uid uid) {
    ParamAccess(f, uid, kSetCommand, kResetComms);
}

void Button42Click(Form& f) {
    Uid uid = 0;
    if (!SelectedDevice(f, uid)) return;
    ResetCommsStatus(f, uid);
    f.clock.wait(kCommsReadBackMs);
    GetCommsStatus(f, uid);
}

} // namespace lumivex
