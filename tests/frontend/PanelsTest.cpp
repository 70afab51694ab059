// What the real screens say around the behaviours: the end panels cover what
// is under them, the sound switches show the sound's state, the garage marks
// bought vehicles, and the free-drive HUD counts this run's coins.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Triggers.h"
#include "flow/Timer.h"
#include "freedrive/Coundowntimer.h"
#include "frontend/Canvas.h"
#include "frontend/Hud.h"
#include "game/LevelStart.h"
#include "game/RunRecord.h"
#include "game/ScreenState.h"

using content_testing::ContentWorld;

namespace {

// Returns a reference, so a missing collider has to be thrown; the test then fails with the
// object's name. With several solid boxes the first one found is used.
engine::BoxCollider& solidOf(engine::SceneObject& o) {
    for (engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (!c->isTrigger) return *c;
    throw std::runtime_error(o.name() + " has no solid collider");
}

engine::BoxCollider& triggerOf(engine::SceneObject& o) {
    for (engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (c->isTrigger) return *c;
    throw std::runtime_error(o.name() + " has no trigger");
}

// The player's vehicle drives into `zone`, as the physics pass reports it.
void enter(ContentWorld& w, engine::SceneObject& zone) {
    engine::SceneObject* player = w.world().scene().findWithTag("Player");
    // Inside a helper a failed assertion leaves only the helper, not the test that called it. A
    // level with a tagged player has to be running before this is called.
    ASSERT_NE(player, nullptr);
    // Sent in both orders, so each collider takes each place once and a handler on either object
    // can hear of the entry.
    engine::dispatchTrigger(engine::TriggerEvent::Enter, triggerOf(zone), solidOf(*player));
    engine::dispatchTrigger(engine::TriggerEvent::Enter, solidOf(*player), triggerOf(zone));
}

bool overlaps(const frontend::Rect& a, const frontend::Rect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap. One from x 0 with
    // width 10 and another starting at x 10 fail on 10 < 10.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const engine::SceneObject& o, const engine::SceneObject& root) {
    // Starts at the object itself, so the root counts as inside itself.
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Every text of the screen that is not the panel's own and lies where the
// panel does: drawn over it, or under a backdrop a reader can see through.
std::vector<std::string> textsShowingThrough(ContentWorld& w, const std::string& panelPath) {
    engine::SceneObject& panel = w.at(panelPath);
    const std::vector<frontend::UiItem> items = frontend::layoutUi(w.world().scene());
    // The item count stands for "not found", since no index can equal it.
    std::size_t at = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].widget && &items[i].widget->object() == &panel) at = i;
    // A panel that is not drawn is reported as an entry of the list. An empty list would read as
    // success to the caller.
    if (at == items.size()) return {"the panel " + panelPath + " is not drawn"};
    const frontend::UiItem& backdrop = items[at];
    std::vector<std::string> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const frontend::UiItem& item = items[i];
        // The position in the list is taken as the drawing order: a lower index than the panel's
        // lies under it, a higher one over it.
        if (item.kind != frontend::UiItem::Kind::Text || item.text.empty() || i == at) continue;
        if (inside(item.widget->object(), panel) || !overlaps(item.rect, backdrop.rect)) continue;
        // Even 3% of a white text shows on a dark backdrop: only an opaque one hides it.
        if (i < at && backdrop.color.a >= 1.0f) continue;
        out.push_back("\"" + item.text + "\"" + (i < at ? " under it" : " over it"));
    }
    return out;
}

// One way for a level to end: which kind of level to start, what brings the end about, and the
// path of the panel that must then be showing.
struct EndCase {
    const char* name;
    bool bus;
    const char* panel;
    std::function<void(ContentWorld&)> end;
};

}  // namespace

TEST(EndPanels, NoTextOfTheScreenShowsThroughOrOverThePanelThatEndsTheLevel) {
    const EndCase cases[] = {
        {"bus clock ran out", true, "Gameplay UI/Time Up",
         [](ContentWorld& w) {
             // The clock's own signal, as its countdown gives it at zero.
             game::Timer::GameOverChecker = 1;
             w.advance(2.5);
         }},
        {"bus lost under the map", true, "Gameplay UI/Level Failed",
         [](ContentWorld& w) {
             enter(w, w.at("Game Manager"));
             w.advance(2.5);
         }},
        {"free-drive danger zone", false, "Level Failed",
         [](ContentWorld& w) {
             enter(w, w.at("Levels/Level 1/Failure Zones/Cliff Edge 1"));
             w.advance(2.5);
         }},
        {"free-drive clock ran out", false, "Time Over",
         [](ContentWorld& w) {
             // Cuts the running countdown to 1, so that advancing by 2.5 carries it past its end.
             // Timers on inactive objects keep their time.
             for (const auto& o : w.world().scene().objects())
                 if (auto* c = o->getComponent<game::Coundowntimer>(); c && o->activeInHierarchy())
                     c->totaltime = 1;
             w.advance(2.5);
         }},
        {"free-drive finish", false, "Levels/Level 1/Level Complete",
         [](ContentWorld& w) {
             enter(w, w.at("Levels/Level 1/Finish Line"));
             w.advance(20.0);
         }},
    };
    for (const EndCase& c : cases) {
        // A new world for each case, so a panel opened by one ending is not still on the screen of
        // the next.
        ContentWorld w;
        std::string error;
        ASSERT_TRUE(c.bus ? game::startBusLevel(w.world(), 1, 0, error)
                          : game::startFreeDriveLevel(w.world(), 1, 0, error))
            << error;
        w.advance(2.5);
        c.end(w);
        ASSERT_TRUE(w.activeAt(c.panel)) << c.name;
        // Compared with an empty list instead of asking whether it is empty, so a failure prints
        // the offending texts and whether they lie over or under the panel.
        EXPECT_EQ(textsShowingThrough(w, c.panel), std::vector<std::string>{}) << c.name;
        // A title and a message of its own.
        int texts = 0;
        for (const frontend::UiItem& item : frontend::layoutUi(w.world().scene()))
            if (item.kind == frontend::UiItem::Kind::Text && !item.text.empty() &&
                inside(item.widget->object(), w.at(c.panel)))
                ++texts;
        EXPECT_GE(texts, 2) << c.name;
    }
}

namespace {

struct SwitchCase {
    const char* screen;
    std::function<void(ContentWorld&)> open;
    const char* off;  // the button that silences
    const char* on;   // the one that brings the sound back
};

// The result refers into the list passed in, so that list has to outlive it; a temporary would
// leave the reference dangling.
const frontend::UiItem& itemOf(const std::vector<frontend::UiItem>& items, ContentWorld& w,
                               const std::string& path) {
    const engine::SceneObject& o = w.at(path);
    for (const frontend::UiItem& item : items)
        if (item.widget && &item.widget->object() == &o) return item;
    throw std::runtime_error(path + " is not drawn");
}

bool lit(ContentWorld& w, const std::string& path) {
    std::vector<frontend::UiItem> items = frontend::layoutUi(w.world().scene());
    // Marking changes the items in place, so it has to come after the layout and before the item
    // is looked up. Both are done anew on each call, so the answer follows the world's current
    // volume.
    frontend::markSoundSwitches(items, w.world().listenerVolume(), true);
    const frontend::UiItem& item = itemOf(items, w, path);
    return item.color == frontend::kSwitchLit;
}

}  // namespace

TEST(SoundSwitches, TheButtonOfTheSoundsStateIsLitAndPressingTheOtherMovesTheLight) {
    const SwitchCase cases[] = {
        {"bus menu",
         [](ContentWorld& w) {
             // Set before the load, so the value is already there when the menu starts.
             w.prefs().setInt("PrivacyPolicy", 1);
             ASSERT_TRUE(w.world().loadNow("MainMenu_kestrow"));
             w.advance(3.0);
         },
         "Main/Main Menu/Sound Off", "Main/Main Menu/Sound On"},
        {"free-drive menu",
         [](ContentWorld& w) {
             ASSERT_TRUE(w.world().loadNow("GamePlay_kestrowfree"));
             w.advance(0.5);
         },
         "Free Drive UI/Free Drive Menu/Sound Off", "Free Drive UI/Free Drive Menu/Sound On"},
        {"free-drive HUD",
         [](ContentWorld& w) {
             std::string error;
             ASSERT_TRUE(game::startFreeDriveLevel(w.world(), 1, 0, error)) << error;
             w.advance(0.5);
         },
         "HUD/Mute", "HUD/Sound"},
    };
    for (const SwitchCase& c : cases) {
        ContentWorld w;
        c.open(w);
        EXPECT_TRUE(lit(w, c.on)) << c.screen;
        EXPECT_FALSE(lit(w, c.off)) << c.screen;
        // Each case goes from on to off and back. Checking both buttons at every stage catches a
        // light that stays on as well as one that never moves.
        ASSERT_TRUE(w.press(c.off)) << c.screen;
        w.step(1);
        EXPECT_TRUE(lit(w, c.off)) << c.screen;
        EXPECT_FALSE(lit(w, c.on)) << c.screen;
        ASSERT_TRUE(w.press(c.on)) << c.screen;
        w.step(1);
        EXPECT_TRUE(lit(w, c.on)) << c.screen;
        EXPECT_FALSE(lit(w, c.off)) << c.screen;
    }
}

TEST(SoundSwitches, TheBusLevelsMusicToggleNamesItsState) {
    ContentWorld w;
    std::string error;
    ASSERT_TRUE(game::startBusLevel(w.world(), 1, 0, error)) << error;
    w.advance(2.5);
    const std::string music = "Gameplay UI/HUD/Music";
    // The music state is passed in and nothing is pressed, so this checks the labelling alone. The
    // text is returned as a copy because the items end with the call.
    auto label = [&](bool on) {
        std::vector<frontend::UiItem> items = frontend::layoutUi(w.world().scene());
        frontend::markSoundSwitches(items, w.world().listenerVolume(), on);
        return itemOf(items, w, music).text;
    };
    EXPECT_EQ(label(true), "Music: On");
    EXPECT_EQ(label(false), "Music: Off");
    // Other buttons keep their labels.
    std::vector<frontend::UiItem> items = frontend::layoutUi(w.world().scene());
    // Volume zero and music off together are the state most likely to touch a label, and the pause
    // button must still read "||".
    frontend::markSoundSwitches(items, 0.0f, false);
    EXPECT_EQ(itemOf(items, w, "Gameplay UI/HUD/Pause").text, "||");
}

TEST(GarageBadge, BoughtVehiclesAreOwnedAndTheChosenOneIsSelected) {
    ContentWorld w;
    w.prefs().setInt("TotalCoins", 3000);
    ASSERT_TRUE(w.world().loadNow("Garage"));
    w.advance(0.5);
    // Reads the screen afresh each time but fixes the chosen vehicle at 1, whatever the garage has
    // stored. Vehicle 0 can therefore only become "Owned" when bought, while vehicle 1 becomes
    // "Selected".
    auto badge = [&] {
        game::ScreenState screen = game::screenStateOf(w.world());
        screen.selectedCar = 1;
        return std::string(frontend::garageBadge(screen, w.prefs()));
    };
    EXPECT_EQ(badge(), "") << "vehicle 0 is still for sale";
    ASSERT_TRUE(w.press("Garage UI/Buy"));
    w.step(1);
    EXPECT_EQ(badge(), "Owned");
    ASSERT_TRUE(w.press("Garage UI/Next Vehicle"));
    w.step(1);
    EXPECT_EQ(badge(), "");
    ASSERT_TRUE(w.press("Garage UI/Buy"));
    w.step(1);
    EXPECT_EQ(badge(), "Selected");
    // A key that is not exactly 1 is not a purchase, as the garage reads it.
    w.prefs().setInt("Car_2", 2);
    EXPECT_EQ(badge(), "");
}

TEST(RunCoins, TheFreeDriveHudCountsTheCoinsOfThisRunNotTheSavedTotal) {
    ContentWorld w;
    // A saved total that differs from zero, so a line showing the total instead of this run's
    // coins would fail the first check.
    w.prefs().setInt("TotalCoins", 500);
    game::RunTracker runs;
    std::string error;
    ASSERT_TRUE(game::startFreeDriveLevel(w.world(), 1, 0, error)) << error;
    w.step(1);
    // Observed once before any coin is taken and again after two, so the tracker sees the run's
    // start as well as the change. The two coins bring the line from 0 to 20.
    runs.observe(w.world());
    EXPECT_EQ(frontend::runCoinsLine(w.world().scene(), runs.run()), "Coins 0");
    enter(w, w.at("Levels/Level 1/Coins/Coin 1"));
    enter(w, w.at("Levels/Level 1/Coins/Coin 2"));
    w.step(1);
    runs.observe(w.world());
    EXPECT_EQ(frontend::runCoinsLine(w.world().scene(), runs.run()), "Coins 20");
    // A bus level has no coins to count.
    ASSERT_TRUE(game::startBusLevel(w.world(), 1, 0, error)) << error;
    w.step(1);
    runs.observe(w.world());
    // The same tracker follows the world into the bus level, where the line is empty and not
    // "Coins 0".
    EXPECT_EQ(frontend::runCoinsLine(w.world().scene(), runs.run()), "");
}
