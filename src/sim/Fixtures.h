// Preset responders of the virtual rig: fixtures that answer the standard identity, addressing,
// status, counter, language and reset parameters as real devices do, and the demo population.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rdm/codec/Status.h"
#include "sim/SimLine.h"
#include "sim/SimResponder.h"

namespace lumivex::sim {

struct Personality {
    std::uint16_t footprint = 0;
    std::string description;
};

// An E1.20 sensor: definition fields and the present value.
struct Sensor {
    std::uint8_t type = 0;   // 0x00 temperature, 0x0C fan speed (RPM) ...
    std::uint8_t unit = 0;   // 0x01 centigrade, 0x00 none ...
    std::uint8_t prefix = 0; // 0x00 none
    std::int16_t rangeMin = 0, rangeMax = 0, normalMin = 0, normalMax = 0;
    std::string description;
    std::int16_t value = 0, lowest = 0, highest = 0;
};

// Everything a fixture is built from. Parameters whose optional is empty (or whose flag is false)
// are not supported: the fixture answers NACK unknown PID for them.
// E1.37-1 dimmer parameters and the manufacturer's min/max mode (0x8341). Levels are given at full
// 16-bit scale, as the protocol carries them; a fixture of lower resolution keeps its low bits 0.
struct DimmerDesign {
    std::uint8_t resolutionBits = 8;
    std::uint16_t minLevelLower = 0x0000, minLevelUpper = 0xFE00;
    std::uint16_t maxLevelLower = 0x0100, maxLevelUpper = 0xFF00;
    // Descriptions of settings 1 .. n; the frequencies in Hz (0xFFFFFFFF: not given).
    std::vector<std::string> curves = {"Linear"};
    std::vector<std::string> responseTimes = {"Fast"};
    struct Frequency {
        std::uint32_t hz = 0;
        std::string description;
    };
    std::vector<Frequency> frequencies = {{1000, "Standard"}};
    // Whether the manufacturer's min/max mode is served, and its value at power-up.
    bool minMaxMode = true;
    std::uint8_t minMaxModeValue = 0;
    // The manufacturer's user curves (0xDCCD): curves userCurveFirst .. userCurveLast (numbers in
    // `curves`) may be written; 0: the parameter is not served. Every curve reads back as nine
    // points; `curvePoints` gives them by curve (missing entries: the straight line).
    std::uint8_t userCurveFirst = 0, userCurveLast = 0;
    std::vector<std::array<std::uint8_t, 9>> curvePoints;
};

// One DMX slot as SLOT_INFO, SLOT_DESCRIPTION and DEFAULT_SLOT_VALUE tell it: a primary slot's
// label id names its function; a secondary slot's label id is its primary slot's offset.
struct SlotDesign {
    std::uint8_t type = 0;
    std::uint16_t labelId = 0xFFFF;
    std::string description;
    std::uint8_t defaultValue = 0;
};

struct FixtureDesign {
    std::uint16_t modelId = 0x0001;
    std::uint16_t category = 0x0100;
    std::uint32_t softwareVersionId = 0x01000000;
    std::string softwareVersionLabel = "1.0.0";
    std::optional<std::string> manufacturerLabel;
    std::optional<std::string> modelDescription;
    std::optional<std::string> deviceLabel;
    // Empty: the fixture has no DMX footprint (start address 0xFFFF, no DMX_START_ADDRESS).
    std::vector<Personality> personalities;
    std::uint8_t personality = 1;
    std::uint16_t startAddress = 1;
    // The slots of the widest personality; a personality of footprint n has the first n. Empty:
    // no slot parameters.
    std::vector<SlotDesign> dmxSlots;
    std::vector<Sensor> sensors;
    // Conditions the fixture reports in STATUS_MESSAGES; empty with `statusMessages` set: all is well.
    bool statusMessages = true;
    std::vector<codec::StatusMessage> status;
    std::optional<std::uint32_t> deviceHours, lampHours, powerCycles;
    bool commsStatus = true;
    // ISO 639-1 codes, first letter in the high byte; empty: no language parameters.
    std::vector<std::uint16_t> languages;
    std::optional<std::string> manufacturerUrl, productUrl;
    // The serial number may be written once while it is empty (a one-time setting).
    std::optional<std::string> serialNumber;
    bool identifyMode = true;
    bool factoryDefaults = true;
    // RESET_DEVICE: none, warm only, or warm and cold.
    enum class Reset { None, Warm, WarmAndCold } reset = Reset::WarmAndCold;
    // E1.37-1 lock: while the lock state is not 0, settings answer NACK write protect.
    bool lock = false;
    std::uint8_t lockState = 0;
    std::uint16_t lockPin = 0;
    // LOCK_PIN answers a GET with the PIN (most fixtures never give it back).
    bool lockPinReadable = false;
    // Descriptions of the lock states 1 .. n (state 0 is unlocked).
    std::vector<std::string> lockStates = {"Locked"};
    // E1.20 display and pan/tilt options (moving heads).
    bool panTilt = false;
    // FACTORY_DEFAULTS SET answers ACK_TIMER (the restore takes a while) instead of ACK.
    bool slowFactoryDefaults = false;
    // Empty: no dimmer parameters.
    std::optional<DimmerDesign> dimmer;
    // The sub-devices DEVICE_INFO reports (a responder that has them answers for them itself).
    std::uint16_t subDeviceCount = 0;
};

// A responder built from a FixtureDesign. The design is kept as the factory state; the live state
// below is what GETs report and SETs change.
class Fixture : public SimResponder {
  public:
    Fixture(Uid uid, FixtureDesign design);
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    const FixtureDesign& factory() const { return factory_; }
    // The DMX footprint of the current personality (0 without personalities).
    std::uint16_t footprint() const;
    bool locked() const { return lock && lockState != 0; }

    // Live state.
    std::string label;
    std::uint8_t personality = 1;
    std::uint16_t startAddress = 1;
    bool identify = false;
    std::uint8_t identifyModeValue = 0;
    std::uint16_t language = 0;
    std::string serialNumber;
    std::vector<codec::StatusMessage> status;
    std::vector<Sensor> sensors;
    std::uint32_t deviceHours = 0, lampHours = 0, powerCycles = 0;
    std::uint16_t shortMessages = 0, lengthMismatches = 0, checksumFails = 0;
    bool lock = false;
    std::uint8_t lockState = 0;
    std::uint16_t lockPin = 0;
    bool lockPinReadable = false;
    std::uint8_t displayInvert = 0, panInvert = 0, tiltInvert = 0, panTiltSwap = 0;
    // Dimmer state at full 16-bit scale; settings are numbered from 1.
    std::uint16_t minLevelIncreasing = 0, minLevelDecreasing = 0, maxLevel = 0;
    std::uint8_t onBelowMinimum = 0;
    std::uint8_t curve = 1, responseTime = 1, frequency = 1;
    std::uint8_t minMaxMode = 0;
    // The nine points of every curve, by curve number - 1.
    std::vector<std::array<std::uint8_t, 9>> curvePoints;
    // Counts of the actions taken, for tests.
    int warmResets = 0, coldResets = 0, factoryResets = 0;

  private:
    void addIdentity();
    void addDmxSetup();
    void addStatus();
    void addLanguages();
    void addInfoTexts();
    void addControl();
    void addLock();
    void addSensors();
    void addPanTilt();
    void addSlots();
    void addDimmer();
    void addUserCurves();
    void restoreDimmerSettings();
    // Settings answer NACK write protect while the fixture is locked; returns that answer or nothing.
    std::optional<SimReply> writeProtected() const;
    void restoreFactorySettings();

    FixtureDesign factory_;
};

// Preset fixtures. The UIDs of the defaults are those of the demo rig.
// From the controller's own maker (the prototype manufacturer id range):
std::unique_ptr<Fixture> makeDimmerPack(Uid uid = makeUid(0x7FF0, 0x10000001));
// The dimmer pack's design (8-bit levels), and the same pack with 16-bit levels, for tests that
// change a detail before they build the fixture.
FixtureDesign dimmerPackDesign();
FixtureDesign dimmerPack16Design();
std::unique_ptr<Fixture> makeRelayPack(Uid uid = makeUid(0x7FF0, 0x20000002));
std::unique_ptr<Fixture> makeMovingHead(Uid uid = makeUid(0x7FF1, 0x30000003));
std::unique_ptr<Fixture> makeLockedDevice(Uid uid = makeUid(0x7FF2, 0x40000004));
// A fog machine from a maker outside the controller's extended list.
std::unique_ptr<Fixture> makeUnknownMakerFixture(Uid uid = makeUid(0x7FFE, 0x00C0FFEE));

// The demo population: one of each preset.
void addDemoRig(SimLine& line);

} // namespace lumivex::sim
