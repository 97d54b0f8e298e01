// The demo's virtual rig.
#include "sim/DemoRig.h"

#include "sim/Fixtures.h"
#include "sim/HoldRig.h"
#include "sim/ManufacturerPids.h"
#include "sim/PatchRig.h"
#include "sim/SensorRig.h"
#include "sim/SubDeviceRig.h"

namespace lumivex::sim {

DemoRig::DemoRig(Clock& clock, bool patchRig) : device(clock, DeviceKind::ProWidget) {
    device.keepRecords = false;
    addDemoRig(device.line);
    // The moving head and the fog machine describe their makers' own parameters (both use 0x8123).
    describeDemoRig(device.line);
    // Hold modes and power states on the dimmer and relay packs; the locked LED driver's config
    // access.
    addDemoHold(device.line, clock);
    device.line.add(makeSensorBox());
    // A dimmer rack whose twelve channels are sub-devices.
    device.line.add(makeDimmerRack());
    device.inputFeed = &dmxSource;
    if (patchRig) addPatchRig(device.line);
}

} // namespace lumivex::sim
