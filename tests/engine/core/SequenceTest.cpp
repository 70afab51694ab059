#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Probe.h"
#include "support/Frames.h"
#include "support/TestWorld.h"

using engine::SceneObject;
using probe::journal;
using probe::Probe;
using testing_support::FrameTimes;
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

// Where each step of a chain of waits must run: in the first frame whose time
// reaches its due time (the step before's due time plus the wait), never
// before the step before it, and after it when the wait is 0.
std::vector<long long> expectedFrames(const FrameTimes& times, long long startFrame,
                                      const std::vector<double>& waits) {
    std::vector<long long> out = {startFrame};
    std::int64_t due = times.at(startFrame);
    for (double w : waits) {
        due += engine::World::toNs(w);
        const long long prev = out.back();
        out.push_back(w == 0.0 ? prev + 1 : std::max(prev, times.firstReaching(due, prev - 1)));
    }
    return out;
}

// A step that starts a sequence and makes a delayed call, and the pair made again by a per-frame call.
class Nester : public engine::Behaviour {
  public:
    double first = 0.31, then = 0.41;
    bool fromUpdate = false;
    std::vector<std::pair<std::string, long long>> marks;

    engine::Sequence Outer() {
        co_await engine::wait(first);
        mark("outer");
        startBoth();
    }
    engine::Sequence Inner() {
        co_await engine::wait(then);
        mark("inner");
    }
    void Call() { mark("call"); }
    void update() override {
        if (!fromUpdate) return;
        fromUpdate = false;
        mark("update");
        startBoth();
    }
    void startBoth() {
        start(Inner());
        invoke("Call", then);
    }
    void mark(const std::string& what) { marks.emplace_back(what, world().frameCount()); }
    static void describe(engine::ClassBuilder<Nester>& c) { c.op("Call", &Nester::Call); }
};
REGISTER_CLASS(Nester)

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

TEST(Sequence, ChainsOfWaitsKeepTheirTimelineAtAnyFrameRate) {
    std::vector<double> waits = {0.25};
    waits.insert(waits.end(), 20, 1.0);  // a clock's seconds
    for (double w : {0.1, 0.0, 0.7, 0.0, 0.0, 1.5, 0.33}) waits.push_back(w);
    waits.insert(waits.end(), 40, 0.01);  // several in one frame
    waits.push_back(2.0);
    for (testing_support::Frames frames : testing_support::everyFrameRate()) {
        SCOPED_TRACE(frames.name());
        Fixture f;
        FrameTimes times;
        for (int i = 0; i < 7; ++i) {
            f.tw.step(1, frames.next());
            times.note(f.tw.world());
        }
        f.s.waits = waits;
        f.s.start(f.s.Run());
        while (f.s.marks.size() <= waits.size() && f.tw.world().time() < 60.0) {
            f.tw.step(1, frames.next());
            times.note(f.tw.world());
        }
        f.tw.step(1, frames.next());  // the frame after the last step, for the reference to see
        times.note(f.tw.world());
        std::vector<long long> ran;
        for (const auto& m : f.s.marks) ran.push_back(m.first);
        EXPECT_EQ(ran, expectedFrames(times, 7, waits));
    }
}

TEST(Sequence, StartsAndDelayedCallsOfAStepCountFromWhenItWasDue) {
    // At 30 fps the outer step is due at 0.31 s and runs at 0.333 s; what it
    // starts is due at 0.72 s (frame 22), not 0.743 s (frame 23). Started from
    // a per-frame call, the same pair counts from that frame's time.
    TestWorld tw;
    Nester& n = tw.add<Nester>(tw.make("N"));
    tw.start();
    n.start(n.Outer());
    tw.step(40, 1.0 / 30);
    n.fromUpdate = true;
    tw.step(40, 1.0 / 30);
    const std::vector<std::pair<std::string, long long>> expected = {
        {"outer", 10}, {"inner", 22}, {"call", 22}, {"update", 41}, {"inner", 54}, {"call", 54}};
    EXPECT_EQ(n.marks, expected);
}

TEST(Sequence, OneSecondWaitsAt144FpsTakeExactly144Frames) {
    Fixture f;
    f.s.waits = {1.0, 1.0, 1.0};
    f.s.start(f.s.Run());
    f.tw.step(3 * 144, 1.0 / 144);
    ASSERT_EQ(f.s.marks.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(f.s.marks[i].first, static_cast<long long>(144 * i));
}
