#include <gtest/gtest.h>

#include "passengers/BusRig.h"

namespace {

using Param = std::pair<engine::Animator*, const char*>;

// The parameters in the order they were last set.
std::vector<std::string> setOrder(const std::vector<Param>& params) {
    std::vector<Param> sorted = params;
    std::sort(sorted.begin(), sorted.end(), [](const Param& a, const Param& b) {
        return a.first->lastSet(a.second) < b.first->lastSet(b.second);
    });
    std::vector<std::string> out;
    for (const auto& [animator, name] : sorted)
        out.push_back(animator->object().name() + "." + name + "=" + (animator->getBool(name) ? "1" : "0"));
    return out;
}

}  // namespace

// Opening sets each door's "DoorOpen" before its "DoorClose", front door, rear
// door, then the body's "Down" before "Up"; closing sets "DoorClose" first.
TEST(Doors, OpeningAndClosingSetTheirParametersInOrder) {
    bus_rig::Rig rig(bus_rig::Options{});
    rig.start();
    rig.runToPrepared();
    auto& front = *rig.doorFront;
    auto& back = *rig.doorBack;
    auto& body = *rig.busBody;
    const std::vector<Param> all = {{&front, "DoorOpen"}, {&front, "DoorClose"}, {&back, "DoorOpen"},
                                    {&back, "DoorClose"}, {&body, "Down"},       {&body, "Up"}};
    rig.enter("Pickup");
    rig.tw.advance(0.6);  // doors open at 0.5 s
    EXPECT_EQ(setOrder(all), (std::vector<std::string>{"DoorFront.DoorOpen=1", "DoorFront.DoorClose=0",
                                                       "DoorBack.DoorOpen=1", "DoorBack.DoorClose=0",
                                                       "Body.Down=1", "Body.Up=0"}));
    rig.tw.advance(16.6);  // doors close at 17 s
    EXPECT_EQ(setOrder(all), (std::vector<std::string>{"DoorFront.DoorClose=1", "DoorFront.DoorOpen=0",
                                                       "DoorBack.DoorClose=1", "DoorBack.DoorOpen=0",
                                                       "Body.Down=0", "Body.Up=1"}));
}
