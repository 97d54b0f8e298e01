// Hold modes, hold level, power state, display and pan/tilt options.
#include "params/Hold.h"

#include "window/Form.h"

namespace lumivex {

QString HoldModeName(int) {
    return {};
}
QString PowerStateName(int) {
    return {};
}
void GetDmxHoldMode(Form&, Uid) {}
void GetMasterHoldMode(Form&, Uid) {}
void GetHoldLevel(Form&, Uid) {}
void GetPowerState(Form&, Uid) {}
void GetDisplayInvert(Form&, Uid) {}
void GetPanInvert(Form&, Uid) {}
void GetTiltInvert(Form&, Uid) {}
void GetPanTiltSwap(Form&, Uid) {}
void SetDmxHoldMode(Form&, Uid, std::uint16_t) {}
void SetDmxIn1HoldMode(Form&, Uid, std::uint16_t) {}
void SetMasterHoldMode(Form&, Uid, std::uint16_t) {}
void SetDmxIn2HoldMode(Form&, Uid, std::uint16_t) {}
void SetHoldLevel(Form&, Uid, std::uint16_t) {}
void SetDisplayInvert(Form&, Uid, std::uint16_t) {}
void SetPanInvert(Form&, Uid, std::uint16_t) {}
void SetTiltInvert(Form&, Uid, std::uint16_t) {}
void SetPanTiltSwap(Form&, Uid, std::uint16_t) {}
void SetPowerState(Form&, Uid) {}
void UpDown2Click(Form&) {}
void UpDown27Click(Form&) {}
void UpDown44Click(Form&) {}
void Button18Click(Form&) {}
void Button34Click(Form&) {}
void Button45Click(Form&) {}
void ScrollBar28Change(Form&) {}
void ConnectHold(Form&) {}

} // namespace lumivex
