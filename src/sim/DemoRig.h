// The virtual rig of the demo: a Pro widget with a few fixtures, a sensor box and a DMX source the
// widget hears once asked to; with the patch rig, eight more responders with overlapping
// footprints. The demo program and the screenshot tour start the window on it.
#pragma once

#include "base/Clock.h"
#include "sim/SimDevice.h"
#include "sim/SimDmx.h"

namespace lumivex::sim {

struct DemoRig {
    SimDevice device;
    DmxInputFeed dmxSource;

    DemoRig(Clock& clock, bool patchRig);
};

} // namespace lumivex::sim
