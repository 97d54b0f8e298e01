// A window on the virtual rig with preset fixtures, discovered and selectable, and helpers that
// read the requests that reached the line.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string_view>

#include "params/ParamAccess.h"
#include "sim/Fixtures.h"
#include "support/FormFixture.h"
#include "window/TabTable.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace lumivex::test {

// The ways a user selects a responder: its line in the device list with the Config, the Patch or
// the Special page in front, or an additional discovery that finds it again (switched off and on,
// it lost its mute) and whose walk over the list leaves the last line selected.
enum class SelectionWay { DeviceList, PatchPage, SpecialPage, AdditionalDiscovery };
inline constexpr SelectionWay kSelectionWays[] = {SelectionWay::DeviceList, SelectionWay::PatchPage,
                                                  SelectionWay::SpecialPage,
                                                  SelectionWay::AdditionalDiscovery};
inline const char* selectionWayName(SelectionWay way) {
    switch (way) {
    case SelectionWay::DeviceList:
        return "device list";
    case SelectionWay::PatchPage:
        return "Patch page";
    case SelectionWay::SpecialPage:
        return "Special page";
    case SelectionWay::AdditionalDiscovery:
        return "additional discovery";
    }
    return "";
}

class ParamsFixture : public FormFixture {
  protected:
    // Adds a responder to the line (before start()).
    template <class R>
    R& add(std::unique_ptr<R> responder) {
        if (!device) makeDevice();
        R& r = *responder;
        device->line.add(std::move(responder));
        return r;
    }
    // A fixture built from a design; `edit` changes the design first.
    template <class Edit>
    sim::Fixture& addFixture(Uid uid, Edit edit) {
        sim::FixtureDesign design;
        design.personalities = {{1, "Single"}};
        design.deviceLabel = "";
        edit(design);
        return add(std::make_unique<sim::Fixture>(uid, std::move(design)));
    }

    // Starts the window, discovers the line and selects the responder `uid`.
    void startAndSelect(Uid uid) {
        start();
        click("Button1");
        select(uid);
    }
    void select(Uid uid) {
        auto* list = w<QListWidget>("ListBox1");
        const QString text = QString::fromStdString(uidText(uid));
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == text) {
                list->setCurrentRow(i);
                return;
            }
        }
        ADD_FAILURE() << "not listed: " << text.toStdString();
    }
    void selectNone() { w<QListWidget>("ListBox1")->setCurrentRow(-1); }
    // Selects `uid` as a user does it `way`. For an additional discovery, `unmuted` are the
    // responders switched off and on since the last one, and `uid` must be the list's last line.
    void selectBy(SelectionWay way, Uid uid, std::initializer_list<sim::SimResponder*> unmuted = {}) {
        switch (way) {
        case SelectionWay::DeviceList:
            ShowTab(f(), Tab::Config);
            select(uid);
            break;
        case SelectionWay::PatchPage:
            ShowTab(f(), Tab::Patch);
            select(uid);
            break;
        case SelectionWay::SpecialPage:
            ShowTab(f(), Tab::Special);
            select(uid);
            break;
        case SelectionWay::AdditionalDiscovery:
            for (sim::SimResponder* r : unmuted)
                r->muted = false;
            ShowTab(f(), Tab::Config);
            press("Button37");
            break;
        }
    }

    QString text(const char* edit) { return w<QLineEdit>(edit)->text(); }
    QColor colour(const char* edit) { return FieldColor(w(edit)); }

    // GET/SET requests of `pid` that reached the line, in order, from the given packet index.
    std::vector<sim::Bytes> requests(std::uint16_t pid, std::uint8_t commandClass, std::size_t from = 0) {
        std::vector<sim::Bytes> out;
        const auto& packets = device->linePackets;
        for (std::size_t i = from; i < packets.size(); ++i) {
            const sim::Bytes& p = packets[i];
            if (p.size() < kRdmData || p[0] != kRdmStartCodeValue) continue;
            if (p[kRdmCommandClass] == commandClass && be16(&p[kRdmPid]) == pid) out.push_back(p);
        }
        return out;
    }
    // The parameter data of a request packet.
    static sim::Bytes dataOf(const sim::Bytes& packet) {
        return sim::Bytes(packet.begin() + kRdmData, packet.begin() + kRdmData + packet[kRdmPdl]);
    }
    std::size_t packetMark() { return device->linePackets.size(); }
    // RDM requests (GET or SET) sent from the packet index on.
    std::size_t parameterRequestsSince(std::size_t from) {
        std::size_t n = 0;
        const auto& packets = device->linePackets;
        for (std::size_t i = from; i < packets.size(); ++i) {
            const sim::Bytes& p = packets[i];
            if (p.size() >= kRdmData && p[0] == kRdmStartCodeValue &&
                (p[kRdmCommandClass] == kGetCommand || p[kRdmCommandClass] == kSetCommand))
                ++n;
        }
        return n;
    }
    // The modelled times in microseconds at which the GET/SET requests of `pid` went onto the
    // line, in order, from the given packet index.
    std::vector<std::uint64_t> requestMicros(std::uint16_t pid, std::uint8_t commandClass,
                                             std::size_t from = 0) {
        std::vector<std::uint64_t> out;
        const auto& packets = device->linePackets;
        for (std::size_t i = from; i < packets.size(); ++i) {
            const sim::Bytes& p = packets[i];
            if (p.size() < kRdmData || p[0] != kRdmStartCodeValue) continue;
            if (p[kRdmCommandClass] == commandClass && be16(&p[kRdmPid]) == pid)
                out.push_back(device->linePacketMicros.at(i));
        }
        return out;
    }
    // True when the user can reach the control: shown on the page in front and enabled.
    bool reachable(const char* name) { return w(name)->isVisibleTo(window.get()) && w(name)->isEnabled(); }
    // A press as the user makes it: only on a control they can reach (a failure otherwise).
    void press(const char* name) {
        if (!reachable(name)) {
            ADD_FAILURE() << name << " cannot be reached: hidden or disabled";
            return;
        }
        click(name);
    }
    // The operation lines of the log since `mark`: without traces and detail lines.
    QStringList operationLines(qsizetype mark) {
        QStringList out;
        for (const QString& line : logSince(mark)) {
            if (line.startsWith("Request: ") || line.startsWith("Response: ") || line.startsWith("   "))
                continue;
            out << line;
        }
        return out;
    }
};

// A responder answering one parameter with fixed bytes (for malformed or unusual answers).
inline void answerWith(sim::SimResponder& r, std::uint16_t pid, sim::Bytes bytes, bool listed = true) {
    r.addParameter(
        pid, [bytes](sim::SimResponder&, const sim::Bytes&) { return sim::SimReply::ack(bytes); }, {},
        listed);
}

} // namespace lumivex::test
