// Work that a page does again and again and that makes many exchanges (the sensor values of a
// box with dozens of sensors) runs as a round of steps, one exchange each. The steps after the
// first come from a timer of the clock, so between two of them the window's thread is back in its
// event loop: a click, a key or a paint is handled between two exchanges of the round, and the
// user's own operations run there too, never inside an exchange. A timer never fires inside a
// wait, so a step never starts inside another operation.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "base/Clock.h"

namespace lumivex {

class StepRound {
  public:
    // One step: makes at most one exchange and returns whether the round has more steps.
    using Step = std::function<bool()>;

    explicit StepRound(Clock& clock);

    // Starts a round whose first step runs at once; false (and nothing runs) while a round runs.
    bool start(Step step);
    // Runs `last` once the round's steps have ended (at once when no round runs).
    void then(std::function<void()> last);
    // Ends the round: no further step, nor what `then` queued, runs.
    void stop();
    bool running() const { return inStep_ || bool(step_) || !after_.empty(); }

  private:
    void run();
    void armNext();

    std::unique_ptr<Timer> timer_;
    Step step_;
    bool inStep_ = false;
    unsigned generation_ = 0; // counts starts and stops
    std::deque<std::function<void()>> after_;
};

} // namespace lumivex
