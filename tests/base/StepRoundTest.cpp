// A round of steps: one exchange a step, the event loop's turn between two.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/StepRound.h"
#include "sim/VirtualClock.h"

namespace lumivex {
namespace {

class StepRounds : public ::testing::Test {
  protected:
    // A step that "exchanges" for 5 ms and notes itself; `count` steps in all.
    StepRound::Step steps(int count) {
        return [this, count, n = 0]() mutable {
            events.push_back("step " + std::to_string(++n) + " at " + std::to_string(clock.now()));
            clock.wait(5);
            return n < count;
        };
    }

    sim::VirtualClock clock;
    StepRound round{clock};
    std::vector<std::string> events;
};

// A click that comes while a step waits for its answer is handled when that step ends, before the
// next step; what was queued for the end runs after the last step.
TEST_F(StepRounds, InputComesBetweenTwoStepsAndTheEndAfterTheLast) {
    auto click = clock.makeTimer();
    click->setInterval(2); // during the first step's exchange
    click->onTimeout = [&] {
        events.push_back("click at " + std::to_string(clock.now()));
        click->setEnabled(false);
    };
    click->setEnabled(true);
    ASSERT_TRUE(round.start(steps(3)));
    round.then([&] { events.push_back("end at " + std::to_string(clock.now())); });
    EXPECT_TRUE(round.running());
    EXPECT_EQ(events, (std::vector<std::string>{"step 1 at 0"})); // the first step at once
    clock.advance(100);
    EXPECT_EQ(events, (std::vector<std::string>{"step 1 at 0", "click at 5", "step 2 at 6", "step 3 at 12",
                                                "end at 17"}));
    EXPECT_FALSE(round.running());
}

TEST_F(StepRounds, OneRoundAtATimeAndStopDropsTheRest) {
    ASSERT_TRUE(round.start(steps(3)));
    bool ended = false;
    round.then([&] { ended = true; });
    EXPECT_FALSE(round.start(steps(1))); // nothing runs
    EXPECT_EQ(events.size(), 1u);
    round.stop();
    clock.advance(100);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(round.running());
    // Without a round, the end runs at once; a new round starts.
    round.then([&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(round.start(steps(1)));
    EXPECT_FALSE(round.running());
}

// A step that stops its own round (the page it served was left) is the last.
TEST_F(StepRounds, AStepMayStopItsRound) {
    int ran = 0;
    round.start([&] {
        ++ran;
        if (ran == 2) round.stop();
        return true;
    });
    clock.advance(100);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(round.running());
}

} // namespace
} // namespace lumivex
