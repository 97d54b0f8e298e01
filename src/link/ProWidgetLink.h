// Framed messages to and from a Pro widget: 0x7E, label, length low, length high, data, 0xE7.
#pragma once

#include <array>
#include <cstdint>

#include "base/Clock.h"
#include "link/FtdiPort.h"
#include "link/Link.h"

namespace lumivex {

// Pro widget message labels used by the program.
enum ProLabel : std::uint8_t {
    kProLabelReceived = 5,   // from widget: status byte, then what came from the line
    kProLabelDmxOut = 6,     // to widget: start code and 512 slots
    kProLabelRdm = 7,        // to widget: one RDM request
    kProLabelRxOnChange = 8, // to widget: receive mode
    kProLabelParameters = 3, // both ways: widget parameters
    kProLabelSerial = 10,    // both ways: serial number
    kProLabelDiscovery = 11, // to widget: one DISC_UNIQUE_BRANCH request
    kProLabelNoData = 12,    // from widget: the line stayed quiet after an RDM or discovery request
};

inline constexpr std::uint8_t kProStart = 0x7E;
inline constexpr std::uint8_t kProEnd = 0xE7;
// The widget never sends more data than a DMX universe plus its start code; a longer length
// field is a framing fault.
inline constexpr std::uint32_t kProMaxData = 512;
// Received DMX (label 5) is the one message that may be longer: its status byte, the start code
// and a whole universe of 512 slots. An exchange still refuses an answer (a label-5 message that
// is no received DMX) beyond the limit above, status byte counted.
inline constexpr std::uint32_t kProMaxReceivedDmx = 1 + 1 + 512;

enum ProReceiveResult : int { ProReceiveNothing = 0, ProReceiveOk = 1, ProReceiveTooLong = 2 };

// A Pro widget needs time to run the RDM exchange on its line before it can answer: the fixed
// wait, and in fast mode the most an exchange waits for a widget that sends nothing at all.
inline constexpr int kProResponseWaitMs = 100;
// Read and write time-outs of the port while a widget is open.
inline constexpr std::uint32_t kProReadTimeoutMs = 50;
inline constexpr std::uint32_t kProWriteTimeoutMs = 100;
// E1.20: a responder starts its answer at most 2 ms after the end of the request. A widget cannot
// know any earlier that nothing will come, so a label 12 that arrives sooner belongs to an
// exchange before (widget firmware before 4.15 sends one after every discovery answer).
inline constexpr std::uint64_t kResponderTurnaroundMaxMicros = 2000;

class ProWidgetLink final : public Link {
  public:
    ProWidgetLink(FtdiPort& port, Clock& clock) : port_(port), clock_(clock) {}

    LinkKindValue kind() const override { return LinkProWidget; }
    const char* name() const override { return "RDM Pro interface"; }
    bool rawLine() const override { return false; }
    // Label 7 out, then the label-5 reply.
    // Fixed waits: the request in three writes, a fixed wait, then the first label-5 message that
    // is no received DMX.
    // Fast: the request in one write, then messages as they come: a label-5 reply that `accept`
    // takes ends the exchange, so does a label 12 (nothing came back); received DMX (a label-5
    // message with start code 0), a refused reply, other labels and a label 12 too early to be
    // ours are passed over. A widget that sends neither is given kProResponseWaitMs. Received DMX
    // passed over is kept (the latest packet) for receiveDmx.
    LinkReply rdmExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                          std::uint32_t capacity, const ReplyFilter& accept = {}) override;
    // Label 11 out, then the label-5 reply (in fast mode as above, without a filter); nothing is
    // read when the request could not be sent.
    LinkReply discoveryExchange(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                std::uint32_t capacity) override;
    // Label 6: the widget repeats the frame by itself until it gets another.
    bool sendDmx(const std::uint8_t* frame, std::uint32_t length) override;
    // Label 8 with data 0: pass on every received packet.
    bool startDmxReceive() override;
    // The received DMX packet an exchange passed over, if one is held (the latest); else the next
    // label-5 message: status byte dropped, start code and slots copied. TooLong carries the
    // announced length (status byte counted) in `length`.
    LinkReply receiveDmx(std::uint8_t* destination, std::uint32_t capacity) override;

    // Returns 1 when header, data and end delimiter were all written, else 0.
    int ProSend(std::uint8_t label, const std::uint8_t* data, std::uint32_t length);

    // Hunts for a message with `wantedLabel` and copies at most `capacity` of its data bytes to
    // `destination`. Returns 1 on a complete message, 0 when nothing usable arrived (time-out,
    // short data, missing end delimiter), 2 when the length field exceeds 512 (label 5: 514, the
    // status byte, a start code and 512 slots).
    // For label 5 the leading status byte is dropped and the data length is kept in
    // ReceivedDmxLength. A label-5 message with length 0 has no status byte: it is taken as a
    // complete message with no data (ReceivedDmxLength 0, nothing copied).
    int ProReceive(std::uint8_t wantedLabel, std::uint8_t* destination, std::uint32_t capacity);

    // Data bytes of the last label-5 message, status byte not counted.
    std::uint32_t ReceivedDmxLength = 0;
    // The status byte of the last label-5 message.
    std::uint8_t LastStatus = 0;

  private:
    // Reads one message with `wantedLabel` (any label when negative) into work_: the result of
    // ProReceive, the label and the data length (status byte not counted).
    int receiveMessage(int wantedLabel, std::uint8_t& label, std::uint32_t& length);
    // A port read; in a fast exchange it never waits past the exchange's bound.
    FtStatus read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got);
    bool readByte(std::uint8_t& byte);
    void setReadTimeout(std::uint32_t ms);
    // The whole message in one write.
    bool sendMessage(std::uint8_t label, const std::uint8_t* data, std::uint32_t length);
    LinkReply fastExchange(std::uint8_t label, const std::uint8_t* request, std::uint32_t length,
                           std::uint8_t* reply, std::uint32_t capacity, const ReplyFilter& accept);
    // The answer of a fixed-wait exchange: the first label-5 message that is no received DMX.
    // Received DMX in front of it is held for receiveDmx, within kProResponseWaitMs.
    LinkReply receiveAnswer(std::uint8_t* destination, std::uint32_t capacity);
    // Keeps the message in work_ for receiveDmx when it is received DMX (a label-5 message of at
    // least one byte with the null start code); true if it was.
    bool holdIfDmx(std::uint8_t label, std::uint32_t length);

    FtdiPort& port_;
    Clock& clock_;
    // Data of the last message read, status byte dropped: at most a start code and 512 slots.
    std::array<std::uint8_t, kProMaxReceivedDmx - 1> work_{};
    // The latest received DMX packet an exchange passed over, not yet taken by receiveDmx.
    std::array<std::uint8_t, kProMaxReceivedDmx - 1> heldDmx_{};
    std::uint32_t heldDmxLength_ = 0;
    bool heldDmxValid_ = false;
    // The end of a fast exchange's wait in clock microseconds; 0 outside one.
    std::uint64_t deadline_ = 0;
    std::uint32_t readTimeoutMs_ = kProReadTimeoutMs;
    // A read in the current fast exchange found the device gone (unplugged).
    bool gone_ = false;
};

} // namespace lumivex
