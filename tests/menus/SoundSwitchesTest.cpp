// Mute buttons, the pause panels, the control-mode counter and the start-up switch.
#include <gtest/gtest.h>

#include "MenuTesting.h"
#include "menus/Control_change.h"
#include "menus/SoundOff.h"
#include "menus/enable.h"
#include "menus/volumeoff.h"

using engine::SceneObject;
using menus_testing::call;
using testing_support::TestWorld;

// Each press is checked twice: in the world's own volume and in the value that reached the sound
// output. No frame is stepped in between, so the change must take effect within the call.
TEST(VolumeSwitch, MutesAndUnmutesAllSound) {
    TestWorld tw;
    auto& v = tw.add<game::volumeoff>(tw.make("Sound"));
    tw.start();
    tw.step();
    call(v, "volumeofF");
    EXPECT_EQ(tw.world().listenerVolume(), 0.0f);
    EXPECT_EQ(tw.sound().volume, 0.0f);
    call(v, "volumeon");
    EXPECT_EQ(tw.world().listenerVolume(), 1.0f);
    EXPECT_EQ(tw.sound().volume, 1.0f);
}

// The volume belongs to the world and not to the scene, so loading another scene must not put it
// back to 1.
TEST(VolumeSwitch, AMutedSceneStaysMutedInTheNextSceneUntilSomethingUnmutes) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    auto& v = tw.add<game::volumeoff>(tw.make("Sound"));
    tw.start();
    tw.step();
    call(v, "volumeofF");
    ASSERT_TRUE(tw.world().loadIndexNow(1));
    // Several frames give the new scene time to start and run before the volume is read.
    tw.step(10);
    EXPECT_EQ(tw.world().listenerVolume(), 0.0f);
}

TEST(PausePanels, PauseAllSoundWhileShownAndOneHidingEndsThePauseForBoth) {
    TestWorld tw;
    SceneObject& first = tw.make("PanelA");
    // Hidden before the component is added, so that neither panel has paused the sound when the
    // first check runs.
    first.setActive(false);
    tw.add<game::SoundOff>(first);
    SceneObject& second = tw.make("PanelB");
    second.setActive(false);
    tw.add<game::SoundOff>(second);
    tw.start();
    tw.step();
    EXPECT_FALSE(tw.world().listenerPaused());

    first.setActive(true);
    EXPECT_TRUE(tw.world().listenerPaused());
    EXPECT_TRUE(tw.sound().paused);
    second.setActive(true);
    EXPECT_TRUE(tw.world().listenerPaused());
    // The second panel is still showing at this point, yet hiding the first one resumes the sound.
    // A count of shown panels would go from 2 to 1 and stay paused.
    first.setActive(false);
    EXPECT_FALSE(tw.world().listenerPaused()) << "the pause is one switch, not a count of panels";
    EXPECT_FALSE(tw.sound().paused);
    first.setActive(true);
    EXPECT_TRUE(tw.world().listenerPaused());
}

TEST(PausePanels, APanelShownAtSceneStartPausesAndTheUnloadResumes) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    // This panel is left active, so the pause comes from the scene start itself and is expected
    // before any frame is stepped.
    tw.add<game::SoundOff>(tw.make("Panel"));
    tw.start();
    EXPECT_TRUE(tw.world().listenerPaused());
    // Nothing hides the panel here; leaving its scene has to end the pause, or the next scene
    // would begin silent.
    ASSERT_TRUE(tw.world().loadIndexNow(2));
    EXPECT_FALSE(tw.world().listenerPaused());
}

TEST(ControlMode, ThreePressesLogOneTwoThreeAndComeBackToOne) {
    TestWorld tw;
    auto& cc = tw.add<game::Control_change>(tw.make("Controls"));
    cc.controlnum = 3;  // whatever the scene holds, the scene start sets 1
    tw.start();
    tw.step();
    EXPECT_EQ(cc.controlnum, 1);
    // Drops anything logged during the start, so that the comparison below sees the presses alone.
    tw.log().clear();
    // Each press logs the mode it finds and then moves on: 1 is logged and becomes 2, 2 becomes 3,
    // and 3 wraps back to 1. The fourth press below confirms that the cycle continues from there.
    call(cc, "changeControl");
    call(cc, "changeControl");
    call(cc, "changeControl");
    const std::deque<std::string> expected = {"1", "2", "3"};
    EXPECT_EQ(tw.log().lines(), expected);
    EXPECT_EQ(cc.controlnum, 1);
    call(cc, "changeControl");
    EXPECT_EQ(cc.controlnum, 2);
}

TEST(StartUpSwitch, ActivatesItsObjectWhenTheSceneStarts) {
    TestWorld tw;
    auto& e = tw.add<game::enable>(tw.make("Enabler"));
    SceneObject& target = tw.make("Target");
    target.setActive(false);
    // The target has to be assigned before the first frame, because that is when the component
    // uses it.
    e.obj = &target;
    tw.start();
    EXPECT_FALSE(target.activeSelf()) << "not when created, but when the scene starts";
    tw.step();
    EXPECT_TRUE(target.activeSelf());
}
