// The parameter operation pattern and the small helpers every parameter tab shares.
#include "params/ParamAccess.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <string>

#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// The longest parameter data that can have arrived: the response read takes at most
// kRdmResponseCapacity bytes, 24 of header and 2 of checksum among them.
constexpr std::size_t kMaxArrivedPdl = kRdmResponseCapacity - 26;

// How many data bytes of the response in RxMessage really arrived: its PDL, bounded by its own
// message length and by what the response read can hold.
std::size_t arrivedPdl(const Rdm& rdm) {
    const std::size_t pdl = rdm.ResponsePdl();
    const std::size_t length = rdm.RxMessage[kRdmMessageLength];
    const std::size_t byLength = length > kRdmData ? length - kRdmData : 0;
    return std::min({pdl, byLength, kMaxArrivedPdl});
}

} // namespace

bool IsPidSupported(const Form& f, std::uint16_t pid) {
    const auto& list = f.params.SupportedPidList;
    return std::find(list.begin(), list.end(), pid) != list.end() && pid != 0;
}

bool ParamBegin(Form& f, Uid uid, const ParamOp& op) {
    if (op.optional && !IsPidSupported(f, op.pid)) return false;
    f.log.addLine(std::string(op.logText) + uidText(uid));
    return true;
}

ParamReply ParamExchange(Form& f, Uid uid, std::uint8_t commandClass, std::uint16_t pid,
                         const std::uint8_t* data, std::size_t pdl) {
    ParamReply reply;
    reply.sent = true;
    f.rdm.SetRequest(commandClass, pid, data, std::uint8_t(std::min<std::size_t>(pdl, kRdmMaxPdl)));
    reply.result = f.rdm.Transact(uid);
    if (reply.ack()) {
        const std::uint8_t* first = f.rdm.ResponseData();
        reply.data.assign(first, first + arrivedPdl(f.rdm));
    }
    return reply;
}

ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       const std::vector<std::uint8_t>& data) {
    if (!ParamBegin(f, uid, op)) return {};
    return ParamExchange(f, uid, commandClass, op.pid, data.data(), data.size());
}

ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       std::initializer_list<std::uint8_t> data) {
    return ParamAccess(f, uid, commandClass, op, std::vector<std::uint8_t>(data));
}

bool HasFields(Form& f, const ParamReply& reply, std::size_t needed) {
    if (reply.data.size() >= needed) return true;
    f.log.addLine("   response too short: " + std::to_string(reply.data.size()) + " of " +
                  std::to_string(needed) + " bytes");
    return false;
}

QString ReplyText(const ParamReply& reply, std::size_t limit, std::size_t from) {
    const std::size_t end = std::min(reply.data.size(), limit);
    if (from >= end) return {};
    return fromCp1252(std::string_view(reinterpret_cast<const char*>(reply.data.data()) + from, end - from));
}

void SetFieldColor(QWidget* field, const QColor& color) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, color);
    field->setPalette(p);
}

QColor FieldColor(const QWidget* field) {
    return field->palette().color(QPalette::Base);
}

void Reveal(QWidget* control) {
    control->setEnabled(true);
    control->setVisible(true);
}

} // namespace lumivex
