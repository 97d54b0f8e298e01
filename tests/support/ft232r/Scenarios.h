// What sits behind the emulated FT232R: a Pro widget, or a bare chip on a DMX line. Each has one
// dimmer pack on its line. Faults are switched on the model (setSilent, unplugAfterWrites) or on
// its serial side (garbageBeforeAnswer, truncateAnswerTo, parametersDelayMs).
#pragma once

#include <memory>

#include "base/Uid.h"
#include "support/ft232r/Ft232rModel.h"

namespace lumivex::test::ft232r {

// The responder on the line of both scenarios.
inline constexpr Uid kLineResponder = makeUid(0x7FF0, 0x10000001);

// A Pro widget (firmware 2.4, break 90 us, MAB 10 us, 40 packets/s, serial 12345678): answers
// labels 3 and 10, takes label 7 and answers with the RDM reply as label 5 or with label 12, takes
// label 6.
std::unique_ptr<Ft232rModel> proWidget();

// A bare chip: silent to label 3; after a break and a request, the reply with the one leading
// byte the line delivers ahead of it.
std::unique_ptr<Ft232rModel> bareChip();

} // namespace lumivex::test::ft232r
