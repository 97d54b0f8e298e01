// Status messages, operating counters and communication status.
#include "params/Status.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "params/ParamAccess.h"
#include "rdm/codec/Status.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"

namespace lumivex {
namespace {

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
constexpr NumberRow kDeviceHours{
    {kPidDeviceHours, true, "Getting device hours of Device"}, NumberWidth::Bits32, "Edit21", "  "};
constexpr NumberRow kLampHours{
    {kPidLampHours, true, "Getting lamp hours of Device "}, NumberWidth::Bits32, "Edit22", "  "};
constexpr NumberRow kPowerCycles{
    {kPidDevicePowerCycles, true, "Getting Startups of Device "}, NumberWidth::Bits32, "Edit19", "  "};

// A counter field's look before its read: what start-up shows (one blank). A responder without
// the counter then shows no other responder's count.
const QString kCounterUnread = QStringLiteral(" ");

std::optional<std::uint32_t> readCounter(Form& f, Uid uid, const NumberRow& row) {
    f.w<QLineEdit>(QString::fromLatin1(row.edit))->setText(kCounterUnread);
    return ReadRow(f, uid, row);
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
    const auto answer = Decode<codec::StatusMessages>(
        f, ParamAccess(f, uid, kGetCommand, kStatusMessages, {kStatusAdvisory}));
    if (!answer) return; // half a message is not decoded
    if (answer->messages.empty()) {
        SetFieldColor(state, kColorLime);
        return;
    }
    // Only the first message is shown.
    const codec::StatusMessage& m = answer->messages.front();
    const std::uint8_t type = m.type;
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
    state->setText(StatusMessageText(m.id, m.data1, m.data2, fallback));
}

void GetDeviceHours(Form& f, Uid uid) {
    readCounter(f, uid, kDeviceHours);
    f.w<QPushButton>("Button3")->setEnabled(true);
}

void GetLampHours(Form& f, Uid uid) {
    readCounter(f, uid, kLampHours);
}
void GetDevicePowerCycles(Form& f, Uid uid) {
    readCounter(f, uid, kPowerCycles);
}

void GetCommsStatus(Form& f, Uid uid) {
    const auto answer = Decode<codec::CommsStatus>(f, ParamAccess(f, uid, kGetCommand, kGetComms));
    if (!answer) return;
    auto& c = f.params.Comms;
    c.shortMessages = answer->shortMessages;
    c.lengthMismatches = answer->lengthMismatches;
    c.checksumFailures = answer->checksumFailures;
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
