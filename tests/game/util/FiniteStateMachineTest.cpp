/*
 * Exercises a state machine that holds one active state, either a method bound to an object or a
 * free function, and calls it on each update. The states write to a trace, which shows which one
 * ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/FiniteStateMachine.h"

namespace Korvex::Utility {
namespace {

struct Enemy {
    std::vector<std::string>* trace = nullptr;
    FiniteStateMachine brain;
    // Replaces the active state from inside its own call. The new state runs from the next update
    // on, so one update never records both.
    void Patrol() {
        trace->push_back("patrol");
        brain.SetState({this, &Enemy::Chase});
    }
    void Chase() { trace->push_back("chase"); }
};

// A free function has no object to carry the trace, so this must be set before Idle runs.
std::vector<std::string>* g_trace = nullptr;
void Idle() {
    g_trace->push_back("idle");
}

TEST(FiniteStateMachine, UpdateCallsTheActiveStateOnceAndStatesMoveOn) {
    std::vector<std::string> trace;
    Enemy e;
    e.trace = &trace;
    e.brain.UpdateState();
    EXPECT_TRUE(trace.empty()) << "a fresh machine does nothing";
    EXPECT_FALSE(static_cast<bool>(e.brain.GetActiveState()));
    e.brain.SetState({&e, &Enemy::Patrol});
    e.brain.UpdateState();
    e.brain.UpdateState();
    e.brain.UpdateState();
    // Three updates: the first patrols and switches, the other two chase.
    EXPECT_EQ(trace, (std::vector<std::string>{"patrol", "chase", "chase"}));
    g_trace = &trace;
    e.brain.SetState(&Idle);
    e.brain.UpdateState();
    EXPECT_EQ(trace.back(), "idle");
}

TEST(FiniteStateMachine, StatesEqualWhenTheyCallTheSameFunctionOnTheSameObject) {
    Enemy a;
    Enemy b;
    FiniteStateMachine m;
    m.SetState({&a, &Enemy::Chase});
    // Columns: state -> equals the active state (a's Chase).
    const std::pair<ActiveState, bool> cases[] = {
        {ActiveState(&a, &Enemy::Chase), true},
        {ActiveState(&a, &Enemy::Patrol), false},
        {ActiveState(&b, &Enemy::Chase), false},
        {ActiveState(&Idle), false},
        {ActiveState(), false},
    };
    // Both the object and the method must match; b's Chase differs from a's.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(m.StateEquals(cases[i].first), cases[i].second) << "case " << i;
    }
    FiniteStateMachine empty;
    EXPECT_TRUE(empty.StateEquals(ActiveState())) << "both empty";
    EXPECT_TRUE(empty.StateEquals(ActiveState(static_cast<Enemy*>(nullptr), &Enemy::Chase)))
        << "a binding without an object is empty";
    EXPECT_TRUE(ActiveState(&Idle) == ActiveState(&Idle));
}

}  // namespace
}  // namespace Korvex::Utility
