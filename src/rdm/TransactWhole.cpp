// A request carried to its whole reply: ACK_TIMER follow-up and ACK_OVERFLOW reassembly.
#include "rdm/TransactWhole.h"

#include <algorithm>
#include <string>

namespace lumivex {
namespace {

// The data bytes of the response in RxMessage that really arrived: its PDL, bounded by its own
// message length (Transact has checked that both lie within the bytes received).
std::size_t arrivedPdl(const Rdm& rdm) {
    const std::size_t pdl = rdm.ResponsePdl();
    const std::size_t length = rdm.RxMessage[kRdmMessageLength];
    const std::size_t byLength = length > kRdmData ? length - kRdmData : 0;
    return std::min(pdl, byLength);
}

// The wait an ACK_TIMER reply in RxMessage asks for, bounded.
std::uint32_t timerWaitMs(const Rdm& rdm) {
    const std::uint32_t units = arrivedPdl(rdm) >= 2 ? be16(rdm.ResponseData()) : 1;
    return std::min<std::uint32_t>(units * 100, kAckTimerMaxWaitMs);
}

// The ACK_TIMER's wait, in slices, so that a stop the user asks for meanwhile ends it early: the
// wait lies between two exchanges. True when it was stopped.
constexpr int kTimerWaitSliceMs = 50;
bool waitUnlessStopped(Rdm& rdm, std::uint32_t waitMs) {
    if (!rdm.stop) {
        rdm.clock.wait(int(waitMs));
        return false;
    }
    for (std::uint32_t waited = 0; waited < waitMs;) {
        if (rdm.StopRequested()) return true;
        const std::uint32_t slice = std::min<std::uint32_t>(kTimerWaitSliceMs, waitMs - waited);
        rdm.clock.wait(int(slice));
        waited += slice;
    }
    return rdm.StopRequested();
}

WholeReply carryWhole(Rdm& rdm, Uid destination) {
    const std::uint8_t commandClass = rdm.TxMessage[kRdmCommandClass];
    const std::uint8_t pidHigh = rdm.TxMessage[kRdmPid], pidLow = rdm.TxMessage[kRdmPid + 1];
    WholeReply whole;
    whole.outcome = rdm.Transact(destination);
    int timers = 0;
    int pieces = 0;
    bool fetched = false; // the replies come through GET QUEUED_MESSAGE
    for (;;) {
        const RdmOutcome code = whole.outcome.code;
        const bool answered =
            code == RdmOutcome::Ack || code == RdmOutcome::AckOverflow || code == RdmOutcome::Nack;
        if (fetched && answered &&
            (rdm.RxMessage[kRdmCommandClass] != std::uint8_t(commandClass + 1) ||
             rdm.RxMessage[kRdmPid] != pidHigh || rdm.RxMessage[kRdmPid + 1] != pidLow)) {
            rdm.log.addLine("   queued reply is for another parameter");
            whole.data.clear();
            whole.outcome = {RdmOutcome::Incomplete};
            return whole;
        }
        if (code == RdmOutcome::AckTimer) {
            if (++timers > kAckTimerMaxTries) {
                rdm.log.addLine("   ACK_TIMER: no reply after " + std::to_string(kAckTimerMaxTries) +
                                " tries");
                whole.data.clear();
                whole.outcome = {RdmOutcome::Incomplete};
                return whole;
            }
            const std::uint32_t waitMs = timerWaitMs(rdm);
            rdm.log.addLine("   ACK_TIMER: waiting " + std::to_string(waitMs) + " ms for the queued reply");
            if (waitUnlessStopped(rdm, waitMs)) {
                // The queued reply is not fetched: the request stays unanswered.
                whole.data.clear();
                whole.outcome = {RdmOutcome::Incomplete};
                return whole;
            }
            const std::uint8_t statusType = kQueuedMessageStatusType;
            // Queued messages are asked of the root device; the reply names the sub-device.
            rdm.SetSubDevice(0);
            rdm.SetRequest(kGetCommand, kPidQueuedMessage, &statusType, 1);
            fetched = true;
            whole.data.clear();
            pieces = 0;
            whole.outcome = rdm.Transact(destination);
            continue;
        }
        if (code != RdmOutcome::Ack && code != RdmOutcome::AckOverflow) {
            whole.data.clear();
            return whole;
        }
        const std::uint8_t* first = rdm.ResponseData();
        whole.data.insert(whole.data.end(), first, first + arrivedPdl(rdm));
        if (code == RdmOutcome::Ack) return whole;
        if (++pieces >= kOverflowMaxPieces || whole.data.size() > kOverflowMaxBytes) {
            rdm.log.addLine("   ACK_OVERFLOW: reply longer than " + std::to_string(kOverflowMaxBytes) +
                            " bytes or " + std::to_string(kOverflowMaxPieces) + " pieces");
            whole.data.clear();
            whole.outcome = {RdmOutcome::Incomplete};
            return whole;
        }
        if (rdm.StopRequested()) {
            whole.data.clear();
            whole.outcome = {RdmOutcome::Incomplete};
            return whole;
        }
        // The same request again (TxMessage still holds it) brings the next piece.
        whole.outcome = rdm.Transact(destination);
    }
}

} // namespace

WholeReply TransactWhole(Rdm& rdm, Uid destination) {
    WholeReply whole = carryWhole(rdm, destination);
    ++rdm.counters.wholeReplies[std::size_t(whole.outcome.code)];
    return whole;
}

} // namespace lumivex
