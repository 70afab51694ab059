// Cost of timed sequences: one start + resume + end, and what 100,000 pending
// sequences add to a frame in which none of them is due.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

class Waiter : public engine::Behaviour {
  public:
    int finished = 0;
    engine::Sequence Once(double seconds) {
        co_await engine::wait(seconds);
        ++finished;
    }
};

struct Bench {
    engine::World world;
    Waiter* waiter;
    Bench() {
        auto scene = std::make_unique<engine::Scene>(world, "Bench");
        waiter = &scene->createObject("W").addComponent<Waiter>();
        world.setScene(std::move(scene));
        world.frame(0.0);
    }
};

void StartResumeEnd(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.waiter->start(b.waiter->Once(0.0));  // due next frame
        b.world.scheduler().beginFrame();
        b.world.scheduler().runDue(b.world.timeNs(), b.world);
    }
    benchmark::DoNotOptimize(b.waiter->finished);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StartResumeEnd);

void FrameWithPending(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < state.range(0); ++i) b.waiter->start(b.waiter->Once(1e9 + i * 0.001));
    for (auto _ : state) b.world.frame(1.0 / 60.0);
    state.counters["pending"] = static_cast<double>(b.world.scheduler().pending());
}
BENCHMARK(FrameWithPending)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A traffic car held in another's zone starts one 15 s sequence per physics
// step: 900 pending at 60 steps per second, one started and one finished per step.
void RollingFifteenSecondWaits(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 900; ++i) {
        b.waiter->start(b.waiter->Once(15.0));
        b.world.frame(1.0 / 60.0);
    }
    for (auto _ : state) {
        b.waiter->start(b.waiter->Once(15.0));
        b.world.frame(1.0 / 60.0);
    }
    state.counters["pending"] = static_cast<double>(b.world.scheduler().pending());
}
BENCHMARK(RollingFifteenSecondWaits)->Unit(benchmark::kMicrosecond);

}  // namespace
