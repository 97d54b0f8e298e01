// One request carried to its whole reply: an ACK_TIMER is followed by GET QUEUED_MESSAGE once the
// time the responder named has passed, and ACK_OVERFLOW pieces are fetched and joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rdm/Rdm.h"

namespace lumivex {

// The longest wait for a queued reply that one ACK_TIMER can ask for: a responder that names more
// is asked after this time (a wrong estimate must not hold the window for minutes).
inline constexpr std::uint32_t kAckTimerMaxWaitMs = 5000;
// ACK_TIMER answers one request may bring (its own and those of the QUEUED_MESSAGE fetches)
// before the operation gives up: five waits of at most 5 s bound it to 25 s.
inline constexpr int kAckTimerMaxTries = 5;
// The bound of a reply joined from ACK_OVERFLOW pieces: E1.20 sets none, and the longest reply
// the program reads (a supported-parameter list, a description list) is far below this.
inline constexpr std::size_t kOverflowMaxBytes = 4096;
inline constexpr int kOverflowMaxPieces = 32;
// The status type sent with GET QUEUED_MESSAGE: with no message queued the responder answers
// with its status messages of this type and above.
inline constexpr std::uint8_t kQueuedMessageStatusType = kStatusAdvisory;

// What TransactWhole brought back: the outcome and, on ACK, the parameter data of the whole
// reply (the pieces of an ACK_OVERFLOW chain joined in order).
struct WholeReply {
    TransactOutcome outcome;
    std::vector<std::uint8_t> data;
};

// Transacts the request in TxMessage with `destination` and follows it up:
// - ACK_TIMER: waits the time the reply names (units of 100 ms, at most kAckTimerMaxWaitMs),
//   logs "   ACK_TIMER: waiting N ms for the queued reply", and sends GET QUEUED_MESSAGE; its
//   reply completes the request when it answers the same PID and command class. A reply for
//   another parameter is logged ("   queued reply is for another parameter") and ends the request
//   with RdmOutcome::Incomplete, as does a responder that still answers ACK_TIMER after
//   kAckTimerMaxTries ("   ACK_TIMER: no reply after N tries").
// - ACK_OVERFLOW: the same request is sent again (a new transaction number) until a plain ACK;
//   the pieces' data are joined. More than kOverflowMaxBytes or kOverflowMaxPieces end it with
//   RdmOutcome::Incomplete and "   ACK_OVERFLOW: reply longer than 4096 bytes or 32 pieces".
// Each exchange traces and logs as Transact does ("   ACK: overflow" per piece). A failed
// exchange on the way (no answer, NACK, bad checksum) ends the request with its outcome. Only
// the response data that arrived are taken: the PDL bounded by the message length.
// A stop the user asks for (Rdm::stop) during an ACK_TIMER's wait or between two pieces ends the
// request with RdmOutcome::Incomplete before the next exchange.
// The final outcome is never ACK_OVERFLOW or ACK_TIMER; with RdmOutcome::Ack, RxMessage holds
// the last piece.
WholeReply TransactWhole(Rdm& rdm, Uid destination);

} // namespace lumivex
