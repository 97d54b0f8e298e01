// A simulated RDM responder: a UID, a table of parameters with GET and SET handlers, and the
// discovery behaviour of E1.20. Misbehaviour is switched on with the public flags.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Uid.h"
#include "rdm/RdmMessage.h"

namespace lumivex::sim {

using Bytes = std::vector<std::uint8_t>;

// What a responder answers to one GET or SET.
struct SimReply {
    enum Kind { Ack, AckTimer, Nack, AckOverflow, NoAnswer } kind = Ack;
    Bytes data; // ACK data; for ACK_TIMER the estimated time is put in here too
    std::uint16_t nackReason = 0;
    // The response's command class and PID when they are not the request's (a queued message
    // answers GET QUEUED_MESSAGE with its own); 0: the request's.
    std::uint8_t commandClass = 0;
    std::uint16_t pid = 0;

    static SimReply ack(Bytes d = {}) { return {Ack, std::move(d), 0}; }
    static SimReply nack(std::uint16_t reason) { return {Nack, {}, reason}; }
    static SimReply none() { return {NoAnswer, {}, 0}; }
};

class SimResponder {
  public:
    using Handler = std::function<SimReply(SimResponder&, const Bytes& data)>;

    explicit SimResponder(Uid uid) : uid(uid) {}
    virtual ~SimResponder() = default;

    // Registers a parameter. A missing handler answers NACK unsupported command class.
    // `listed` parameters appear in SUPPORTED_PARAMETERS (the required E1.20 ones do not).
    void addParameter(std::uint16_t pid, Handler get, Handler set = {}, bool listed = true);
    bool hasParameter(std::uint16_t pid) const { return params_.count(pid) != 0; }
    void removeParameter(std::uint16_t pid) { params_.erase(pid); }

    // A parameter holding plain bytes: GET returns them, SET stores the request data when `check`
    // accepts it (nullptr: any data of the same length) and NACKs data out of range otherwise.
    void addValue(std::uint16_t pid, Bytes value, bool settable = true,
                  std::function<bool(const Bytes&)> check = {});
    Bytes& value(std::uint16_t pid) { return values_[pid]; }

    // GET or SET of one parameter, as the responder's firmware would answer it.
    virtual SimReply handle(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data);
    // A GET or SET addressed to `subDevice`: the root device (0) is the responder itself, through
    // answer(); a responder without sub-devices answers NACK sub-device out of range to any other.
    virtual SimReply answerSubDevice(std::uint16_t subDevice, std::uint8_t commandClass, std::uint16_t pid,
                                     const Bytes& data);
    // What goes on the line for a GET or SET: handle()'s reply, deferred with ACK_TIMER for the
    // PIDs of ackTimerPids (and whenever a handler answers ACK_TIMER itself) and held as a queued
    // message that GET QUEUED_MESSAGE returns; ACK data longer than overflowPieceSize go out as
    // ACK_OVERFLOW pieces, one per repeat of the same request, the last a plain ACK.
    SimReply answer(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data);

    // The encoded DISC_UNIQUE_BRANCH answer when this responder is unmuted and in range.
    virtual std::optional<Bytes> discoveryReply(Uid lower, Uid upper) const;
    // Handles DISC_MUTE / DISC_UN_MUTE; returns the ACK data or nothing (no answer).
    virtual std::optional<Bytes> discoveryCommand(std::uint16_t pid);

    // The IDs listed in SUPPORTED_PARAMETERS.
    std::vector<std::uint16_t> listedParameters() const;

    Uid uid;
    bool muted = false;
    // Misbehaviour switches.
    bool neverAcknowledgesMute = false; // answers branches, ignores DISC_MUTE
    bool answersWhenMuted = false;      // acknowledges DISC_MUTE, goes on answering branches
    bool badDiscoveryChecksum = false;  // discovery answers carry a wrong checksum
    bool badResponseChecksum = false;   // GET/SET answers carry a wrong checksum
    bool silent = false;                // answers nothing at all
    // Misbehaviour on the line (GET/SET answers; lateMicros all answers): bytes sent right behind each
    // answer; each answer one byte short (its last checksum byte never sent, -1) or one byte long (a byte the
    // PDL does not count between data and checksum, counted by the message length and the checksum, +1); a
    // wrong checksum on every n-th answer only (0: never); each answer starting this much later than the
    // line's turnaround (E1.20 allows 2 ms in all).
    Bytes garbageAfterAnswer;
    int answerLengthError = 0;
    int badChecksumEvery = 0;
    double lateMicros = 0;
    // Discovery misbehaviour: answers branches that hold `phantomUid` with a valid answer for that
    // UID instead of its own (0: its own), and never acknowledges a mute sent to it; every
    // second DISC_MUTE (the first, third, ...) neither answered nor obeyed.
    Uid phantomUid = 0;
    bool ignoresEveryOtherMute = false;
    // PID -> estimated time (units of 100 ms) of the ACK_TIMER answered instead of the reply.
    std::map<std::uint16_t, std::uint16_t> ackTimerPids;
    bool ackTimerForever = false;               // those PIDs and QUEUED_MESSAGE answer ACK_TIMER every time
    std::size_t overflowPieceSize = kRdmMaxPdl; // longer ACK data come in ACK_OVERFLOW pieces
    bool overflowForever = false;               // the pieces never end with a plain ACK
    std::deque<SimReply> queued;                // replies waiting for GET QUEUED_MESSAGE

    // Counts for tests.
    int getCount = 0;
    int setCount = 0;
    std::vector<std::pair<std::uint8_t, std::uint16_t>> requests; // (command class, pid) in order

    // Applies the line misbehaviour above to an encoded GET/SET answer.
    Bytes onLine(Bytes response);

  private:
    int answersSent_ = 0;
    int mutesHeard_ = 0;
    SimReply nextPiece();
    // The reply being sent in pieces and the request that fetches them.
    struct Overflow {
        std::uint8_t commandClass;
        std::uint16_t pid;
        Bytes request;
        SimReply reply;
        std::size_t sent = 0;
    };
    std::optional<Overflow> overflow_;
    struct Entry {
        Handler get, set;
        bool listed = true;
    };
    std::map<std::uint16_t, Entry> params_;
    std::map<std::uint16_t, Bytes> values_;
};

// Encodes a UID as the 24-byte discovery answer of E1.20 (7 x 0xFE, 0xAA, 12 EUID bytes,
// 4 checksum bytes). `corruptChecksum` flips the checksum.
Bytes encodeDiscoveryReply(Uid uid, bool corruptChecksum = false);

} // namespace lumivex::sim
