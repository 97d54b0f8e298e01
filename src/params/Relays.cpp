// Relay pack parameters: trigger polarity, trigger slot, monostable time, fast and exclusive mode.
#include "params/Relays.h"

#include "window/Form.h"

namespace lumivex {

void GetTriggerPolarity(Form&, Uid) {}
void GetInternalPatching(Form&, Uid) {}
void GetMonostableTime(Form&, Uid) {}
void GetFastMode(Form&, Uid) {}
void GetExclusiveMode(Form&, Uid) {}
void SetTriggerPolarity(Form&, Uid, int, std::uint8_t) {}
void SetInternalPatching(Form&, Uid, int, std::uint8_t) {}
void SetMonostableTime(Form&, Uid, int, std::uint8_t) {}
void SetFastMode(Form&, Uid, std::uint8_t) {}
void SetExclusiveMode(Form&, Uid, std::uint8_t) {}
QString MonostableText(int, bool) {
    return {};
}
int MonostablePosition(std::uint8_t) {
    return 4;
}
void Button30Click(Form&) {}
void Button31Click(Form&) {}
void ConnectRelays(Form&) {}

} // namespace lumivex
