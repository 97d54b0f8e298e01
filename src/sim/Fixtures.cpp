// Preset fixtures: parameter handlers that answer like real firmware, and the demo population.
#include "sim/Fixtures.h"

#include <algorithm>
#include <utility>

namespace lumivex::sim {
namespace {

// E1.20 status message ids used by the presets.
constexpr std::uint16_t kStsOvertemp = 0x0021;
constexpr std::uint16_t kStsBreakerTrip = 0x0042;
constexpr std::uint16_t kStsReady = 0x0050;
constexpr std::uint16_t kStsLowFluid = 0x0052;

// Longest label E1.20 allows.
constexpr std::size_t kLabelMax = 32;
// At most this many messages fit one response (25 x 9 = 225 bytes of a 231-byte PDL).
constexpr std::size_t kStatusMessagesPerResponse = 25;

SimReply formatError() {
    return SimReply::nack(kNackFormatError);
}
SimReply outOfRange() {
    return SimReply::nack(kNackDataOutOfRange);
}

Bytes textBytes(const std::string& text, std::size_t max = kLabelMax) {
    return Bytes(text.begin(), text.begin() + std::ptrdiff_t(std::min(text.size(), max)));
}

Bytes be16Bytes(std::uint16_t v) {
    return {std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes be32Bytes(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
void append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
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

    addIdentity();
    addDmxSetup();
    addStatus();
    addLanguages();
    addInfoTexts();
    addControl();
    if (factory_.lock) addLock();
    if (!factory_.sensors.empty()) addSensors();
    if (factory_.panTilt) addPanTilt();
}

std::uint16_t Fixture::footprint() const {
    if (personality == 0 || personality > factory_.personalities.size()) return 0;
    return factory_.personalities[personality - 1].footprint;
}

std::optional<SimReply> Fixture::writeProtected() const {
    if (locked()) return SimReply::nack(kNackWriteProtect);
    return std::nullopt;
}

void Fixture::restoreFactorySettings() {
    label = factory_.deviceLabel.value_or("");
    identifyModeValue = 0;
    language = factory_.languages.empty() ? 0 : factory_.languages.front();
    displayInvert = panInvert = tiltInvert = panTiltSwap = 0;
    ++factoryResets;
}

void Fixture::addIdentity() {
    // DEVICE_INFO and SOFTWARE_VERSION_LABEL are required of every responder and so not listed.
    addParameter(kPidDeviceInfo, getNoData([this] {
                     Bytes d;
                     append(d, be16Bytes(0x0100)); // RDM protocol version 1.0
                     append(d, be16Bytes(factory_.modelId));
                     append(d, be16Bytes(factory_.category));
                     append(d, be32Bytes(factory_.softwareVersionId));
                     append(d, be16Bytes(footprint()));
                     d.push_back(factory_.personalities.empty() ? 0 : personality);
                     d.push_back(std::uint8_t(factory_.personalities.size()));
                     append(d, be16Bytes(footprint() == 0 ? 0xFFFF : startAddress));
                     append(d, be16Bytes(0)); // sub-device count
                     d.push_back(std::uint8_t(sensors.size()));
                     return SimReply::ack(d);
                 }),
                 {}, false);
    addParameter(kPidSoftwareVersionLabel,
                 getNoData([this] { return SimReply::ack(textBytes(factory_.softwareVersionLabel)); }), {},
                 false);
    if (factory_.manufacturerLabel)
        addParameter(kPidManufacturerLabel,
                     getNoData([this] { return SimReply::ack(textBytes(*factory_.manufacturerLabel)); }));
    if (factory_.modelDescription)
        addParameter(kPidDeviceModelDescription,
                     getNoData([this] { return SimReply::ack(textBytes(*factory_.modelDescription)); }));
    if (factory_.deviceLabel)
        addParameter(kPidDeviceLabel, getNoData([this] { return SimReply::ack(textBytes(label)); }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         if (data.size() > kLabelMax) return formatError();
                         if (auto protect = writeProtected()) return *protect;
                         label.assign(data.begin(), data.end());
                         return SimReply::ack();
                     });
}

void Fixture::addDmxSetup() {
    if (factory_.personalities.empty()) return;
    // DMX_START_ADDRESS is required of responders with a footprint and so not listed.
    addParameter(
        kPidDmxStartAddress, getNoData([this] { return SimReply::ack(be16Bytes(startAddress)); }),
        [this](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() != 2) return formatError();
            if (auto protect = writeProtected()) return *protect;
            std::uint16_t address = be16(data.data());
            if (address < 1 || address > 512) return outOfRange();
            startAddress = address;
            return SimReply::ack();
        },
        false);
    addParameter(kPidDmxPersonality, getNoData([this] {
                     return SimReply::ack({personality, std::uint8_t(factory_.personalities.size())});
                 }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     if (data.size() != 1) return formatError();
                     if (auto protect = writeProtected()) return *protect;
                     if (data[0] < 1 || data[0] > factory_.personalities.size()) return outOfRange();
                     personality = data[0];
                     return SimReply::ack();
                 });
    addParameter(kPidDmxPersonalityDescription, [this](SimResponder&, const Bytes& data) -> SimReply {
        if (data.size() != 1) return formatError();
        if (data[0] < 1 || data[0] > factory_.personalities.size()) return outOfRange();
        const Personality& p = factory_.personalities[data[0] - 1];
        Bytes d{data[0]};
        append(d, be16Bytes(p.footprint));
        append(d, textBytes(p.description));
        return SimReply::ack(d);
    });
}

void Fixture::addStatus() {
    if (factory_.statusMessages) {
        addParameter(kPidStatusMessages, [this](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() != 1) return formatError();
            std::uint8_t wanted = data[0];
            if (wanted < kStatusGetLastMessage || wanted > kStatusError) return outOfRange();
            // The conditions persist, so "last message" reports them again like the others.
            if (wanted == kStatusGetLastMessage) wanted = kStatusAdvisory;
            Bytes d;
            std::size_t count = 0;
            for (const StatusMessage& m : status) {
                if ((m.type & 0x0F) < wanted || count == kStatusMessagesPerResponse) continue;
                append(d, be16Bytes(m.subDevice));
                d.push_back(m.type);
                append(d, be16Bytes(m.id));
                append(d, be16Bytes(m.data1));
                append(d, be16Bytes(m.data2));
                ++count;
            }
            return SimReply::ack(d);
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
        addParameter(c.pid, getNoData([value] { return SimReply::ack(be32Bytes(*value)); }),
                     [this, value, settable](SimResponder&, const Bytes& data) -> SimReply {
                         if (data.size() != 4) return formatError();
                         if (!settable) return SimReply::nack(kNackWriteProtect);
                         if (auto protect = writeProtected()) return *protect;
                         *value = be32(data.data());
                         return SimReply::ack();
                     });
    }
    if (factory_.commsStatus) {
        addParameter(kPidCommsStatus, getNoData([this] {
                         Bytes d = be16Bytes(shortMessages);
                         append(d, be16Bytes(lengthMismatches));
                         append(d, be16Bytes(checksumFails));
                         return SimReply::ack(d);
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
    addParameter(kPidLanguageCapabilities, getNoData([this] {
                     Bytes d;
                     for (std::uint16_t code : factory_.languages)
                         append(d, be16Bytes(code));
                     return SimReply::ack(d);
                 }));
    addParameter(kPidLanguage, getNoData([this] { return SimReply::ack(be16Bytes(language)); }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     if (data.size() != 2) return formatError();
                     if (auto protect = writeProtected()) return *protect;
                     std::uint16_t code = be16(data.data());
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
                         return SimReply::ack(textBytes(*factory_.manufacturerUrl, kRdmMaxPdl));
                     }));
    if (factory_.productUrl)
        addParameter(kPidProductUrl, getNoData([this] {
                         return SimReply::ack(textBytes(*factory_.productUrl, kRdmMaxPdl));
                     }));
    if (factory_.serialNumber)
        addParameter(kPidSerialNumber,
                     getNoData([this] { return SimReply::ack(textBytes(serialNumber, kRdmMaxPdl)); }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         if (data.size() > kLabelMax) return formatError();
                         // A one-time setting: only an empty serial number may be written.
                         if (!serialNumber.empty()) return SimReply::nack(kNackWriteProtect);
                         serialNumber.assign(data.begin(), data.end());
                         return SimReply::ack();
                     });
}

void Fixture::addControl() {
    // IDENTIFY_DEVICE is required of every responder and so not listed.
    addParameter(
        kPidIdentifyDevice, getNoData([this] { return SimReply::ack({std::uint8_t(identify ? 1 : 0)}); }),
        [this](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() != 1) return formatError();
            if (data[0] > 1) return outOfRange();
            identify = data[0] == 1;
            return SimReply::ack();
        },
        false);
    if (factory_.identifyMode)
        addParameter(kPidIdentifyMode, getNoData([this] { return SimReply::ack({identifyModeValue}); }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         if (data.size() != 1) return formatError();
                         if (data[0] != 0x00 && data[0] != 0xFF) return outOfRange();
                         if (auto protect = writeProtected()) return *protect;
                         identifyModeValue = data[0];
                         return SimReply::ack();
                     });
    if (factory_.factoryDefaults)
        addParameter(kPidFactoryDefaults, getNoData([this] {
                         bool atDefaults =
                             label == factory_.deviceLabel.value_or("") && identifyModeValue == 0;
                         return SimReply::ack({std::uint8_t(atDefaults ? 1 : 0)});
                     }),
                     [this](SimResponder&, const Bytes& data) -> SimReply {
                         if (!data.empty()) return formatError();
                         if (auto protect = writeProtected()) return *protect;
                         restoreFactorySettings();
                         // The restore takes a while: "ask again in 1 s" (units of 100 ms).
                         if (factory_.slowFactoryDefaults) return {SimReply::AckTimer, be16Bytes(10), 0};
                         return SimReply::ack();
                     });
    if (factory_.reset != FixtureDesign::Reset::None)
        addParameter(kPidResetDevice, {}, [this](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() != 1) return formatError();
            bool cold = data[0] == 0xFF;
            if (data[0] != 0x01 && !(cold && factory_.reset == FixtureDesign::Reset::WarmAndCold))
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
                     return SimReply::ack({lockState, std::uint8_t(factory_.lockStates.size())});
                 }),
                 [this](SimResponder&, const Bytes& data) -> SimReply {
                     if (data.size() != 3) return formatError();
                     if (be16(data.data()) != lockPin) return outOfRange();
                     if (data[2] > factory_.lockStates.size()) return outOfRange();
                     lockState = data[2];
                     return SimReply::ack();
                 });
    addParameter(kPidLockStateDescription, [this](SimResponder&, const Bytes& data) -> SimReply {
        if (data.size() != 1) return formatError();
        if (data[0] < 1 || data[0] > factory_.lockStates.size()) return outOfRange();
        Bytes d{data[0]};
        append(d, textBytes(factory_.lockStates[data[0] - 1]));
        return SimReply::ack(d);
    });
    // The PIN can be changed but never read back.
    addParameter(kPidLockPin, {}, [this](SimResponder&, const Bytes& data) -> SimReply {
        if (data.size() != 4) return formatError();
        std::uint16_t newPin = be16(data.data());
        if (be16(data.data() + 2) != lockPin || newPin > 9999) return outOfRange();
        lockPin = newPin;
        return SimReply::ack();
    });
}

void Fixture::addSensors() {
    addParameter(kPidSensorDefinition, [this](SimResponder&, const Bytes& data) -> SimReply {
        if (data.size() != 1) return formatError();
        if (data[0] >= sensors.size()) return outOfRange();
        const Sensor& s = sensors[data[0]];
        Bytes d{data[0], s.type, s.unit, s.prefix};
        for (std::int16_t v : {s.rangeMin, s.rangeMax, s.normalMin, s.normalMax})
            append(d, be16Bytes(std::uint16_t(v)));
        d.push_back(0x03); // recorded value and lowest/highest supported
        append(d, textBytes(s.description));
        return SimReply::ack(d);
    });
    addParameter(
        kPidSensorValue,
        [this](SimResponder&, const Bytes& data) -> SimReply {
            if (data.size() != 1) return formatError();
            if (data[0] >= sensors.size()) return outOfRange();
            const Sensor& s = sensors[data[0]];
            Bytes d{data[0]};
            for (std::int16_t v : {s.value, s.lowest, s.highest, s.value})
                append(d, be16Bytes(std::uint16_t(v)));
            return SimReply::ack(d);
        },
        [this](SimResponder&, const Bytes& data) -> SimReply {
            // Resets lowest and highest to the present value; 0xFF resets all sensors.
            if (data.size() != 1) return formatError();
            if (data[0] != 0xFF && data[0] >= sensors.size()) return outOfRange();
            for (std::size_t i = 0; i < sensors.size(); ++i) {
                if (data[0] != 0xFF && i != data[0]) continue;
                sensors[i].lowest = sensors[i].highest = sensors[i].value;
            }
            std::size_t n = data[0] == 0xFF ? 0 : data[0];
            const Sensor& s = sensors[n];
            Bytes d{std::uint8_t(n)};
            for (std::int16_t v : {s.value, s.lowest, s.highest, s.value})
                append(d, be16Bytes(std::uint16_t(v)));
            return SimReply::ack(d);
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
        addParameter(o.pid, getNoData([value] { return SimReply::ack({*value}); }),
                     [this, value, max](SimResponder&, const Bytes& data) -> SimReply {
                         if (data.size() != 1) return formatError();
                         if (data[0] > max) return outOfRange();
                         if (auto protect = writeProtected()) return *protect;
                         *value = data[0];
                         return SimReply::ack();
                     });
    }
}

std::unique_ptr<Fixture> makeDimmerPack(Uid uid) {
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
    return std::make_unique<Fixture>(uid, std::move(s));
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
    return std::make_unique<Fixture>(uid, std::move(s));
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
