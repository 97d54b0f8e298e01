// The Special tab's manufacturer parameters and its GET and SET buttons.
#include "params/Special.h"

#include "window/Form.h"

namespace lumivex {

void GetFullPidList(Form&, Uid) {}
void GetSubdeviceMode(Form&, Uid) {}
void Get16BitMode(Form&, Uid) {}
void Get16BitReceiveMode(Form&, Uid) {}
void GetDaliDecades(Form&, Uid) {}
void GetDaliRepeat(Form&, Uid) {}
void GetDiagnosticData(Form&, Uid) {}
void SetFullPidList(Form&, Uid, std::uint16_t) {}
void SetSubdeviceMode(Form&, Uid, std::uint16_t) {}
void Set16BitMode(Form&, Uid, std::uint16_t) {}
void Set16BitReceiveMode(Form&, Uid, std::uint16_t) {}
void SetDaliDecades(Form&, Uid, std::uint16_t) {}
void SetDaliRepeat(Form&, Uid, std::uint16_t) {}
void Button32Click(Form&) {}
void Button33Click(Form&) {}
void ConnectSpecial(Form&) {}

} // namespace lumivex
