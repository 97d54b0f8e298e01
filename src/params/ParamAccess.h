// The one shape of every parameter operation: supported-PID test, log line, request, Transact,
// the response data that really arrived, and its decoding through the parameter's codec. An
// operation is a row (ParamOp, or one of the display row kinds below) plus a few lines that show.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Uid.h"
#include "rdm/DeviceRecord.h"
#include "rdm/Rdm.h"
#include "rdm/codec/Codec.h"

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
// The exchange goes through TransactWhole: an ACK_TIMER is followed up with GET QUEUED_MESSAGE
// and ACK_OVERFLOW pieces are joined, so the reply is whole as if it had come at once.
ParamReply ParamExchange(Form& f, Uid uid, std::uint8_t commandClass, std::uint16_t pid,
                         const std::uint8_t* data = nullptr, std::size_t pdl = 0);
// While a record is drawn (Form::view.replay), the answer comes from the read played back and
// nothing is sent. Otherwise every GET's answer goes into the record of `uid`, into the named read
// running (ReadScope) or with the loose answers; an acknowledged SET tells the record what the
// responder now holds. Once the user has stopped the long work under way (StopAsked), nothing is
// sent any more: the reply is empty and not sent, as for an unsupported parameter, and ParamAccess
// writes no log line either.

// The whole pattern.
ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       std::initializer_list<std::uint8_t> data = {});
ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       const std::vector<std::uint8_t>& data);

// Marks a read the user started (a page's GET, the read-all, a re-read after a SET) for `uid`'s
// record: its exchanges are kept together, replacing those of its earlier run, and drawing the
// record runs it again against them. The function registered under `name` (RegisterRecordedRead)
// draws it. Nested scopes and scopes while a record is drawn do nothing.
class ReadScope {
  public:
    ReadScope(Form& f, Uid uid, const char* name, std::uint32_t context = 0, bool wholeWindow = false);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    Form& f_;
};

// Runs again the read `name` of the shown responder while its record is drawn; `context` is what
// the read noted when it began.
using RecordedReadDrawer = std::function<void(Form&, Uid, std::uint32_t context)>;
void RegisterRecordedRead(const std::string& name, RecordedReadDrawer drawer);
const RecordedReadDrawer* RecordedReadFor(const std::string& name);

// The sub-device an exchange with `uid` addresses: the one chosen for the responder the pages
// show (SubDeviceChoice), the root for any other responder, or the one a SubDeviceScope names.
std::uint16_t SubDeviceFor(const Form& f, Uid uid);
// The record of `uid` the pages' values belong to: that of the sub-device chosen when `uid` is
// the responder shown, else the root's. None when nothing was read of it.
const DeviceRecord* ShownRecord(const Form& f, Uid uid);
// While it lives, every exchange addresses `subDevice` of whichever responder (the Patch page and
// the configuration files choose for themselves).
class SubDeviceScope {
  public:
    SubDeviceScope(Form& f, std::uint16_t subDevice);
    ~SubDeviceScope();
    SubDeviceScope(const SubDeviceScope&) = delete;
    SubDeviceScope& operator=(const SubDeviceScope&) = delete;

  private:
    Form& f_;
    std::optional<std::uint16_t> before_;
};
// True when a GET of `uid` would go to all its sub-devices, which cannot answer together: says
// so in one log line per button press (the GETs of one press add none) and the GET is not sent.
bool GetToAllSubDevices(Form& f, Uid uid);

// True while a record is drawn (nothing goes on the line; reads are played back).
bool DrawingRecord(const Form& f);

// Whether a value a SET would send for `pid` belongs to `uid`: an acknowledged GET of it is in the
// responder's record, or the user changed one of `inputs` since the pages showed that record. If
// not, logs "   <what> of <UID> was not read nor entered: nothing sent." and returns false; the SET
// then sends nothing.
bool ValueForSet(Form& f, Uid uid, std::uint16_t pid, std::initializer_list<const char*> inputs,
                 std::string_view what);
// True when the user changed `control` since the pages showed the record.
bool Entered(const Form& f, const char* control);

// True when a SET to `uid` goes to all its sub-devices at once (the pages then show one
// sub-device's values as a pattern, and only what the user set is the user's).
bool SetToAllSubDevices(const Form& f, Uid uid);
// Whether a SET that carries `needed` values may go out to `uid` when `entered` of them are the
// user's: always to one device; to all sub-devices only with every value set by the user, since
// the others would be the pattern's and overwrite each sub-device's own. Otherwise one log line
// ("not read nor entered" when none was set) and false.
bool EveryValueEntered(Form& f, Uid uid, std::size_t entered, std::size_t needed, std::string_view what);
// The same for values set on controls: each entry of `values` lists the controls that set one of
// the SET's values (any of them will do).
bool EveryValueEntered(Form& f, Uid uid, std::initializer_list<std::initializer_list<const char*>> values,
                       std::string_view what);

// The detail line of an answer too short to decode: "   response too short: N of M bytes".
void LogTooShort(Form& f, std::size_t got, std::size_t needed);

// The ACK's data decoded with codec T; nothing without an ACK. Data shorter than T's layout is
// logged with LogTooShort (T::kMinSize bytes needed) and gives nothing. Extra bytes and values the
// protocol does not allow are decoded and shown as they are.
template <class T>
std::optional<T> Decode(Form& f, const ParamReply& reply) {
    if (!reply.ack()) return std::nullopt;
    auto r = T::parse(reply.data);
    if (!r.decoded()) {
        LogTooShort(f, reply.data.size(), T::kMinSize);
        return std::nullopt;
    }
    return std::move(r.value);
}

// A text of the responder as the window shows it: one character per byte, cut to `limit`.
QString ShownText(const std::string& text, std::size_t limit);

// Shared display row kinds: a GET without request data whose answer fills one control. An
// operation is such a row plus what it does beyond showing; each reader returns the decoded
// value for that (nothing when the GET was skipped, not acknowledged or too short to decode).

// text -> edit: `initial` is shown before the GET (nullptr: the edit keeps its text), the
// answer's text cut to `limit` characters after the ACK.
struct TextRow {
    ParamOp op;
    const char* edit;
    std::size_t limit;
    const char* initial = nullptr;
};
// number -> edit: the answer's unsigned 8, 16 or 32-bit number in decimal behind `prefix`.
enum class NumberWidth { Bits8, Bits16, Bits32 };
struct NumberRow {
    ParamOp op;
    NumberWidth width;
    const char* edit;
    const char* prefix = "";
};
// byte -> check box: checked when the byte is not 0; the box is revealed with `caption`.
struct CheckRow {
    ParamOp op;
    const char* box;
    const char* caption;
};
// byte -> chooser: the up-down moves to the byte (within its range); `edit` (nullptr: none)
// shows the position it took.
struct ChooserRow {
    ParamOp op;
    const char* chooser;
    const char* edit = nullptr;
};

std::optional<QString> ReadRow(Form& f, Uid uid, const TextRow& row);
std::optional<std::uint32_t> ReadRow(Form& f, Uid uid, const NumberRow& row);
std::optional<std::uint8_t> ReadRow(Form& f, Uid uid, const CheckRow& row);
std::optional<std::uint8_t> ReadRow(Form& f, Uid uid, const ChooserRow& row);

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

// Runs `handler` when the user clicks the button `button`, or presses an arrow of the up-down
// `upDown`.
void OnClick(Form& f, const char* button, std::function<void(Form&)> handler);
void OnUpDown(Form& f, const char* upDown, std::function<void(Form&)> handler);

} // namespace lumivex
