// Status messages, operating counters and communication status.
#include "params/Status.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "params/ParamAccess.h"
#include "rdm/StatusText.h"
#include "rdm/codec/Status.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"

namespace lumivex {
namespace {

constexpr int kCommsReadBackMs = 500;

constexpr ParamOp kStatusMessages{kPidStatusMessages, true, "Getting status of Device "};
constexpr ParamOp kGetComms{kPidCommsStatus, true, "Getting Communication Status of Device "};
constexpr ParamOp kResetComms{kPidCommsStatus, true, "Reset Comms Status Counters of Device "};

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
    const std::string text = StatusMessageTextOf(id, data1, data2);
    return text.empty() ? fallback : QString::fromStdString(text);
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
    if (!SelectedDeviceForPress(f, uid, "Communication status reset")) return;
    ResetCommsStatus(f, uid);
    f.clock.wait(kCommsReadBackMs);
    GetCommsStatus(f, uid);
}

} // namespace lumivex
