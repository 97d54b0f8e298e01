// Preset fixtures: parameter handlers that answer like real firmware, and the demo population.
#include "sim/Fixtures.h"

#include <algorithm>
#include <utility>

#include "rdm/codec/Dimmer.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Lock.h"
#include "rdm/codec/Sensors.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Slots.h"
#include "rdm/codec/Status.h"
#include "sim/RelayRig.h"

namespace lumivex::sim {
namespace {

// E1.20 status message ids used by the presets.
constexpr std::uint16_t kStsOvertemp = 0x0021;
constexpr std::uint16_t kStsBreakerTrip = 0x0042;
constexpr std::uint16_t kStsReady = 0x0050;
constexpr std::uint16_t kStsLowFluid = 0x0052;

using codec::kLabelMax;
using codec::languageCode;
// At most this many messages fit one response (25 x 9 = 225 bytes of a 231-byte PDL).
constexpr std::size_t kStatusMessagesPerResponse = 25;

SimReply formatError() {
    return SimReply::nack(kNackFormatError);
}
SimReply outOfRange() {
    return SimReply::nack(kNackDataOutOfRange);
}

// A text as a fixture sends it: cut to the longest text the parameter allows.
std::string cut(const std::string& text, std::size_t max = kLabelMax) {
    return text.substr(0, max);
}

// An ACK carrying the encoded value.
template <class T>
SimReply ackWith(const T& value) {
    return SimReply::ack(codec::encode(value));
}

// The request data of a GET or SET as the fixed layout T: nothing when the data is shorter or
// longer (the fixture answers NACK format error then). Values are the handler's to check.
template <class T>
std::optional<T> exactly(const Bytes& data) {
    if (data.size() != T::kMinSize) return std::nullopt;
    return T::parse(data).value;
}

codec::SensorValue sensorValue(std::size_t number, const Sensor& s) {
    return {std::uint8_t(number), s.value, s.lowest, s.highest, s.value};
}

// A GET that takes no request data.
template <class Fn>
SimResponder::Handler getNoData(Fn fn) {
    return [fn](SimResponder&, const Bytes& data) -> SimReply {
        if (!data.empty()) return formatError();
        return fn();
    };
}

} // namespace

Fixture::Fixture(Uid uid, FixtureDesign design) : SimResponder(uid), factory_(std::move(design)) {
    label = factory_.deviceLabel.value_or("");
    personality = factory_.personality;
    startAddress = factory_.startAddress;
    language = factory_.languages.empty() ? 0 : factory_.languages.front();
    serialNumber = factory_.serialNumber.value_or("");
    status = factory_.status;
    sensors = factory_.sensors;
    deviceHours = factory_.deviceHours.value_or(0);
    lampHours = factory_.lampHours.value_or(0);
    powerCycles = factory_.powerCycles.value_or(0);
    lock = factory_.lock;
    lockState = factory_.lockState;
    lockPin = factory_.lockPin;
    lockPinReadable = factory_.lockPinReadable;
    if (factory_.dimmer) {
        restoreDimmerSettings();
        const DimmerDesign& d = *factory_.dimmer;
        // A straight line through (0, 0) and (256, 255) at the nine inputs 0, 32, ..., 256.
        constexpr std::array<std::uint8_t, 9> kStraight = {0, 31, 63, 95, 127, 159, 191, 223, 255};
        curvePoints.assign(d.curves.size(), kStraight);
        for (std::size_t i = 0; i < curvePoints.size() && i < d.curvePoints.size(); ++i)
            curvePoints[i] = d.curvePoints[i];
    }

    addIdentity();
    addDmxSetup();
    addStatus();
    addLanguages();
    addInfoTexts();
    addControl();
    if (factory_.lock) addLock();
    if (!factory_.sensors.empty()) addSensors();
    if (factory_.panTilt) addPanTilt();
    if (!factory_.dmxSlots.empty()) addSlots();
    if (factory_.dimmer) addDimmer();
}

std::uint16_t Fixture::footprint() const {
    if (personality == 0 || personality > factory_.personalities.size()) return 0;
    return factory_.personalities[personality - 1].footprint;
}

std::optional<SimReply> Fixture::writeProtected() const {
    if (locked()) return SimReply::nack(kNackWriteProtect);
    return std::nullopt;
}

// The dimmer settings of a new pack. User curves are the user's data and survive a factory reset.
void Fixture::restoreDimmerSettings() {
    if (!factory_.dimmer) return;
    const DimmerDesign& d = *factory_.dimmer;
    minLevelIncreasing = minLevelDecreasing = d.minLevelLower;
    onBelowMinimum = 0;
    maxLevel = d.maxLevelUpper;
    curve = responseTime = frequency = 1;
    minMaxMode = d.minMaxModeValue;
}

void Fixture::restoreFactorySettings() {
    label = factory_.deviceLabel.value_or("");
    identifyModeValue = 0;
    language = factory_.languages.empty() ? 0 : factory_.languages.front();
    displayInvert = panInvert = tiltInvert = panTiltSwap = 0;
    restoreDimmerSettings();
    ++factoryResets;
}

void Fixture::addIdentity() {
    // DEVICE_INFO and SOFTWARE_VERSION_LABEL are required of every responder and so not listed.
    addParameter(kPidDeviceInfo, getNoData([this] {
                     codec::DeviceInfo info;
                     info.protocolVersion = 0x0100; // RDM protocol version 1.0
                     info.modelId = factory_.modelId;
                     info.category = factory_.category;
                     info.softwareVersionId = factory_.softwareVersionId;
                     info.footprint = footprint();
                     info.personality = factory_.personalities.empty() ? 0 : personality;
                     info.personalityCount = std::uint8_t(factory_.personalities.size());
                     info.startAddress = footprint() == 0 ? codec::DeviceInfo::kNoStartAddress : startAddress;
                     info.subDeviceCount = factory_.subDeviceCount;
                     info.sensorCount = std::uint8_t(sensors.size());
                     return ackWith(info);
                 }),
                 {}, false);
    addParameter(kPidSoftwareVersionLabel,
                 getNoData([this] { return ackWith(codec::Text{cut(factory_.softwareVersionLabel)}); }), {},
                 false);
    if (factory_.manufacturerLabel)
        addParameter(kPidManufacturerLabel,
                     getNoData([this] { return ackWith(codec::Text{cut(*factory_.manufacturerLabel)}); }));
    if (factory_.modelDescription)
        addParameter(kPidDeviceModelDescription,
                     getNoData([this] { return ackWith(codec::Text{cut(*factory_.modelDescription)}); }));
    if (factory_.deviceLabel)
        addParameter(kPidDeviceLabel, getNoData([this] { return ackWith(codec::Text{cut(label)}); }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         const auto request = codec::Text::parse(data);
                         if (!request.ok()) return formatError();
                         if (auto protect = writeProtected()) return *protect;
                         label = request.value.text;
                         return SimReply::ack();
                     });
}

void Fixture::addDmxSetup() {
    if (factory_.personalities.empty()) return;
    // DMX_START_ADDRESS is required of responders with a footprint and so not listed.
    addParameter(
        kPidDmxStartAddress, getNoData([this] { return ackWith(codec::DmxStartAddress{startAddress}); }),
        [this](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::DmxStartAddress>(data);
            if (!request) return formatError();
            if (auto protect = writeProtected()) return *protect;
            if (request->address < codec::DmxStartAddress::kFirst ||
                request->address > codec::DmxStartAddress::kLast)
                return outOfRange();
            startAddress = request->address;
            return SimReply::ack();
        },
        false);
    addParameter(
        kPidDmxPersonality, getNoData([this] {
            return ackWith(codec::CurrentOfCount{personality, std::uint8_t(factory_.personalities.size())});
        }),
        [this](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            if (auto protect = writeProtected()) return *protect;
            if (request->value < 1 || request->value > factory_.personalities.size()) return outOfRange();
            personality = request->value;
            return SimReply::ack();
        });
    addParameter(kPidDmxPersonalityDescription, [this](SimResponder&, const Bytes& data) -> SimReply {
        const auto request = exactly<codec::ByteValue>(data);
        if (!request) return formatError();
        const std::uint8_t number = request->value;
        if (number < 1 || number > factory_.personalities.size()) return outOfRange();
        const Personality& p = factory_.personalities[number - 1];
        return ackWith(codec::PersonalityDescription{number, p.footprint, cut(p.description)});
    });
}

void Fixture::addStatus() {
    if (factory_.statusMessages) {
        addParameter(kPidStatusMessages, [this](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            std::uint8_t wanted = request->value;
            if (wanted < kStatusGetLastMessage || wanted > kStatusError) return outOfRange();
            // The conditions persist, so "last message" reports them again like the others.
            if (wanted == kStatusGetLastMessage) wanted = kStatusAdvisory;
            codec::StatusMessages reply;
            for (const codec::StatusMessage& m : status) {
                if ((m.type & 0x0F) < wanted || reply.messages.size() == kStatusMessagesPerResponse) continue;
                reply.messages.push_back(m);
            }
            return ackWith(reply);
        });
    }
    // Counters: device hours cannot be reset, lamp hours and power cycles can (lamp change,
    // service).
    struct Counter {
        std::uint16_t pid;
        bool supported;
        std::uint32_t* value;
        bool settable;
    };
    const Counter counters[] = {
        {kPidDeviceHours, factory_.deviceHours.has_value(), &deviceHours, false},
        {kPidLampHours, factory_.lampHours.has_value(), &lampHours, true},
        {kPidDevicePowerCycles, factory_.powerCycles.has_value(), &powerCycles, true},
    };
    for (const Counter& c : counters) {
        if (!c.supported) continue;
        std::uint32_t* value = c.value;
        bool settable = c.settable;
        addParameter(c.pid, getNoData([value] { return ackWith(codec::Counter{*value}); }),
                     [this, value, settable](SimResponder&, const Bytes& data) -> SimReply {
                         const auto request = exactly<codec::Counter>(data);
                         if (!request) return formatError();
                         if (!settable) return SimReply::nack(kNackWriteProtect);
                         if (auto protect = writeProtected()) return *protect;
                         *value = request->value;
                         return SimReply::ack();
                     });
    }
    if (factory_.commsStatus) {
        addParameter(kPidCommsStatus, getNoData([this] {
                         return ackWith(codec::CommsStatus{shortMessages, lengthMismatches, checksumFails});
                     }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         if (!data.empty()) return formatError();
                         shortMessages = lengthMismatches = checksumFails = 0;
                         return SimReply::ack();
                     });
    }
}

void Fixture::addLanguages() {
    if (factory_.languages.empty()) return;
    addParameter(kPidLanguageCapabilities,
                 getNoData([this] { return ackWith(codec::LanguageList{factory_.languages}); }));
    addParameter(kPidLanguage, getNoData([this] { return ackWith(codec::Language{language}); }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     const auto request = exactly<codec::Language>(data);
                     if (!request) return formatError();
                     if (auto protect = writeProtected()) return *protect;
                     const std::uint16_t code = request->code;
                     const auto& known = factory_.languages;
                     if (std::find(known.begin(), known.end(), code) == known.end()) return outOfRange();
                     language = code;
                     return SimReply::ack();
                 });
}

void Fixture::addInfoTexts() {
    // E1.37-5 texts may be longer than labels; the PDL limit of a response is the bound.
    if (factory_.manufacturerUrl)
        addParameter(kPidManufacturerUrl, getNoData([this] {
                         return ackWith(codec::Text{cut(*factory_.manufacturerUrl, kRdmMaxPdl)});
                     }));
    if (factory_.productUrl)
        addParameter(kPidProductUrl, getNoData([this] {
                         return ackWith(codec::Text{cut(*factory_.productUrl, kRdmMaxPdl)});
                     }));
    if (factory_.serialNumber)
        addParameter(kPidSerialNumber,
                     getNoData([this] { return ackWith(codec::Text{cut(serialNumber, kRdmMaxPdl)}); }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         const auto request = codec::Text::parse(data);
                         if (!request.ok()) return formatError();
                         // A one-time setting: only an empty serial number may be written.
                         if (!serialNumber.empty()) return SimReply::nack(kNackWriteProtect);
                         serialNumber = request.value.text;
                         return SimReply::ack();
                     });
}

void Fixture::addControl() {
    // IDENTIFY_DEVICE is required of every responder and so not listed.
    addParameter(
        kPidIdentifyDevice,
        getNoData([this] { return ackWith(codec::ByteValue{std::uint8_t(identify ? 1 : 0)}); }),
        [this](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            if (request->value > 1) return outOfRange();
            identify = request->value == 1;
            return SimReply::ack();
        },
        false);
    if (factory_.identifyMode)
        addParameter(kPidIdentifyMode,
                     getNoData([this] { return ackWith(codec::ByteValue{identifyModeValue}); }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         const auto request = exactly<codec::ByteValue>(data);
                         if (!request) return formatError();
                         if (request->value != 0x00 && request->value != 0xFF) return outOfRange();
                         if (auto protect = writeProtected()) return *protect;
                         identifyModeValue = request->value;
                         return SimReply::ack();
                     });
    if (factory_.factoryDefaults)
        addParameter(kPidFactoryDefaults, getNoData([this] {
                         bool atDefaults =
                             label == factory_.deviceLabel.value_or("") && identifyModeValue == 0;
                         return ackWith(codec::ByteValue{std::uint8_t(atDefaults ? 1 : 0)});
                     }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         if (!data.empty()) return formatError();
                         if (auto protect = writeProtected()) return *protect;
                         restoreFactorySettings();
                         // The restore takes a while: "ask again in 1 s" (units of 100 ms).
                         if (factory_.slowFactoryDefaults)
                             return {SimReply::AckTimer, codec::encode(codec::Word{10}), 0};
                         return SimReply::ack();
                     });
    if (factory_.reset != FixtureDesign::Reset::None)
        addParameter(kPidResetDevice, {}, [this](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            const bool cold = request->value == 0xFF;
            if (request->value != 0x01 && !(cold && factory_.reset == FixtureDesign::Reset::WarmAndCold))
                return outOfRange();
            // A restart forgets the identify state and the discovery mute.
            identify = false;
            muted = false;
            if (cold) {
                ++coldResets;
                ++powerCycles;
            } else {
                ++warmResets;
            }
            return SimReply::ack();
        });
}

void Fixture::addLock() {
    addParameter(kPidLockState, getNoData([this] {
                     return ackWith(codec::LockState{lockState, std::uint8_t(factory_.lockStates.size())});
                 }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     const auto request = exactly<codec::LockStateSet>(data);
                     if (!request) return formatError();
                     if (request->pin != lockPin) return outOfRange();
                     if (request->state > factory_.lockStates.size()) return outOfRange();
                     lockState = request->state;
                     return SimReply::ack();
                 });
    addParameter(kPidLockStateDescription, [this](SimResponder&, const Bytes& data) -> SimReply {
        const auto request = exactly<codec::ByteValue>(data);
        if (!request) return formatError();
        const std::uint8_t state = request->value;
        if (state < 1 || state > factory_.lockStates.size()) return outOfRange();
        return ackWith(codec::LockStateDescription{state, cut(factory_.lockStates[state - 1])});
    });
    // The PIN can be changed; read back only while lockPinReadable (as if no GET were defined).
    addParameter(kPidLockPin, getNoData([this] {
                     if (!lockPinReadable) return SimReply::nack(kNackUnsupportedCommandClass);
                     return ackWith(codec::Word{lockPin});
                 }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     const auto request = exactly<codec::LockPinSet>(data);
                     if (!request) return formatError();
                     // A current PIN above 9999 cannot be the fixture's: out of range like a new one above
                     // it.
                     if (request->currentPin != lockPin || request->newPin > codec::LockPinSet::kMaxPin)
                         return outOfRange();
                     lockPin = request->newPin;
                     return SimReply::ack();
                 });
}

void Fixture::addSensors() {
    addParameter(kPidSensorDefinition, [this](SimResponder&, const Bytes& data) -> SimReply {
        const auto request = exactly<codec::ByteValue>(data);
        if (!request) return formatError();
        const std::uint8_t number = request->value;
        if (number >= sensors.size()) return outOfRange();
        const Sensor& s = sensors[number];
        codec::SensorDefinition d;
        d.sensor = number;
        d.type = s.type;
        d.unit = s.unit;
        d.prefix = s.prefix;
        d.rangeMin = s.rangeMin;
        d.rangeMax = s.rangeMax;
        d.normalMin = s.normalMin;
        d.normalMax = s.normalMax;
        d.recordedSupport = codec::SensorDefinition::kRecordedValue | codec::SensorDefinition::kLowestHighest;
        d.description = cut(s.description);
        return ackWith(d);
    });
    addParameter(
        kPidSensorValue,
        [this](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            if (request->value >= sensors.size()) return outOfRange();
            return ackWith(sensorValue(request->value, sensors[request->value]));
        },
        [this](SimResponder&, const Bytes& data) -> SimReply {
            // Resets lowest and highest to the present value; 0xFF resets all sensors.
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            const std::uint8_t number = request->value;
            if (number != 0xFF && number >= sensors.size()) return outOfRange();
            for (std::size_t i = 0; i < sensors.size(); ++i) {
                if (number != 0xFF && i != number) continue;
                sensors[i].lowest = sensors[i].highest = sensors[i].value;
            }
            const std::size_t n = number == 0xFF ? 0 : number;
            return ackWith(sensorValue(n, sensors[n]));
        });
}

void Fixture::addPanTilt() {
    struct Option {
        std::uint16_t pid;
        std::uint8_t* value;
        std::uint8_t max;
    };
    const Option options[] = {
        {kPidDisplayInvert, &displayInvert, 2}, // off, on, auto
        {kPidPanInvert, &panInvert, 1},
        {kPidTiltInvert, &tiltInvert, 1},
        {kPidPanTiltSwap, &panTiltSwap, 1},
    };
    for (const Option& o : options) {
        std::uint8_t* value = o.value;
        std::uint8_t max = o.max;
        addParameter(o.pid, getNoData([value] { return ackWith(codec::ByteValue{*value}); }),
                     [this, value, max](SimResponder&, const Bytes& data) -> SimReply {
                         const auto request = exactly<codec::ByteValue>(data);
                         if (!request) return formatError();
                         if (request->value > max) return outOfRange();
                         if (auto protect = writeProtected()) return *protect;
                         *value = request->value;
                         return SimReply::ack();
                     });
    }
}

// The slots of the current personality's footprint.
void Fixture::addSlots() {
    const auto shown = [this] { return std::min<std::size_t>(footprint(), factory_.dmxSlots.size()); };
    addParameter(codec::kPidSlotInfo, getNoData([this, shown] {
                     codec::SlotInfo info;
                     for (std::size_t i = 0; i < shown(); ++i)
                         info.entries.push_back(
                             {std::uint16_t(i), factory_.dmxSlots[i].type, factory_.dmxSlots[i].labelId});
                     return ackWith(info);
                 }));
    addParameter(codec::kPidSlotDescription, [this, shown](SimResponder&, const Bytes& data) -> SimReply {
        const auto request = exactly<codec::Word>(data);
        if (!request) return formatError();
        if (request->value >= shown() || factory_.dmxSlots[request->value].description.empty())
            return outOfRange();
        return ackWith(
            codec::SlotDescription{request->value, cut(factory_.dmxSlots[request->value].description)});
    });
    addParameter(codec::kPidDefaultSlotValue, getNoData([this, shown] {
                     codec::DefaultSlotValues values;
                     for (std::size_t i = 0; i < shown(); ++i)
                         values.entries.push_back({std::uint16_t(i), factory_.dmxSlots[i].defaultValue});
                     return ackWith(values);
                 }));
}

void Fixture::addDimmer() {
    const DimmerDesign& d = *factory_.dimmer;
    addParameter(kPidDimmerInfo, getNoData([&d] {
                     return ackWith(codec::DimmerInfo{d.minLevelLower, d.minLevelUpper, d.maxLevelLower,
                                                      d.maxLevelUpper, std::uint8_t(d.curves.size()),
                                                      d.resolutionBits, 0});
                 }));
    addParameter(
        kPidMinimumLevel, getNoData([this] {
            return ackWith(codec::MinimumLevel{minLevelIncreasing, minLevelDecreasing, onBelowMinimum});
        }),
        [this, &d](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::MinimumLevel>(data);
            if (!request) return formatError();
            const auto inRange = [&d](std::uint16_t level) {
                return level >= d.minLevelLower && level <= d.minLevelUpper;
            };
            if (!inRange(request->increasing) || !inRange(request->decreasing) || request->onBelowMinimum > 1)
                return outOfRange();
            if (auto protect = writeProtected()) return *protect;
            minLevelIncreasing = request->increasing;
            minLevelDecreasing = request->decreasing;
            onBelowMinimum = request->onBelowMinimum;
            return SimReply::ack();
        });
    addParameter(kPidMaximumLevel, getNoData([this] { return ackWith(codec::Word{maxLevel}); }),
                 [this, &d](SimResponder&, const Bytes& data) -> SimReply {
                     const auto request = exactly<codec::Word>(data);
                     if (!request) return formatError();
                     if (request->value < d.maxLevelLower || request->value > d.maxLevelUpper)
                         return outOfRange();
                     if (auto protect = writeProtected()) return *protect;
                     maxLevel = request->value;
                     return SimReply::ack();
                 });
    // A setting list: the current setting and its count, a SET of 1 .. count, and the description GET.
    const auto addSetting = [this](std::uint16_t pid, std::uint16_t descriptionPid, std::uint8_t* current,
                                   std::size_t count, std::function<Bytes(std::uint8_t)> describe) {
        addParameter(pid, getNoData([current, count] {
                         return ackWith(codec::CurrentOfCount{*current, std::uint8_t(count)});
                     }),
                     [this, current, count](SimResponder&, const Bytes& data) -> SimReply {
                         const auto request = exactly<codec::ByteValue>(data);
                         if (!request) return formatError();
                         if (request->value < 1 || request->value > count) return outOfRange();
                         if (auto protect = writeProtected()) return *protect;
                         *current = request->value;
                         return SimReply::ack();
                     });
        addParameter(descriptionPid, [count, describe](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::ByteValue>(data);
            if (!request) return formatError();
            if (request->value < 1 || request->value > count) return outOfRange();
            return SimReply::ack(describe(request->value));
        });
    };
    addSetting(kPidCurve, kPidCurveDescription, &curve, d.curves.size(), [&d](std::uint8_t n) {
        return codec::encode(codec::SettingDescription{n, cut(d.curves[n - 1])});
    });
    addSetting(kPidOutputResponseTime, kPidOutputResponseTimeDescription, &responseTime,
               d.responseTimes.size(), [&d](std::uint8_t n) {
                   return codec::encode(codec::SettingDescription{n, cut(d.responseTimes[n - 1])});
               });
    addSetting(kPidModulationFrequency, kPidModulationFrequencyDescription, &frequency, d.frequencies.size(),
               [&d](std::uint8_t n) {
                   const DimmerDesign::Frequency& f = d.frequencies[n - 1];
                   return codec::encode(codec::FrequencyDescription{n, f.hz, cut(f.description)});
               });
    if (d.userCurveFirst != 0) addUserCurves();
    if (!d.minMaxMode) return;
    addParameter(codec::kPidMinMaxMode, getNoData([this] { return ackWith(codec::ByteValue{minMaxMode}); }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     const auto request = exactly<codec::ByteValue>(data);
                     if (!request) return formatError();
                     const std::uint8_t mode = request->value;
                     if (mode != 0 && mode != 1 && mode != 128 && mode != 129) return outOfRange();
                     if (auto protect = writeProtected()) return *protect;
                     minMaxMode = mode;
                     return SimReply::ack();
                 });
}

// GET with a curve number (or without one: the curve in use) answers that curve's points; SET
// changes the points of a user curve and refuses the fixed ones.
void Fixture::addUserCurves() {
    const DimmerDesign& d = *factory_.dimmer;
    const auto isUserCurve = [&d](std::uint8_t n) { return n >= d.userCurveFirst && n <= d.userCurveLast; };
    addParameter(
        codec::kPidUserCurve,
        [this, isUserCurve](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() > 1) return formatError();
            const std::uint8_t n = data.empty() ? curve : data[0];
            if (n < 1 || n > curvePoints.size()) return outOfRange();
            codec::UserCurve answer;
            answer.curve = n;
            answer.highestCurve = std::uint8_t(curvePoints.size());
            answer.kept = {std::uint8_t(isUserCurve(n) ? 1 : 0), 0x00};
            answer.points = curvePoints[n - 1];
            return ackWith(answer);
        },
        [this, isUserCurve](SimResponder&, const Bytes& data) -> SimReply {
            const auto request = exactly<codec::UserCurve>(data);
            if (!request) return formatError();
            if (!isUserCurve(request->curve) || request->curve > curvePoints.size()) return outOfRange();
            if (auto protect = writeProtected()) return *protect;
            curvePoints[request->curve - 1] = request->points;
            return SimReply::ack();
        });
}

FixtureDesign dimmerPackDesign() {
    FixtureDesign s;
    s.modelId = 0x0101;
    s.category = 0x0501; // dimmer pack
    s.softwareVersionId = 0x02040000;
    s.softwareVersionLabel = "2.4.0";
    s.manufacturerLabel = "LUMIVEX Prototypes";
    s.modelDescription = "DP-6 Dimmer Pack 6 x 10 A";
    s.deviceLabel = "Stage left dimmers";
    s.personalities = {{6, "6 channels 8 bit"}, {12, "6 channels 16 bit"}, {1, "1 channel master"}};
    s.personality = 1;
    s.startAddress = 1;
    // A cleared "ready" advisory with the heat sink at 35 degrees: the pack is fine.
    s.status = {{0, kStatusAdvisoryCleared, kStsReady, 0, 35}};
    s.deviceHours = 1234;
    s.powerCycles = 87;
    s.languages = {languageCode('d', 'e'), languageCode('e', 'n')};
    s.manufacturerUrl = "https://lumivex.example/";
    s.productUrl = "https://lumivex.example/products/dp-6";
    s.serialNumber = "DP6-000101";
    s.reset = FixtureDesign::Reset::Warm;
    DimmerDesign dimmer;
    dimmer.resolutionBits = 8;
    dimmer.minLevelLower = 0x0000;
    dimmer.minLevelUpper = 0x7F00; // up to half
    dimmer.maxLevelLower = 0x1000;
    dimmer.maxLevelUpper = 0xFF00;
    // Curves 2 to 4 are the user's; the pack leaves the factory with them straight.
    dimmer.curves = {"Linear", "User 1", "User 2", "User 3", "Square law"};
    dimmer.userCurveFirst = 2;
    dimmer.userCurveLast = 4;
    dimmer.curvePoints = {{0, 31, 63, 95, 127, 159, 191, 223, 255},
                          {0, 40, 80, 110, 140, 170, 200, 230, 255},
                          {0, 20, 45, 75, 110, 150, 190, 225, 255},
                          {0, 10, 30, 60, 100, 140, 180, 220, 255},
                          {0, 4, 16, 36, 64, 100, 144, 196, 255}};
    dimmer.responseTimes = {"Fast", "Medium", "Slow"};
    dimmer.frequencies = {{500, "Standard"}, {1000, "Quiet"}, {0xFFFFFFFF, "Sine wave"}};
    s.dimmer = dimmer;
    return s;
}

FixtureDesign dimmerPack16Design() {
    FixtureDesign s = dimmerPackDesign();
    s.modelId = 0x0102;
    s.modelDescription = "DP-6/16 Dimmer Pack 6 x 10 A";
    s.dimmer->resolutionBits = 16;
    s.dimmer->minLevelUpper = 0x7FFF;
    s.dimmer->maxLevelLower = 0x1001;
    s.dimmer->maxLevelUpper = 0xFFFF;
    return s;
}

std::unique_ptr<Fixture> makeDimmerPack(Uid uid) {
    return std::make_unique<Fixture>(uid, dimmerPackDesign());
}

std::unique_ptr<Fixture> makeRelayPack(Uid uid) {
    FixtureDesign s;
    s.modelId = 0x0201;
    s.category = 0x0601; // relays
    s.softwareVersionId = 0x01010000;
    s.softwareVersionLabel = "1.1.0";
    s.manufacturerLabel = "LUMIVEX Prototypes";
    s.modelDescription = "RP-6 Relay Pack";
    s.deviceLabel = "Work lights";
    s.personalities = {{6, "6 relays"}, {7, "6 relays + master"}};
    s.startAddress = 100;
    s.status = {{0, kStatusError, kStsBreakerTrip, 3, 0}};
    s.deviceHours = 5000;
    s.powerCycles = 12;
    s.serialNumber = "RP6-000202";
    s.identifyMode = false;
    s.reset = FixtureDesign::Reset::None;
    auto f = std::make_unique<Fixture>(uid, std::move(s));
    // Six relays with both time bases, and the maker's DALI, 16-bit and diagnostic parameters.
    addRelayPack(*f);
    addSpecialParameters(*f);
    return f;
}

std::unique_ptr<Fixture> makeMovingHead(Uid uid) {
    FixtureDesign s;
    s.modelId = 0x0301;
    s.category = 0x0102; // moving head
    s.softwareVersionId = 0x01020003;
    s.softwareVersionLabel = "1.2.3 build 17";
    s.manufacturerLabel = "LUMIVEX Prototypes";
    s.modelDescription = "MH-250 Spot";
    s.deviceLabel = "Truss 2 spot 3";
    s.personalities = {{16, "Standard 16 ch"}, {24, "Extended 24 ch"}, {32, "Full 32 ch"}};
    s.personality = 2;
    s.startAddress = 201;
    // Offsets of the primary slots that secondary slots refine.
    constexpr std::uint16_t kPan = 0, kTilt = 2, kDimmer = 5, kGobo = 14, kPrism = 16;
    s.dmxSlots = {
        {codec::kSlotPrimary, 0x0101, "Pan", 128},
        {codec::kSlotFine, kPan, "Pan fine", 0},
        {codec::kSlotPrimary, 0x0102, "Tilt", 128},
        {codec::kSlotFine, kTilt, "Tilt fine", 0},
        {codec::kSlotPrimary, 0x0503, "Pan/tilt speed", 0},
        {codec::kSlotPrimary, 0x0001, "Dimmer", 0},
        {codec::kSlotFine, kDimmer, "Dimmer fine", 0},
        {codec::kSlotPrimary, 0x0404, "Shutter", 255},
        {codec::kSlotPrimary, 0x0201, "Colour wheel", 0},
        {codec::kSlotPrimary, 0x0202, "Cyan", 0},
        {codec::kSlotPrimary, 0x0204, "Magenta", 0},
        {codec::kSlotPrimary, 0x0203, "Yellow", 0},
        {codec::kSlotPrimary, 0x0208, "CTO", 0},
        {codec::kSlotPrimary, 0x0301, "Static gobo", 0},
        {codec::kSlotPrimary, 0x0302, "Rotating gobo", 0},
        {codec::kSlotRotation, kGobo, "Gobo rotation", 0},
        {codec::kSlotPrimary, 0x0303, "Prism", 0},
        {codec::kSlotRotation, kPrism, "Prism rotation", 0},
        {codec::kSlotPrimary, 0x0402, "Focus", 128},
        {codec::kSlotPrimary, 0x0405, "Zoom", 128},
        {codec::kSlotPrimary, 0x0401, "Iris", 0},
        {codec::kSlotPrimary, 0x0403, "Frost", 0},
        {codec::kSlotPrimary, 0x0501, "Lamp", 0},
        {codec::kSlotPrimary, 0x0502, "Control", 0},
        {codec::kSlotPrimary, 0x0406, "Blade 1", 0},
        {codec::kSlotPrimary, 0x0406, "Blade 2", 0},
        {codec::kSlotPrimary, 0x0406, "Blade 3", 0},
        {codec::kSlotPrimary, 0x0406, "Blade 4", 0},
        {codec::kSlotPrimary, 0x0407, "Blade rotation", 0},
        {codec::kSlotPrimary, 0x0304, "Effects", 0},
        {codec::kSlotPrimary, 0x0504, "Macro", 0},
        {codec::kSlotPrimary, 0x0506, "Fan", 0},
    };
    s.sensors = {
        {0x00, 0x01, 0x00, -20, 120, 0, 85, "Head temperature", 92, 21, 95},
        {0x01, 0x04, 0x00, 0, 300, 207, 253, "Mains voltage", 231, 228, 236},
    };
    // Running hot: the head is above its normal range.
    s.status = {{0, kStatusWarning, kStsOvertemp, 1, 92}};
    s.deviceHours = 4321;
    s.lampHours = 321;
    s.powerCycles = 250;
    s.languages = {languageCode('d', 'e'), languageCode('e', 'n'), languageCode('d', 'a')};
    s.manufacturerUrl = "https://lumivex.example/";
    s.productUrl = "https://lumivex.example/products/mh-250";
    s.serialNumber = "";
    s.reset = FixtureDesign::Reset::WarmAndCold;
    s.panTilt = true;
    s.slowFactoryDefaults = true;
    auto f = std::make_unique<Fixture>(uid, std::move(s));
    f->language = languageCode('e', 'n');
    f->shortMessages = 2;
    f->checksumFails = 1;
    return f;
}

std::unique_ptr<Fixture> makeLockedDevice(Uid uid) {
    FixtureDesign s;
    s.modelId = 0x0401;
    s.category = 0x0508; // PWM driver
    s.softwareVersionId = 0x00090001;
    s.softwareVersionLabel = "0.9.1";
    s.manufacturerLabel = "LUMIVEX Prototypes";
    s.modelDescription = "LD-4 LED Driver";
    s.deviceLabel = "Bar counter";
    s.personalities = {{4, "RGBW"}, {1, "Single channel"}};
    s.startAddress = 33;
    s.deviceHours = 77;
    s.powerCycles = 5;
    s.languages = {languageCode('e', 'n')};
    s.serialNumber = "LD4-000404";
    s.reset = FixtureDesign::Reset::Warm;
    s.lock = true;
    s.lockState = 1;
    s.lockPin = 0;
    s.lockStates = {"Locked: all settings"};
    return std::make_unique<Fixture>(uid, std::move(s));
}

std::unique_ptr<Fixture> makeUnknownMakerFixture(Uid uid) {
    FixtureDesign s;
    s.modelId = 0x0042;
    s.category = 0x0401; // fog and haze
    s.softwareVersionId = 0x03000000;
    s.softwareVersionLabel = "v3";
    s.manufacturerLabel = "Misty Machines";
    s.modelDescription = "FG-1 Fogger";
    s.deviceLabel = "";
    s.personalities = {{2, "Fog + fan"}};
    s.startAddress = 400;
    s.status = {{0, kStatusWarning, kStsLowFluid, 0, 0}};
    s.powerCycles = 3;
    s.commsStatus = false;
    s.identifyMode = false;
    s.factoryDefaults = false;
    s.reset = FixtureDesign::Reset::None;
    return std::make_unique<Fixture>(uid, std::move(s));
}

void addDemoRig(SimLine& line) {
    line.add(makeDimmerPack());
    line.add(makeRelayPack());
    line.add(makeMovingHead());
    line.add(makeLockedDevice());
    line.add(makeUnknownMakerFixture());
}

} // namespace lumivex::sim
