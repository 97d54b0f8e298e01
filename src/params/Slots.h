// Slot information: what each DMX slot of a responder does (SLOT_INFO, SLOT_DESCRIPTION per slot,
// DEFAULT_SLOT_VALUE), read into the responder's record with the read-all. The Patch map and the
// DMX-Tx faders name slots from the record (rdm/RecordedSlots.h).
#pragma once

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Each of the three is read where the responder lists it: SLOT_INFO, then the description of
// every slot it names (of every slot of the DEVICE_INFO footprint without it, at most 512), then
// the default values. One detail line per slot ("   slot 3: Tilt, default 128"); the DMX-Tx
// page's names follow.
void GetSlotInformation(Form& f, Uid uid);

} // namespace lumivex
