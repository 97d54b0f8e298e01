// Trace lines of messages that carry a lock PIN: the same line whatever the PIN, so that neither the
// PIN nor its sum (from the checksum) can be read from the log; other messages traced in full.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/LogSink.h"
#include "rdm/Rdm.h"
#include "sim/VirtualClock.h"
#include "support/ScriptedPort.h"

namespace lumivex::test {
namespace {

constexpr Uid kTraceMaskDevice = makeUid(0x7FF0, 0x00000042);

// A response from the device in RxMessage: command class, PID and data, the checksum right.
void putTraceResponse(Rdm& rdm, std::uint8_t commandClass, std::uint16_t pid,
                      const std::vector<std::uint8_t>& data) {
    RdmMessage& m = rdm.RxMessage;
    m.fill(0xFF);
    m[kRdmStartCode] = kRdmStartCodeValue;
    m[kRdmSubStartCode] = 0x01;
    m[kRdmMessageLength] = std::uint8_t(kRdmData + data.size());
    uidToBytes(rdm.ControllerUid, &m[kRdmDestination]);
    uidToBytes(kTraceMaskDevice, &m[kRdmSource]);
    m[kRdmTransaction] = rdm.TxMessage[kRdmTransaction];
    m[kRdmPortOrResponseType] = kResponseAck;
    m[kRdmMessageCount] = 0;
    m[kRdmSubDevice] = 0;
    m[kRdmSubDevice + 1] = 0;
    m[kRdmCommandClass] = commandClass;
    putBe16(&m[kRdmPid], pid);
    m[kRdmPdl] = std::uint8_t(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        m[kRdmData + i] = data[i];
    putBe16(&m[kRdmData + data.size()], rdmChecksum(m.data(), kRdmData + data.size()));
}

struct TraceMaskCase {
    const char* name;
    // Puts the exchange for `pin` in place; returns the trace line to look at.
    std::function<std::string(Rdm&, MemoryLog&, std::uint16_t pin)> trace;
    const char* ending; // the end of the line for PIN 4711 (0x1267)
    bool masked;        // the same line for every PIN
};

std::uint8_t hi(std::uint16_t v) {
    return std::uint8_t(v >> 8);
}
std::uint8_t lo(std::uint16_t v) {
    return std::uint8_t(v);
}

// A request as Transact traces it (no interface: the request trace alone).
std::string requestTrace(Rdm& rdm, MemoryLog& log, std::uint8_t commandClass, std::uint16_t pid,
                         const std::vector<std::uint8_t>& data) {
    rdm.SetRequest(commandClass, pid, data.data(), std::uint8_t(data.size()));
    rdm.Transact(kTraceMaskDevice);
    return log.lines.back();
}

std::string responseTrace(Rdm& rdm, MemoryLog& log, std::uint16_t requestPid, std::uint8_t commandClass,
                          std::uint16_t pid, const std::vector<std::uint8_t>& data) {
    requestTrace(rdm, log, kGetCommand, requestPid, {});
    putTraceResponse(rdm, commandClass, pid, data);
    return rdm.TraceText(false);
}

TEST(TraceMask, NoLineTellsTheLockPin) {
    const TraceMaskCase cases[] = {
        {"SET LOCK_STATE",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return requestTrace(r, l, kSetCommand, kPidLockState, {hi(pin), lo(pin), 0x01});
         },
         " 30 0641 03 ** ** 01 ****", true},
        {"SET LOCK_PIN",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return requestTrace(r, l, kSetCommand, kPidLockPin, {hi(pin), lo(pin), 0x00, 0x00});
         },
         " 30 0640 04 ** ** ** ** ****", true},
        {"GET LOCK_PIN answer",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return responseTrace(r, l, kPidLockPin, kGetCommandResponse, kPidLockPin, {hi(pin), lo(pin)});
         },
         " 21 0640 02 ** ** ****", true},
        {"queued LOCK_PIN answer",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return responseTrace(r, l, kPidQueuedMessage, kGetCommandResponse, kPidLockPin,
                                  {hi(pin), lo(pin)});
         },
         " 21 0640 02 ** ** ****", true},
        {"answer naming another PID to GET LOCK_PIN",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return responseTrace(r, l, kPidLockPin, kGetCommandResponse, kPidDmxStartAddress,
                                  {hi(pin), lo(pin)});
         },
         " 21 00F0 02 ** ** ****", true},
        // Not about a PIN: every byte shown.
        {"SET DMX_START_ADDRESS",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return requestTrace(r, l, kSetCommand, kPidDmxStartAddress, {hi(pin), lo(pin)});
         },
         " 30 00F0 02 12 67 ", false},
        {"GET LOCK_STATE answer",
         [](Rdm& r, MemoryLog& l, std::uint16_t pin) {
             return responseTrace(r, l, kPidLockState, kGetCommandResponse, kPidLockState, {lo(pin), 0x03});
         },
         " 21 0641 02 67 03 ", false},
    };
    for (const TraceMaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines[2];
        const std::uint16_t pins[2] = {4711, 0};
        for (int k = 0; k < 2; ++k) {
            ScriptedPort port;
            sim::VirtualClock clock;
            MemoryLog log;
            Rdm rdm(port, clock, log);
            rdm.InitTxHeader();
            lines[k] = c.trace(rdm, log, pins[k]);
        }
        if (c.masked) {
            EXPECT_TRUE(lines[0].ends_with(c.ending)) << lines[0];
            EXPECT_EQ(lines[0], lines[1]);
        } else {
            EXPECT_NE(lines[0].find(c.ending), std::string::npos) << lines[0];
            EXPECT_NE(lines[0], lines[1]);
        }
    }
}

} // namespace
} // namespace lumivex::test
