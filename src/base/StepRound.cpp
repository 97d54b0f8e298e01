// A round of steps on the clock's timer.
#include "base/StepRound.h"

#include <utility>

namespace lumivex {

StepRound::StepRound(Clock& clock) : timer_(clock.makeTimer()) {
    timer_->setInterval(1);
    timer_->onTimeout = [this] { run(); };
}

bool StepRound::start(Step step) {
    if (running()) return false;
    ++generation_;
    step_ = std::move(step);
    run();
    return true;
}

void StepRound::then(std::function<void()> last) {
    if (!running()) {
        last();
        return;
    }
    after_.push_back(std::move(last));
}

void StepRound::stop() {
    timer_->setEnabled(false);
    ++generation_;
    step_ = nullptr;
    after_.clear();
}

void StepRound::run() {
    timer_->setEnabled(false);
    // A step may stop the round, or start the next one: then this run has nothing more to do.
    const unsigned generation = generation_;
    if (step_) {
        // Called from a local: a stop from inside must not destroy the step while it runs.
        Step step = std::move(step_);
        step_ = nullptr;
        inStep_ = true;
        const bool more = step();
        inStep_ = false;
        if (generation != generation_) return;
        if (more) {
            step_ = std::move(step);
            armNext();
            return;
        }
    }
    if (after_.empty()) return;
    // What was queued for the end runs one by one, each a step of its own.
    const auto last = std::move(after_.front());
    after_.pop_front();
    last();
    if (generation == generation_ && !after_.empty()) armNext();
}

void StepRound::armNext() {
    // Counted from the end of this step, so that what came meanwhile (a click) goes first.
    timer_->setEnabled(false);
    timer_->setEnabled(true);
}

} // namespace lumivex
