// The one shape of every parameter operation: supported-PID test, log line, request, Transact,
// and the response data that really arrived. Operations are rows of ParamOp plus a few lines
// that decode and show.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/Uid.h"
#include "rdm/Rdm.h"

class QWidget;

namespace lumivex {

struct Form;

// The fixed facts of one operation: its PID, whether it asks IsPidSupported first, and the text
// its log line opens with (the UID follows directly).
struct ParamOp {
    std::uint16_t pid;
    bool optional;
    const char* logText;
};

// What one exchange brought back.
struct ParamReply {
    // False when the operation skipped itself (parameter not supported): nothing was sent.
    bool sent = false;
    TransactResult result = TransactNoResponse;
    // The response's parameter data as far as it arrived (empty unless ACK).
    std::vector<std::uint8_t> data;

    bool ack() const { return result == TransactAck; }
};

// True if the responder last read listed `pid` (or "forced.pid" named it).
bool IsPidSupported(const Form& f, std::uint16_t pid);

// Steps 1 and 2 of the pattern: the supported-PID test of optional operations and the log line.
// False when the operation must end without a trace.
bool ParamBegin(Form& f, Uid uid, const ParamOp& op);
// Steps 3 to 5: the request into TxMessage, Transact, and on ACK a copy of the response data.
ParamReply ParamExchange(Form& f, Uid uid, std::uint8_t commandClass, std::uint16_t pid,
                         const std::uint8_t* data = nullptr, std::size_t pdl = 0);
// The whole pattern.
ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       std::initializer_list<std::uint8_t> data = {});
ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       const std::vector<std::uint8_t>& data);

// True when the ACK carried at least `needed` data bytes. A shorter answer is logged as a detail
// line and must not be decoded.
bool HasFields(Form& f, const ParamReply& reply, std::size_t needed);
// The response data as single-byte text, cut to `limit` bytes.
QString ReplyText(const ParamReply& reply, std::size_t limit, std::size_t from = 0);

// Field colours of the window.
inline const QColor kColorGrey{0xC0, 0xC0, 0xC0};
inline const QColor kColorWhite{0xFF, 0xFF, 0xFF};
inline const QColor kColorYellow{0xFF, 0xFF, 0x00};
inline const QColor kColorRed{0xFF, 0x00, 0x00};
inline const QColor kColorLime{0x00, 0xFF, 0x00};

// Background colour of an edit field; FieldColor reads it back.
void SetFieldColor(QWidget* field, const QColor& color);
QColor FieldColor(const QWidget* field);
// Enables and shows a control.
void Reveal(QWidget* control);

} // namespace lumivex
