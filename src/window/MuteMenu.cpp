// The Special tab's mute menu: its target and its captions.
#include "window/MuteMenu.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "window/Form.h"

namespace lumivex {
namespace {

struct MuteCaptionRow {
    const char* mute;
    const char* unmute;
};
constexpr MuteCaptionRow kMuteCaptions[] = {
    {"  MUTE DEV", "UNMUTE DEV"}, // kMuteDevice
    {"  MUTE MFR", "UNMUTE MFR"}, // kMuteManufacturer
    {"  MUTE ALL", "UNMUTE ALL"}, // kMuteAll
};

int clampMode(int mode) {
    return std::clamp(mode, int(kMuteDevice), int(kMuteAll));
}

} // namespace

void ShowMuteTarget(Form& f, int mode) {
    mode = clampMode(mode);
    DeviceListState& d = f.devices;
    switch (mode) {
    case kMuteDevice:
        d.MuteTarget = d.SpecialTabDevice;
        break;
    case kMuteManufacturer:
        d.MuteTarget = manufacturerBroadcast(uidManufacturer(f.params.LastReadDevice));
        break;
    default:
        d.MuteTarget = kBroadcastUid;
        break;
    }
    ShowMuteCaptions(f, mode);
}

void ShowMuteCaptions(Form& f, int mode) {
    const MuteCaptionRow& row = kMuteCaptions[clampMode(mode)];
    f.w<QPushButton>("Button43")->setText(QString::fromLatin1(row.mute));
    f.w<QPushButton>("Button44")->setText(QString::fromLatin1(row.unmute));
    f.w<QLabel>("Label79")->setText("DEVICE: " + QString::fromStdString(uidText(f.devices.MuteTarget)));
}

} // namespace lumivex
