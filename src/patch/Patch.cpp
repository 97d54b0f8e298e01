// Patch page: reading and writing the start addresses of the listed responders, the map's blocks
// and the drag of the selected responder.
#include "patch/Patch.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "params/DeviceView.h"
#include "params/ParamAccess.h"
#include "rdm/RecordedSlots.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"
#include "views/DeviceNameDelegate.h"
#include "views/PaintBox.h"
#include "views/PatchMap.h"
#include "window/DeviceSelection.h"
#include "window/Form.h"
#include "window/LongWork.h"
#include "window/TabTable.h"
#include "window/Text.h"

namespace lumivex {
namespace {

// What Label28 shows for a selected responder without a known start address.
constexpr const char* kNoAddressShown = "---";

std::string uidOf(Uid uid) {
    return uidText(uid);
}

// A detail line about one responder.
void logAbout(Form& f, Uid uid, const std::string& text) {
    f.log.addLine("   " + uidOf(uid) + ": " + text);
}

// The entry an acknowledged DEVICE_INFO gives, with a line for every value the map cannot use.
// A footprint beyond the universe or a start address outside 1..512 leaves the start unknown, so
// the responder is neither drawn nor written.
PatchEntry entryFrom(Form& f, Uid uid, const codec::DeviceInfo& info) {
    PatchEntry entry;
    entry.footprint = info.footprint;
    if (info.footprint > kDmxSlotCount) {
        logAbout(f, uid, "footprint " + std::to_string(info.footprint) + " is more than 512 slots");
        return entry;
    }
    if (info.startAddress == codec::DeviceInfo::kNoStartAddress) {
        logAbout(f, uid, "no DMX start address (footprint " + std::to_string(info.footprint) + ")");
        return entry;
    }
    if (info.startAddress < codec::DmxStartAddress::kFirst ||
        info.startAddress > codec::DmxStartAddress::kLast) {
        logAbout(f, uid, "start address " + std::to_string(info.startAddress) + " is outside 1..512");
        return entry;
    }
    entry.start = std::uint16_t(info.startAddress - 1);
    if (!entry.fits())
        logAbout(f, uid,
                 "start address " + std::to_string(info.startAddress) + " with footprint " +
                     std::to_string(info.footprint) + " runs past slot 512");
    return entry;
}

// The selected line's responder and its entry; false when no line is selected.
bool selectedEntry(Form& f, Uid& uid, PatchEntry*& entry) {
    if (!SelectedDevice(f, uid)) return false;
    entry = f.patch.find(uid);
    return true;
}

// What the map shows: every listed responder with a known start, the selected one where it is
// dragged.
std::vector<PatchBlock> blocksOf(Form& f) {
    std::vector<PatchBlock> out;
    const int selected = DeviceListBox(f)->currentRow();
    for (int i = 0; i < f.devices.DeviceCount; ++i) {
        const PatchEntry* entry = f.patch.find(f.devices.DeviceList[std::size_t(i)]);
        if (!entry || !entry->hasStart()) continue;
        if (i == selected)
            out.push_back(
                {f.patch.shownStart(f.devices.DeviceList[std::size_t(i)], *entry), entry->footprint, true});
        else
            out.push_back({entry->start, entry->footprint, false});
    }
    return out;
}

// The map's hint for `slot`: each listed responder on it as the map shows it (UID and the name
// the device list gives it) with the slot's number in its footprint and what the slot does, as
// far as its record tells ("slot 3: Tilt").
QString hoverTextOf(Form& f, int slot) {
    QStringList parts;
    auto* list = DeviceListBox(f);
    const int selected = list->currentRow();
    for (int i = 0; i < f.devices.DeviceCount; ++i) {
        const Uid uid = f.devices.DeviceList[std::size_t(i)];
        const PatchEntry* entry = f.patch.find(uid);
        if (!entry || !entry->hasStart()) continue;
        const int start = i == selected ? f.patch.shownStart(uid, *entry) : entry->start;
        const int index = slot - start;
        if (index < 0 || index >= entry->footprint) continue;
        QString who = QString::fromStdString(uidOf(uid));
        if (i < list->count()) {
            const QString name = list->item(i)->data(kDeviceNameRole).toString();
            if (!name.isEmpty()) who += QLatin1Char(' ') + name;
        }
        QString what = QStringLiteral("slot %1").arg(index + 1);
        if (const DeviceRecord* record = f.records.find(uid)) {
            const auto names = RecordedSlotNames(*record, entry->footprint);
            if (!names[std::size_t(index)].empty())
                what += QStringLiteral(": ") + fromCp1252(names[std::size_t(index)]);
        }
        parts << who + QLatin1Char('\n') + what;
    }
    return parts.join(QLatin1Char('\n'));
}

// Label28 shows the selected responder's start address as the map shows it; then the map is
// drawn again.
void redraw(Form& f) {
    Uid uid = 0;
    PatchEntry* entry = nullptr;
    if (selectedEntry(f, uid, entry)) {
        f.w<QLabel>("Label28")->setText(entry && entry->hasStart()
                                            ? QString::number(f.patch.shownStart(uid, *entry) + 1)
                                            : QString::fromLatin1(kNoAddressShown));
    }
    PatchMapOf(f).redraw();
}

} // namespace

PatchMap& PatchMapOf(Form& f) {
    return *f.w<PaintBox>("PaintBox1")->findChild<PatchMap*>(QString(), Qt::FindDirectChildrenOnly);
}

void Button6Click(Form& f) {
    // The map shows the responders' root devices, whichever sub-device the pages show.
    SubDeviceScope root(f, kRootDevice);
    for (int i = 0; i < f.devices.DeviceCount; ++i) {
        const Uid uid = f.devices.DeviceList[std::size_t(i)];
        // Each answer goes into the record of the responder that gave it.
        const ParamReply reply = ParamExchange(f, uid, kGetCommand, kPidDeviceInfo);
        if (!reply.ack()) continue; // the entry stays as it was
        const auto info = codec::DeviceInfo::parse(reply.data);
        if (!info.decoded()) {
            logAbout(f, uid,
                     "DEVICE_INFO too short: " + std::to_string(reply.data.size()) + " of " +
                         std::to_string(codec::DeviceInfo::kMinSize) + " bytes");
            continue;
        }
        PatchEntry entry = entryFrom(f, uid, info.value);
        entry.readStart = entry.start;
        f.patch.entries[uid] = entry;
    }
    f.patch.dragOf.reset();
    SelectDeviceRow(f, -1);
    redraw(f);
}

void Button7Click(Form& f) {
    const auto& list = f.devices.DeviceList;
    const auto listed = std::span(list.data(), std::size_t(f.devices.DeviceCount));
    const auto read = [&f](Uid uid) {
        const PatchEntry* entry = f.patch.find(uid);
        return entry && entry->hasStart();
    };
    if (!std::any_of(listed.begin(), listed.end(), read)) {
        f.log.addLine("No start addresses read: nothing written. Press Read first.");
        return;
    }
    // Only what the user moved on the map goes out: an entry as the Read found it may be old by
    // now (its address changed on another page), and writing it would put the old address back.
    bool anyMoved = false;
    LongWork work(f);
    bool shownWritten = false;
    // The scope ends before the pages are drawn again below.
    std::optional<SubDeviceScope> root(std::in_place, f, kRootDevice);
    const auto moved = [&f](Uid uid) {
        const PatchEntry* entry = f.patch.find(uid);
        return entry && entry->hasStart() && entry->fits() && entry->moved();
    };
    const auto toWrite = std::count_if(listed.begin(), listed.end(), moved);
    int written = 0;
    bool stopped = false;
    for (const Uid uid : listed) {
        if (moved(uid) && work.stopped()) {
            work.sayStopped("Patch write ended after " + std::to_string(written) + " of " +
                            std::to_string(toWrite) + " moved start addresses; the others are not sent");
            stopped = true;
            break;
        }
        PatchEntry* entry = f.patch.find(uid);
        if (!entry || !entry->hasStart()) {
            logAbout(f, uid, "no start address read, not written");
            continue;
        }
        if (!entry->fits()) {
            logAbout(f, uid,
                     "start address " + std::to_string(entry->start + 1) + " with footprint " +
                         std::to_string(entry->footprint) + " does not fit into 512 slots, not written");
            continue;
        }
        if (!entry->moved()) continue;
        anyMoved = true;
        ++written;
        const codec::Bytes data = codec::encode(codec::DmxStartAddress{std::uint16_t(entry->start + 1)});
        // Failures show in the log; an acknowledged address is the responder's now.
        if (ParamExchange(f, uid, kSetCommand, kPidDmxStartAddress, data.data(), data.size()).ack()) {
            entry->readStart = entry->start;
            shownWritten = shownWritten || f.view.shown == uid;
        }
    }
    root.reset();
    if (!anyMoved && !stopped) f.log.addLine("No start address moved since the Read: nothing written.");
    // The record of the responder the pages show now holds its new address: the pages are drawn
    // from it again, so that no page offers the old address to a SET. The Patch page keeps its
    // selection and drag.
    if (shownWritten) {
        DrawSelectedRecord(f);
        PatchListClick(f);
    }
}

void PatchListClick(Form& f) {
    Uid uid = 0;
    PatchEntry* entry = nullptr;
    if (!selectedEntry(f, uid, entry)) return;
    f.w<QLineEdit>("Edit67")->setText(QString::fromStdString(uidOf(uid)));
    if (entry && entry->hasStart()) {
        f.patch.dragOf = uid;
        f.patch.dragSlot = entry->start;
    }
    redraw(f);
}

void PaintBox1MouseMove(Form& f, int slot) {
    Uid uid = 0;
    PatchEntry* entry = nullptr;
    if (!selectedEntry(f, uid, entry) || !entry || !entry->hasStart()) return;
    // Outside the grid, or a footprint that would leave the universe: the last place stays.
    const int needed = std::max<int>(entry->footprint, 1);
    if (slot < 0 || slot + needed > kDmxSlotCount) return;
    f.patch.dragOf = uid;
    f.patch.dragSlot = std::uint16_t(slot);
    redraw(f);
}

void PaintBox1MouseUp(Form& f, int slot) {
    Uid uid = 0;
    PatchEntry* entry = nullptr;
    if (!selectedEntry(f, uid, entry) || !entry || !entry->hasStart()) return;
    const std::uint16_t start = f.patch.shownStart(uid, *entry);
    if (slot < 0)
        logAbout(f, uid,
                 "released outside the map: start address " + std::to_string(start + 1) +
                     ", the last place inside it");
    entry->start = start;
    redraw(f);
}

void ConnectPatch(Form& f) {
    auto* map = new PatchMap(f.w<PaintBox>("PaintBox1"));
    map->blocks = [&f] { return blocksOf(f); };
    map->hoverText = [&f](int slot) { return hoverTextOf(f, slot); };
    QObject::connect(map, &PatchMap::dragMoved, [&f](int slot) { PaintBox1MouseMove(f, slot); });
    QObject::connect(map, &PatchMap::released, [&f](int slot) { PaintBox1MouseUp(f, slot); });
    QObject::connect(f.w<QPushButton>("Button6"), &QPushButton::clicked, [&f] { Button6Click(f); });
    QObject::connect(f.w<QPushButton>("Button7"), &QPushButton::clicked, [&f] { Button7Click(f); });
    f.tabs[Tab::Patch].listClick = PatchListClick;
    // The legend's squares in the map's own colours: 0 free, 1 used, 2 the selected responder
    // (or two others sharing a slot), 3 and more overlap.
    const char* legend[] = {"PatchLegendFree", "PatchLegendUsed", "PatchLegendShared", "PatchLegendOverlap"};
    for (int count = 0; count < 4; ++count)
        f.w<QLabel>(legend[count])
            ->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                .arg(PatchMapModel::colourOfCount(count).name()));
}

} // namespace lumivex
