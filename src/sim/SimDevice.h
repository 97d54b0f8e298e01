// The simulated FTDI device of the virtual rig: a Pro widget, a bare line interface, or nothing.
// A read that cannot be satisfied waits out the read time-out on the given clock, as a real read
// would block for it.
//
// Time is modelled in microseconds: every control request and write is one USB round trip
// before the call returns, and reaches the chip halfway through it; a queued call returns at once
// and rides in the round trip of the call after it. A request goes onto the line when it reaches
// the chip (a widget's after its turnaround) and its answer comes back at line speed after the
// responder's turnaround; bytes the chip receives reach the host when its latency timer runs out,
// in the next USB transfer. A widget reports a quiet line with label 12 once the response window
// has passed. The rig records what the line got: each break, mark after break, packet and answer
// with the times at which they began and ended.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "link/FtdiPort.h"
#include "sim/SimDmx.h"
#include "sim/SimLine.h"
#include "sim/VirtualClock.h"

namespace lumivex::sim {

enum class DeviceKind { None, ProWidget, BareLine };

class SimDevice : public FtdiPort {
  public:
    SimDevice(Clock& clock, DeviceKind kind) : clock_(clock), kind_(kind) {}

    FtStatus Open(int deviceIndex) override;
    FtStatus Close() override;
    FtStatus ResetDevice() override;
    FtStatus Purge(FtPurge mask) override;
    FtStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    FtStatus SetBaudRate(std::uint32_t baud) override;
    FtStatus SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity) override;
    FtStatus SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override;
    FtStatus SetBreakOn() override;
    FtStatus SetBreakOff() override;
    FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) override;
    FtStatus Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) override;
    FtStatus QueuePurge(FtPurge mask) override;
    FtStatus QueueWrite(const std::uint8_t* data, std::uint32_t count) override;
    FtStatus FinishWrite(std::uint32_t* written) override;

    SimLine line;

    // Widget identity (Pro widget only).
    Bytes widgetParameters = {0x04, 0x02, 9, 1, 40}; // firmware 2.4, break 90 us, MAB 10 us, 40/s
    Bytes widgetSerial = {0x78, 0x56, 0x34, 0x12};   // serial 12345678, little-endian as sent

    // USB and widget timing. The defaults model a full-speed FTDI chip on an idle bus with its
    // latency timer at 1 ms, as the program sets it. The host controller serves a full-speed
    // device once per 1 ms frame: a synchronous call (a control request or a write) takes one
    // frame at best; libusb round trips to an FTDI chip measure about 1.6 ms on average.
    double usbRequestMicros = 1000.0; // a synchronous call, until it returns
    double usbByteMicros = 1.0;       // and per byte written
    // The port holds a break at least this long after the call that set it has returned, as the
    // host cannot see when the chip acts on it (LibFtdiPort: E1.20's minimum for a controller).
    double breakHoldMicros = 176.0;
    double latencyMicros = 1000.0;         // the chip hands over what it holds every this often,
    double usbInMicros = 125.0;            // in a transfer of this long
    double widgetTurnaroundMicros = 100.0; // a widget's own work before it sends on or reports

    // Fault switches.
    int answerDelayMs = 0;     // every answer from the widget or line arrives this late
    int parametersDelayMs = 0; // only the label-3 answer arrives this late
    // The device was unplugged: every call fails as on a real chip that has gone (libftdi's
    // LibFtdiPort): DeviceNotFound from every USB request, read and write, and from Open; the
    // time-outs are only stored, Close succeeds.
    bool vanished = false;
    // More than 0: the device is unplugged (unplug()) right after this many more writes, which
    // still reach it.
    int unplugAfterWrites = 0;
    Bytes garbageBeforeAnswer; // bytes sent before each answer
    int truncateAnswerTo = -1; // cut each answer to this many bytes (a partial frame)
    int writeShortBy = 0;      // writes report this many bytes fewer than asked
    bool sendsNoData = true;   // the widget sends label 12 for a quiet line (false: older widgets)
    // Widget firmware before 4.15: a label 12 also follows every discovery answer, in a USB
    // transfer of its own.
    bool noDataAfterDiscoveryAnswer = false;
    int answerPieces = 1;           // each answer reaches the host in this many pieces,
    double pieceGapMicros = 3000.0; // this far apart

    // Pulls the device out: it vanishes, and the handle the host holds stays dead even once it is
    // back, until the host closes it and opens the device again.
    void unplug();
    // Plugs it back in, fresh (no bytes queued, no receive mode): Open works again.
    void plugIn();

    // Queues raw bytes from the device to the host, available `delayMs` from now.
    void inject(const Bytes& bytes, int delayMs = 0);
    // The same, available `delayMicros` from now.
    void injectMicros(const Bytes& bytes, std::uint64_t delayMicros);
    // Queues a received DMX frame as a label-5 message (Pro widget) with status byte 0.
    void injectDmx(const Bytes& frame, int delayMs = 0);

    // What the host did, for tests: every call in order ("Open", "Purge 1", "SetBaudRate 250000", ...).
    std::vector<std::string> calls;
    // Every packet that went onto the line (RDM, discovery and DMX), start code first, and the
    // modelled time in microseconds at which each went.
    std::vector<Bytes> linePackets;
    std::vector<std::uint64_t> linePacketMicros;
    // Whether `calls` and `linePackets` are kept. The demo switches them off: it runs for hours and
    // would otherwise keep every DMX frame it ever sent (about 60 MB an hour).
    bool keepRecords = true;
    std::uint32_t readTimeoutMs() const { return readTimeoutMs_; }
    bool isOpen() const { return open_; }
    // Pro widget receive-on-change mode (label 8).
    bool receiveMode = false;
    // Modelled time spent in USB requests from the host, in microseconds.
    double usbMicros = 0;

    // What reached the line (bare line interface), at the chip, in modelled microseconds.
    struct LineEvent {
        enum class Kind { Break, Mark, Packet, Answer };
        Kind kind;
        double startMicros, endMicros;
    };
    // Every break, mark after break, packet of the host and answer of a responder, in the order
    // they began. Kept with `keepRecords`.
    std::vector<LineEvent> lineEvents;
    // Breaks and marks after break of the packets the host sent, whether records are kept or not.
    struct BreakFigures {
        std::uint64_t packets = 0;
        double breakMin = 0, breakMax = 0, breakSum = 0;
        double markMin = 0, markMax = 0, markSum = 0;
    };
    BreakFigures breakFigures;
    // Packets whose bytes were still going out when the next break reached the chip: cut short.
    std::uint64_t packetsCut = 0;
    // Every DMX frame the host put on the line, with its modelled time.
    DmxCapture dmxCapture;
    // DMX packets the widget hears on its line (none when not set); passed on in receive mode.
    DmxInputFeed* inputFeed = nullptr;

  private:
    void recordCall(std::string call) {
        if (keepRecords) calls.push_back(std::move(call));
    }
    void recordPacket(const Bytes& packet) {
        if (!keepRecords) return;
        linePackets.push_back(packet);
        linePacketMicros.push_back(clock_.tickMicros());
    }
    struct Pending {
        std::uint64_t at; // microseconds
        std::uint8_t byte;
    };
    // What a write does with the bytes it got.
    FtStatus take(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written, bool queued);
    // One synchronous USB request from the host, carrying `bytes`: a control request first waits
    // for a queued write (another endpoint); the call returns when its round trip is done, and
    // not before the queued calls it rides with. Returns when the request reaches the chip.
    double usbRequest(std::size_t bytes, bool control = true);
    // The same, queued: the host goes on at once.
    double queueRequest(std::size_t bytes, bool write);
    // When a request sent at `start` reaches the chip: halfway through its round trip, and never
    // before the one sent ahead of it.
    double reachAt(double start);
    void waitUntil(double micros);
    void purgeAt(FtPurge mask, double chipMicros);
    void recordEvent(LineEvent::Kind kind, double start, double end) {
        if (keepRecords) lineEvents.push_back({kind, start, end});
    }
    // When a byte that reached the chip at `chipMicros` is available to the host.
    std::uint64_t hostMicros(double chipMicros) const;
    // Sends an answer to the host, its bytes reaching the chip from `chipMicros` on, one every
    // `perByteMicros`; applies the answer faults.
    void deliver(const Bytes& bytes, double chipMicros, double perByteMicros);
    void queue(std::uint8_t byte, std::uint64_t at);
    void proMessage(std::uint8_t label, const Bytes& data, double chipMicros);
    void sendProMessage(std::uint8_t label, const Bytes& data, double chipMicros);
    // Carries `packet`, on the line from `startMicros`, and sends back what the line answers.
    void lineAnswer(const Bytes& packet, double startMicros);
    std::size_t available() const;
    // Queues what the input feed's line has carried by `now`.
    void feedUntil(std::uint64_t now);

    Clock& clock_;
    DeviceKind kind_;
    bool open_ = false;
    bool deadHandle_ = false; // the open handle is from before an unplug
    bool inBreak_ = false;
    bool packetStarted_ = false;
    std::uint32_t readTimeoutMs_ = 0;
    double lastReach_ = 0;  // when the request sent last reaches the chip
    double ridesUntil_ = 0; // queued control requests are done by then
    double writeDone_ = 0;  // the queued write is done by then
    FtStatus queuedStatus_ = FtStatus::Ok;
    std::uint32_t queuedWritten_ = 0;
    double breakOnAt_ = 0, breakOffAt_ = 0; // at the chip
    double breakSetReturned_ = 0;           // on the host
    double lineFreeAt_ = 0;                 // the host's last packet has left the chip by then
    std::deque<Pending> rx_;
    Bytes hostStream_; // bytes written by the host, not yet framed (Pro widget)
};

} // namespace lumivex::sim
