#include <gtest/gtest.h>

#include "engine/core/Probe.h"
#include "support/TestWorld.h"

using engine::SceneObject;
using probe::journal;
using probe::Probe;
using testing_support::TestWorld;

namespace {

// Records the frame and the scaled time at each step.
class Stepper : public engine::Behaviour {
  public:
    std::vector<std::pair<long long, double>> marks;
    std::vector<double> waits;
    bool deactivateSelfAtFirstStep = false;

    engine::Sequence Run() {
        mark();
        if (deactivateSelfAtFirstStep) object().setActive(false);
        for (double w : waits) {
            co_await engine::wait(w);
            mark();
        }
    }
    void mark() { marks.emplace_back(world().frameCount(), world().time()); }
    static void describe(engine::ClassBuilder<Stepper>& c) { c.sequence("Run", &Stepper::Run); }
};
REGISTER_CLASS(Stepper)

struct Fixture {
    TestWorld tw;
    SceneObject& obj = tw.make("S");
    Stepper& s = tw.add<Stepper>(obj);
    Fixture() { tw.start(); }
};

}  // namespace

TEST(Sequence, FirstStepRunsInsideTheStartingCall) {
    Fixture f;
    f.tw.step(3);
    f.s.waits = {1.0};
    f.s.start(f.s.Run());
    ASSERT_EQ(f.s.marks.size(), 1u);
    EXPECT_EQ(f.s.marks[0].first, 3);
    EXPECT_EQ(f.s.runningSequences(), 1);
}

TEST(Sequence, WaitZeroResumesInTheNextFrameOnly) {
    Fixture f;
    f.s.waits = {0.0, 0.0};
    f.s.start(f.s.Run());  // started before any frame
    f.tw.step();
    ASSERT_EQ(f.s.marks.size(), 2u);
    EXPECT_EQ(f.s.marks[1].first, 1);
    f.tw.step();
    ASSERT_EQ(f.s.marks.size(), 3u);
    EXPECT_EQ(f.s.marks[2].first, 2);
}

TEST(Sequence, WaitsAreScaledTimeAndRepeatExactly) {
    struct Case {
        float scale;
        double wait;
        long long resumeFrame;  // at fixed 1/60 s frames
    };
    const std::vector<Case> cases = {
        {1.0f, 1.5, 90},   // exactly 90 frames: 90 x 16 666 667 ns >= 1.5 s
        {0.3f, 1.0, 200},  // 1 / 0.3 s of real time
        {1.0f, 0.25, 15},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < 2; ++run) {
            Fixture f;
            f.tw.world().setTimeScale(c.scale);
            f.s.waits = {c.wait};
            f.s.start(f.s.Run());
            f.tw.step(static_cast<int>(c.resumeFrame) - 1);
            EXPECT_EQ(f.s.marks.size(), 1u) << "scale " << c.scale << " wait " << c.wait;
            f.tw.step();
            ASSERT_EQ(f.s.marks.size(), 2u) << "scale " << c.scale << " wait " << c.wait;
            EXPECT_EQ(f.s.marks[1].first, c.resumeFrame);
        }
    }
}

TEST(Sequence, TimeScaleZeroStopsWaitsButFramesGoOn) {
    Fixture f;
    f.s.waits = {0.5};
    f.s.start(f.s.Run());
    f.tw.world().setTimeScale(0.0f);
    f.tw.advance(10.0);
    EXPECT_EQ(f.s.marks.size(), 1u);
    EXPECT_EQ(f.tw.world().deltaTime(), 0.0f);
    f.tw.world().setTimeScale(1.0f);
    f.tw.advance(0.5);
    EXPECT_EQ(f.s.marks.size(), 2u);
}

TEST(Sequence, DeactivationEndsSequencesButNotDelayedCalls) {
    TestWorld tw;
    journal.clear();
    SceneObject& o = tw.make("O");
    Probe& p = tw.add<Probe>(o);
    tw.start();
    p.start(p.Steps());
    p.invoke("Ping", 1.0);
    tw.advance(0.5);
    o.setActive(false);
    EXPECT_EQ(p.runningSequences(), 0);
    tw.advance(2.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe step 1"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe Ping"), 1);
    // Reactivation does not bring the ended sequence back.
    o.setActive(true);
    tw.advance(2.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe step 1"), 0);
}

TEST(Sequence, AStepThatDeactivatesItsOwnerEndsAtItsNextWait) {
    Fixture f;
    f.s.deactivateSelfAtFirstStep = true;
    f.s.waits = {0.1, 0.1};
    f.s.start(f.s.Run());
    EXPECT_EQ(f.s.marks.size(), 1u);
    f.obj.setActive(true);
    f.tw.advance(1.0);
    EXPECT_EQ(f.s.marks.size(), 1u);
    EXPECT_EQ(f.tw.world().scheduler().pending(), 0u);
}

TEST(Sequence, SequencesOfOneBehaviourRunInParallelInDueThenStartOrder) {
    TestWorld tw;
    journal.clear();
    SceneObject& o = tw.make("O");
    Probe& a = tw.add<Probe>(o);
    Probe& b = tw.add<Probe>(o);
    a.label = "a";
    b.label = "b";
    tw.start();
    b.start(b.Steps());
    a.start(a.Steps());
    tw.advance(1.6);
    std::vector<std::string> steps;
    for (const auto& j : journal)
        if (j.find("step") != std::string::npos) steps.push_back(j);
    // b was started first, so it goes first whenever both are due in one frame.
    EXPECT_EQ(steps, (std::vector<std::string>{"b step 0", "a step 0", "b step 1", "a step 1", "b step 2",
                                               "a step 2"}));
}

TEST(Sequence, StartingOnAnInactiveObjectDoesNotRun) {
    Fixture f;
    f.obj.setActive(false);
    f.s.start(f.s.Run());
    EXPECT_TRUE(f.s.marks.empty());
    EXPECT_EQ(f.s.runningSequences(), 0);
}

TEST(Sequence, StartedByNameThroughTheRegistry) {
    Fixture f;
    f.s.waits = {0.0};
    f.s.startByName("Run");
    EXPECT_EQ(f.s.marks.size(), 1u);
    EXPECT_THROW(f.s.startByName("Missing"), engine::GameError);
}

TEST(Sequence, FailureInAStepIsLoggedAndEndsOnlyThatSequence) {
    TestWorld tw;
    SceneObject& o = tw.make("Holder");
    Probe& p = tw.add<Probe>(o);
    tw.start();
    p.invoke("UseTarget", 0.1);  // target is not set
    p.invoke("Ping", 0.2);
    tw.advance(0.5);
    ASSERT_FALSE(tw.log().lines().empty());
    bool found = false;
    for (const auto& l : tw.log().lines())
        found = found || (l.find("Probe.UseTarget on 'Holder'") != std::string::npos &&
                          l.find("missing reference") != std::string::npos);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe Ping"), 1);
}
