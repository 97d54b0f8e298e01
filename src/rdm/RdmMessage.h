// The ANSI E1.20 message layout, protocol constants and the header and checksum rules.
#pragma once

#include <array>
#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

inline constexpr std::size_t kRdmBufferSize = 513;
using RdmMessage = std::array<std::uint8_t, kRdmBufferSize>;

// Byte offsets of the message layout.
enum RdmOffset : std::size_t {
    kRdmStartCode = 0,
    kRdmSubStartCode = 1,
    kRdmMessageLength = 2,
    kRdmDestination = 3,
    kRdmSource = 9,
    kRdmTransaction = 15,
    kRdmPortOrResponseType = 16,
    kRdmMessageCount = 17,
    kRdmSubDevice = 18,
    kRdmCommandClass = 20,
    kRdmPid = 21,
    kRdmPdl = 23,
    kRdmData = 24,
};

inline constexpr std::uint8_t kRdmStartCodeValue = 0xCC;
inline constexpr std::uint8_t kRdmSubStartCodeValue = 0x01;
// A response's PDL can be at most 231 so that message and checksum fit 257 bytes.
inline constexpr std::uint8_t kRdmMaxPdl = 231;

enum CommandClass : std::uint8_t {
    kDiscoveryCommand = 0x10,
    kDiscoveryCommandResponse = 0x11,
    kGetCommand = 0x20,
    kGetCommandResponse = 0x21,
    kSetCommand = 0x30,
    kSetCommandResponse = 0x31,
};

enum ResponseType : std::uint8_t {
    kResponseAck = 0,
    kResponseAckTimer = 1,
    kResponseNackReason = 2,
    kResponseAckOverflow = 3,
};

enum NackReason : std::uint16_t {
    kNackUnknownPid = 0,
    kNackFormatError = 1,
    kNackHardwareFault = 2,
    kNackProxyReject = 3,
    kNackWriteProtect = 4,
    kNackUnsupportedCommandClass = 5,
    kNackDataOutOfRange = 6,
    kNackBufferFull = 7,
    kNackPacketSizeUnsupported = 8,
    kNackSubDeviceOutOfRange = 9,
    kNackProxyBufferFull = 10,
};

// E1.20 status types (the "cleared" variants add 0x10).
enum StatusType : std::uint8_t {
    kStatusNone = 0x00,
    kStatusGetLastMessage = 0x01,
    kStatusAdvisory = 0x02,
    kStatusWarning = 0x03,
    kStatusError = 0x04,
    kStatusAdvisoryCleared = 0x12,
    kStatusWarningCleared = 0x13,
    kStatusErrorCleared = 0x14,
};

// Parameter ids, grouped as the standards group them.
enum Pid : std::uint16_t {
    // E1.20 network management
    kPidDiscUniqueBranch = 0x0001,
    kPidDiscMute = 0x0002,
    kPidDiscUnMute = 0x0003,
    kPidCommsStatus = 0x0015,
    // E1.20 status collection
    kPidQueuedMessage = 0x0020,
    kPidStatusMessages = 0x0030,
    // E1.20 RDM information
    kPidSupportedParameters = 0x0050,
    kPidParameterDescription = 0x0051,
    // E1.20 product information
    kPidDeviceInfo = 0x0060,
    kPidDeviceModelDescription = 0x0080,
    kPidManufacturerLabel = 0x0081,
    kPidDeviceLabel = 0x0082,
    kPidFactoryDefaults = 0x0090,
    kPidLanguageCapabilities = 0x00A0,
    kPidLanguage = 0x00B0,
    kPidSoftwareVersionLabel = 0x00C0,
    // E1.37-5
    kPidManufacturerUrl = 0x00D0,
    kPidProductUrl = 0x00D1,
    kPidSerialNumber = 0x00D3,
    // E1.20 DMX512 setup
    kPidDmxPersonality = 0x00E0,
    kPidDmxPersonalityDescription = 0x00E1,
    kPidDmxStartAddress = 0x00F0,
    // E1.20 sensors
    kPidSensorDefinition = 0x0200,
    kPidSensorValue = 0x0201,
    // E1.37-1 dimmer
    kPidDimmerInfo = 0x0340,
    kPidMinimumLevel = 0x0341,
    kPidMaximumLevel = 0x0342,
    kPidCurve = 0x0343,
    kPidCurveDescription = 0x0344,
    kPidOutputResponseTime = 0x0345,
    kPidOutputResponseTimeDescription = 0x0346,
    kPidModulationFrequency = 0x0347,
    kPidModulationFrequencyDescription = 0x0348,
    // E1.20 power and lamp
    kPidDeviceHours = 0x0400,
    kPidLampHours = 0x0401,
    kPidDevicePowerCycles = 0x0405,
    // E1.20 display and configuration
    kPidDisplayInvert = 0x0500,
    kPidPanInvert = 0x0600,
    kPidTiltInvert = 0x0601,
    kPidPanTiltSwap = 0x0602,
    // E1.37-1 lock
    kPidLockPin = 0x0640,
    kPidLockState = 0x0641,
    kPidLockStateDescription = 0x0642,
    // E1.20 control
    kPidIdentifyDevice = 0x1000,
    kPidResetDevice = 0x1001,
    kPidPowerState = 0x1010,
    // E1.37-1 identify mode
    kPidIdentifyMode = 0x1040,
};

// Sum of bytes [0, length) as an unsigned 16-bit number, wrapping on overflow.
std::uint16_t rdmChecksum(const std::uint8_t* bytes, std::size_t length);

// Reads a big-endian 16-bit / 32-bit field.
inline std::uint16_t be16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline void putBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

} // namespace lumivex
