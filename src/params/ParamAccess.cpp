// The parameter operation pattern and the small helpers every parameter tab shares.
#include "params/ParamAccess.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>

#include "params/DeviceNames.h"
#include "params/DeviceView.h"
#include "params/SetOutcome.h"
#include "rdm/Discovery.h"
#include "rdm/TransactWhole.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Status.h"
#include "views/UpDown.h"

#include "window/Form.h"
#include "window/LongWork.h"
#include "window/Text.h"

namespace lumivex {

bool IsPidSupported(const Form& f, std::uint16_t pid) {
    const auto& list = f.params.SupportedPidList;
    return std::find(list.begin(), list.end(), pid) != list.end() && pid != 0;
}

bool ParamBegin(Form& f, Uid uid, const ParamOp& op) {
    if (op.optional && !IsPidSupported(f, op.pid)) return false;
    f.log.addLine(std::string(op.logText) + uidText(uid));
    return true;
}

namespace {

std::map<std::string, RecordedReadDrawer>& drawers() {
    static std::map<std::string, RecordedReadDrawer> table;
    return table;
}

// The answer of a read played back; a request it did not make is answered by nothing.
ParamReply playedBack(Form& f, std::uint8_t commandClass, std::uint16_t pid, const std::uint8_t* data,
                      std::size_t pdl) {
    ParamReply reply;
    reply.sent = true;
    const RecordedExchange* x = f.view.replay->next(commandClass, pid, data, pdl);
    if (!x) return reply;
    reply.result = x->outcome;
    if (x->outcome.nack()) f.LastNackReason = x->outcome.nackReason;
    if (reply.ack()) reply.data = x->data;
    return reply;
}

} // namespace

std::uint16_t SubDeviceFor(const Form& f, Uid uid) {
    if (f.view.subDeviceOverride) return *f.view.subDeviceOverride;
    return f.view.shown && *f.view.shown == uid ? f.view.subDevice : kRootDevice;
}

const DeviceRecord* ShownRecord(const Form& f, Uid uid) {
    return f.records.find(uid, SubDeviceFor(f, uid));
}

SubDeviceScope::SubDeviceScope(Form& f, std::uint16_t subDevice) : f_(f), before_(f.view.subDeviceOverride) {
    f.view.subDeviceOverride = subDevice;
}

SubDeviceScope::~SubDeviceScope() {
    f_.view.subDeviceOverride = before_;
}

bool GetToAllSubDevices(Form& f, Uid uid) {
    if (f.view.replay || SubDeviceFor(f, uid) != kAllSubDevices) return false;
    if (!f.view.allGetSaid) {
        f.view.allGetSaid = true;
        f.log.addLine("   all sub-devices of " + uidText(uid) +
                      " chosen: a GET needs one device (root or a sub-device), nothing read.");
    }
    return true;
}

ReadScope::ReadScope(Form& f, Uid uid, const char* name, std::uint32_t context, bool wholeWindow) : f_(f) {
    if (!f.view.replay && f.view.readDepth == 0)
        f.records.of(uid, SubDeviceFor(f, uid)).beginRead(name, context, f.clock.tickMs(), wholeWindow);
    ++f.view.readDepth;
}

ReadScope::~ReadScope() {
    --f_.view.readDepth;
}

void RegisterRecordedRead(const std::string& name, RecordedReadDrawer drawer) {
    drawers()[name] = std::move(drawer);
}

const RecordedReadDrawer* RecordedReadFor(const std::string& name) {
    auto it = drawers().find(name);
    return it == drawers().end() ? nullptr : &it->second;
}

bool DrawingRecord(const Form& f) {
    return f.view.replay != nullptr;
}

bool Entered(const Form& f, const char* control) {
    return f.view.entered.contains(QString::fromLatin1(control));
}

bool SetToAllSubDevices(const Form& f, Uid uid) {
    return SubDeviceFor(f, uid) == kAllSubDevices;
}

bool EveryValueEntered(Form& f, Uid uid, std::size_t entered, std::size_t needed, std::string_view what) {
    if (!SetToAllSubDevices(f, uid) || entered >= needed) return true;
    if (entered == 0)
        f.log.addLine("   " + std::string(what) + " of " + uidText(uid) +
                      " was not read nor entered: nothing sent.");
    else
        f.log.addLine("   " + std::string(what) + " of " + uidText(uid) + ": " + std::to_string(entered) +
                      " of its " + std::to_string(needed) +
                      " values entered; a SET to all sub-devices needs every one: nothing sent.");
    return false;
}

bool EveryValueEntered(Form& f, Uid uid, std::initializer_list<std::initializer_list<const char*>> values,
                       std::string_view what) {
    std::size_t entered = 0;
    for (const auto& controls : values)
        if (std::any_of(controls.begin(), controls.end(), [&f](const char* c) { return Entered(f, c); }))
            ++entered;
    return EveryValueEntered(f, uid, entered, values.size(), what);
}

bool ValueForSet(Form& f, Uid uid, std::uint16_t pid, std::initializer_list<const char*> inputs,
                 std::string_view what) {
    if (const DeviceRecord* record = ShownRecord(f, uid); record && record->latest(pid)) return true;
    for (const char* control : inputs)
        if (Entered(f, control)) return true;
    f.log.addLine("   " + std::string(what) + " of " + uidText(uid) +
                  " was not read nor entered: nothing sent.");
    return false;
}

ParamReply ParamExchange(Form& f, Uid uid, std::uint8_t commandClass, std::uint16_t pid,
                         const std::uint8_t* data, std::size_t pdl) {
    if (f.view.replay) return playedBack(f, commandClass, pid, data, pdl);
    // The user stopped the work under way: nothing more goes on the line.
    if (StopAsked(f)) return {};
    const std::uint16_t subDevice = SubDeviceFor(f, uid);
    if (commandClass == kGetCommand && GetToAllSubDevices(f, uid)) return {};
    ParamReply reply;
    reply.sent = true;
    pdl = std::min<std::size_t>(pdl, kRdmMaxPdl);
    f.rdm.SetRequest(commandClass, pid, data, std::uint8_t(pdl));
    f.rdm.SetSubDevice(subDevice);
    WholeReply whole = TransactWhole(f.rdm, uid);
    f.rdm.SetSubDevice(kRootDevice);
    reply.result = whole.outcome;
    if (whole.outcome.nack()) f.LastNackReason = whole.outcome.nackReason;
    if (reply.ack()) reply.data = whole.data;
    std::vector<std::uint8_t> request(data, data + pdl);
    if (commandClass == kSetCommand)
        f.log.addLine(SetOutcomeLine(f, uid, subDevice, pid, request, whole.outcome));
    if (commandClass == kGetCommand) {
        f.records.of(uid, subDevice)
            .add(RecordedExchange{commandClass, pid, std::move(request), whole.outcome, std::move(whole.data),
                                  f.clock.tickMs()},
                 f.view.readDepth == 0);
        if (subDevice == kRootDevice && reply.ack()) {
            if (NamesShowParameter(pid)) ShowDeviceName(f, uid);
            if (pid == kPidDeviceInfo && f.view.shown == uid) ShowSubDeviceChoice(f);
        }
    } else if (commandClass == kSetCommand && isBroadcastUid(uid)) {
        // Every responder the broadcast addressed may have taken it, none said so: what it
        // changed is not known in any of their records.
        const auto reached = [uid](Uid other) {
            return uid == kBroadcastUid || uidManufacturer(other) == uidManufacturer(uid);
        };
        f.records.forget(pid, reached);
        if (pid == kPidDmxStartAddress || NamesShowParameter(pid))
            for (int i = 0; i < f.devices.DeviceCount; ++i)
                if (reached(f.devices.DeviceList[std::size_t(i)]))
                    ShowDeviceName(f, f.devices.DeviceList[std::size_t(i)]);
    } else if (commandClass == kSetCommand && subDevice == kAllSubDevices) {
        // An answer says every sub-device carried the SET out: the records of the sub-devices
        // read say what they now hold. Without one (none is to be expected) each may or may not
        // have taken it: their records no longer know the value.
        for (std::uint16_t sub : f.records.subDevicesOf(uid)) {
            if (reply.ack())
                f.records.of(uid, sub).written(pid, request);
            else
                f.records.of(uid, sub).forget(pid);
        }
    } else if (commandClass == kSetCommand && reply.ack()) {
        f.records.of(uid, subDevice).written(pid, request);
        if (subDevice == kRootDevice && (pid == kPidDmxStartAddress || NamesShowParameter(pid)))
            ShowDeviceName(f, uid);
    }
    return reply;
}

ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       const std::vector<std::uint8_t>& data) {
    if (StopAsked(f)) return {};
    if (commandClass == kGetCommand && !f.view.replay && GetToAllSubDevices(f, uid)) return {};
    if (!ParamBegin(f, uid, op)) return {};
    return ParamExchange(f, uid, commandClass, op.pid, data.data(), data.size());
}

ParamReply ParamAccess(Form& f, Uid uid, std::uint8_t commandClass, const ParamOp& op,
                       std::initializer_list<std::uint8_t> data) {
    return ParamAccess(f, uid, commandClass, op, std::vector<std::uint8_t>(data));
}

void LogTooShort(Form& f, std::size_t got, std::size_t needed) {
    f.log.addLine("   response too short: " + std::to_string(got) + " of " + std::to_string(needed) +
                  " bytes");
}

QString ShownText(const std::string& text, std::size_t limit) {
    return fromCp1252(std::string_view(text).substr(0, limit));
}

std::optional<QString> ReadRow(Form& f, Uid uid, const TextRow& row) {
    auto* edit = f.w<QLineEdit>(QString::fromLatin1(row.edit));
    if (row.initial) edit->setText(QString::fromLatin1(row.initial));
    const auto text = Decode<codec::Text>(f, ParamAccess(f, uid, kGetCommand, row.op));
    if (!text) return std::nullopt;
    const QString shown = ShownText(text->text, row.limit);
    edit->setText(shown);
    return shown;
}

std::optional<std::uint32_t> ReadRow(Form& f, Uid uid, const NumberRow& row) {
    const ParamReply reply = ParamAccess(f, uid, kGetCommand, row.op);
    std::optional<std::uint32_t> number;
    switch (row.width) {
    case NumberWidth::Bits8:
        if (auto v = Decode<codec::ByteValue>(f, reply)) number = v->value;
        break;
    case NumberWidth::Bits16:
        if (auto v = Decode<codec::Word>(f, reply)) number = v->value;
        break;
    case NumberWidth::Bits32:
        if (auto v = Decode<codec::Counter>(f, reply)) number = v->value;
        break;
    }
    if (number)
        f.w<QLineEdit>(QString::fromLatin1(row.edit))
            ->setText(QString::fromLatin1(row.prefix) + QString::number(*number));
    return number;
}

std::optional<std::uint8_t> ReadRow(Form& f, Uid uid, const CheckRow& row) {
    const auto byte = Decode<codec::ByteValue>(f, ParamAccess(f, uid, kGetCommand, row.op));
    if (!byte) return std::nullopt;
    auto* box = f.w<QAbstractButton>(QString::fromLatin1(row.box));
    box->setChecked(byte->value != 0);
    Reveal(box);
    box->setText(QString::fromLatin1(row.caption));
    return byte->value;
}

std::optional<std::uint8_t> ReadRow(Form& f, Uid uid, const ChooserRow& row) {
    const auto byte = Decode<codec::ByteValue>(f, ParamAccess(f, uid, kGetCommand, row.op));
    if (!byte) return std::nullopt;
    auto* chooser = f.w<UpDown>(QString::fromLatin1(row.chooser));
    chooser->setPosition(byte->value);
    if (row.edit)
        f.w<QLineEdit>(QString::fromLatin1(row.edit))->setText(QString::number(chooser->position()));
    return byte->value;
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

void OnClick(Form& f, const char* button, std::function<void(Form&)> handler) {
    QObject::connect(f.w<QAbstractButton>(QString::fromLatin1(button)), &QAbstractButton::clicked, f.window,
                     [&f, handler = std::move(handler)] { handler(f); });
}

void OnUpDown(Form& f, const char* upDown, std::function<void(Form&)> handler) {
    QObject::connect(f.w<UpDown>(QString::fromLatin1(upDown)), &UpDown::clicked, f.window,
                     [&f, handler = std::move(handler)] { handler(f); });
}

} // namespace lumivex
