// What the parameter operations keep between calls: the selected responder's supported
// parameters and the values shared between tabs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/KeyValueList.h"
#include "base/Uid.h"

namespace lumivex {

inline constexpr std::size_t kSupportedPidListSize = 100;

// The dimmer values last read from or sent to the selected responder. Levels and limits are at
// device resolution (the 16-bit values of the protocol shifted right by 16 - resolutionBits).
struct DimmerSettings {
    // Setting texts by setting number; entry 0 is not used, so settings 1 to 9 have a place.
    using DescriptionTable = std::array<std::string, 10>;

    std::uint16_t resolutionBits = 8;
    std::uint16_t minLevelLowerLimit = 0, minLevelUpperLimit = 65520;
    std::uint16_t maxLevelLowerLimit = 1, maxLevelUpperLimit = 65535;
    std::uint16_t minLevel = 0;
    std::uint16_t maxLevel = 255;
    std::uint8_t onBelowMinimum = 0;
    std::int16_t minMaxMode = 0;
    std::uint16_t responseTimeSetting = 1, responseTimeCount = 1;
    std::uint16_t curveSetting = 1, curveCount = 1;
    std::uint16_t frequencySetting = 1, frequencyCount = 1;
    DescriptionTable responseTimeDescriptions, curveDescriptions, frequencyDescriptions;
};

// The manufacturer's user curve (0xDCCD) in the editor, and the curve files' descriptions.
struct UserCurveState {
    // The curve as last read: curve number, highest curve number, two bytes sent back as they
    // came, then the levels of points 0 to 8 (the points change as the user edits them).
    std::array<std::uint8_t, 13> UserCurve{};
    // True once a whole curve was read; a write needs one.
    bool readInFull = false;
    // True once the points came from the responder or a curve file: only then is there a curve
    // to save.
    bool pointsKnown = false;
    // The reference (yellow) line: the points as read or loaded, or a moved point's last place.
    std::array<std::uint8_t, 9> ReferencePoints{};
    // The DESC text of each curve file slot 1 .. 10 once it was looked at; entry 0 is not used.
    std::array<std::string, 11> CurveFileDescriptions;
};

// The Lock tab's values.
struct LockValues {
    // Lock state texts by state: "n: description"; entry 0 is "0: NO LOCK SET" after a read of
    // descriptions. Entries keep their texts until a later read overwrites them.
    std::array<std::string, 10> LockStateNames;
    // The lock state last read or chosen with UpDown7.
    std::uint16_t LockStateShown = 0;
    // The config access value (0xFF08) last read or about to be written.
    std::uint16_t ConfigAccessValue = 0;
};

// The Relays tab's values (at most six relays are shown and written).
struct RelayValues {
    // The relay count the last acknowledged polarity, slot or monostable GET reported (its PDL).
    std::uint16_t RelayCount = 0;
    // Per relay: the polarity byte as last read or chosen (0 inverted, else normal).
    std::array<std::uint8_t, 6> RelayPolarityBytes{};
    // Per relay: the monostable time code as last read or written.
    std::array<std::uint8_t, 6> RelayMonostableCodes{};
    // Set once a polarity read has shown the polarity row; the polarity up-downs act only then.
    bool PolarityRowShown = false;
    // Per relay: the slot last read was one the pack has (1 to its relay count), or the user
    // has chosen one since; only such slots are written back.
    std::array<bool, 6> SlotKnown{};
};

// The Special tab's values.
struct SpecialValues {
    // DALI decades as last read or written.
    std::uint16_t DaliDecadesValue = 2;
    // DALI repeat: 255 on, 0 off.
    std::uint16_t DaliRepeatValue = 0;
    // The DALI decades last read were one the chooser shows (1 to 3), or the user has chosen
    // one since; only then does SET write the chooser's value.
    bool DaliDecadesKnown = false;
    // The user has edited the manufacturer serial since it was last read or written; the
    // one-time serial is written only then.
    bool SerialEdited = false;
};

// The hold and power values (Config and Special tabs).
struct HoldValues {
    // The DMX hold mode last read or chosen with UpDown2; DEVICE_INFO resets it. The hold-mode
    // SET writes this value, so a mode read (3 included) is written back as shown.
    std::uint16_t HoldModeChoice = 0;
    // The master hold mode last read or chosen with UpDown27; its SET writes this value.
    std::uint16_t MasterHoldModeChoice = 0;
    // The hold level last read or set with ScrollBar28.
    std::uint16_t HoldLevel = 255;
    // The POWER_STATE byte last read.
    std::uint16_t PowerStateValue = 255;
    // True while Edit72 shows an undefined power state read from the responder and the chooser
    // was not moved since: the power SET then sends nothing.
    bool PowerStateUndefinedShown = false;
};

struct ParamState {
    // PIDs the responder last read supports; 0 marks an empty entry.
    std::array<std::uint16_t, kSupportedPidListSize> SupportedPidList{};
    // The responder last read by the read-all sequence.
    Uid LastReadDevice = 0;
    // 1 after a read-all of a responder from one of the extended manufacturers.
    std::uint8_t ExtendedReadFlag = 0;
    // UID (12 hex digits) -> the label last written from here; the content of devnames.lst.
    KeyValueList DeviceNameList;
    // devnames.lst exists but could not be read at start-up: it is then never rewritten, so that
    // the names it holds are not replaced by those of this run.
    bool DeviceNameFileUnreadable = false;
    // Texts shown one at a time in the info line: manufacturer URL, product URL, firmware URL,
    // serial number. Reset to the language's "not defined" texts by ApplyLanguage.
    std::array<std::string, 4> DeviceInfoTexts;

    // The personality whose description is shown (DEVICE_INFO or the personality chooser).
    std::uint16_t CurrentPersonality = 1;
    // The start address DEVICE_INFO reported (1 when the responder has none); it places the
    // DMX-Tx fader window.
    std::uint32_t DeviceStartAddress = 1;

    // Languages of the last LANGUAGE_CAPABILITIES answer: codes (first letter in the high byte)
    // and their names. Entries beyond the answer keep earlier values.
    std::array<std::uint16_t, 4> LanguageCodes{};
    std::array<std::string, 8> LanguageNames;

    // Whether the controller believes identify is on: one value for all responders.
    std::uint8_t IdentifyActive = 0;
    // Identify mode last read or written: 0 quiet, 255 loud.
    std::uint8_t IdentifyModeValue = 0;

    // The last COMMS_STATUS answer.
    struct CommsCounters {
        std::uint16_t shortMessages = 0;
        std::uint16_t lengthMismatches = 0;
        std::uint16_t checksumFailures = 0;
    } Comms;

    DimmerSettings Dimmer;
    UserCurveState Curve;
    LockValues Lock;
    HoldValues Hold;
    RelayValues Relays;
    SpecialValues Special;
};

} // namespace lumivex
