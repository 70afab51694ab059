// Every scene of the build loads through the real loader with no warning,
// runs its first seconds without a failed call, and leaves no reference of a
// game behaviour unset that the game uses without testing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "ContentWorld.h"

using content_testing::ContentWorld;

namespace {

// Fields that the game sets at run time or never uses, so the scenes leave them empty.
const std::set<std::string> kSetAtRunTime = {"ScoreTextScript.text",
                                             "LevelSelection.L2",
                                             "LevelSelection.L3",
                                             "LevelSelection.L4",
                                             "LevelSelection.L5",
                                             "LevelSelection.L6",
                                             "LevelSelection.L7",
                                             "LevelSelection.L8",
                                             "LevelSelection.L9",
                                             "LevelSelection.L10",
                                             "LevelSelection.L11",
                                             "LevelSelection.L12",
                                             "volumeoff.volumeOff",
                                             "GamePlayManager.player",
                                             "levelmanagar1.car1",
                                             "finish.car",
                                             "finish5.car",
                                             "PassengersController.pathManager",
                                             "PassengersController.pathManagerPassengers",
                                             "PassengersController.path_1",
                                             "PassengersController.path_2",
                                             "PassengersController.thnxN",
                                             "Camtwo.currentView",
                                             "FollowCamera.target",
                                             "PathMover.path",
                                             "AnimatorMotion.target"};

// These are the type names a field reports when it can point at nothing. A number or a string is
// never counted as unset.
bool isReference(const std::string& typeName) {
    return typeName == "object reference" || typeName == "component reference" || typeName == "material" ||
           typeName == "audio clip";
}

// "Class.field" of every editor reference left empty, with where it is.
// Only a model's painted parts name a paint; glass, trim and wheels have none.
const std::set<std::string> kOptional = {"ModelRenderer.material"};

// Walks every field of every component through the class info, so a newly registered behaviour is
// covered without a change here. It has to run before the scene is stepped, since game code may
// fill or clear fields later.
std::vector<std::string> unsetReferences(const engine::Scene& scene) {
    std::vector<std::string> out;
    for (const auto& o : scene.objects()) {
        for (const auto& c : o->components()) {
            const engine::ClassInfo* info = c->classInfo();
            for (const engine::FieldInfo& f : info->fields) {
                const std::string key = info->name + "." + f.name;
                // An exemption goes by class and field, so it holds for every object in every
                // scene.
                if (kSetAtRunTime.count(key) || kOptional.count(key)) continue;
                const nlohmann::json v = f.dump(*c);
                bool empty = false;
                if (isReference(f.typeName)) empty = v.is_null();
                // One null element marks the whole array as unset and gives a single line in the
                // result, however many are null. An array with no elements passes.
                if (f.typeName == "array" && v.is_array())
                    for (const auto& e : v) empty = empty || e.is_null();
                if (empty) out.push_back(key + " on '" + o->path() + "'");
            }
        }
    }
    return out;
}

// Called while the parameterised tests are being set up, before a test body runs. The names are
// copied out because the world that read the list ends with this function.
std::vector<std::string> buildNames() {
    ContentWorld w;
    std::vector<std::string> names;
    for (const auto& e : w.world().buildList().entries()) names.push_back(e.name);
    return names;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

// What the screens before a scene have chosen when the player reaches it.
void arriveAt(const std::string& scene) {
    // Writes a static field by its "Class.field" name. This has to happen before the load, so that
    // the starting scene finds a level chosen; scenes not named here start with the statics as
    // they are.
    auto set = [](const char* field, int v) { engine::Registry::instance().findStatic(field)->set(v); };
    if (scene == "First") set("LevelSelection.levelnumber", 1);
    if (scene == "GamePlay_kestrow") set("MenuManager.levelNumber", 1);
}

// Problems are checked once after loading and again after six seconds, so a failure tells whether
// the loader or the running game caused it. The references are checked in between, while they are
// still as the scene file left them.
TEST_P(EveryScene, LoadsAndRunsCleanly) {
    ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    arriveAt(GetParam());
    ASSERT_TRUE(w.world().loadNow(GetParam())) << ::testing::PrintToString(w.problems());
    EXPECT_EQ(w.problems(), std::vector<std::string>{}) << "while loading";
    EXPECT_EQ(unsetReferences(w.world().scene()), std::vector<std::string>{});
    w.advance(6.0);
    EXPECT_EQ(w.problems(), std::vector<std::string>{}) << "in the first seconds";
    // Nothing is pressed in those six seconds, so the same scene must still be current.
    EXPECT_EQ(w.world().scene().name(), GetParam()) << "the scene left by itself";
}

// The scene name becomes the test name, and GoogleTest accepts only letters, digits and
// underscores there, each name once. A scene with a space or a dash in its name would break the
// suite.
INSTANTIATE_TEST_SUITE_P(Build, EveryScene, ::testing::ValuesIn(buildNames()),
                         [](const auto& info) { return info.param; });

// Pins the numbers that other code loads scenes by: the menu tests load index 0 for the main menu
// and 1 for the garage, so reordering the list would send them to the wrong scene.
TEST(BuildList, HoldsTheScenesTheGameLoads) {
    ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    const engine::BuildList& b = w.world().buildList();
    struct Want {
        int index;
        const char* name;
    };
    for (const Want& want :
         {Want{0, "MainMenu_kestrow"}, Want{1, "Garage"}, Want{2, "LevelList"}, Want{3, "First"}}) {
        // The pointer is asserted before use, because a missing index gives null and the name
        // check would then read through it.
        const engine::BuildEntry* e = b.byIndex(want.index);
        ASSERT_NE(e, nullptr) << want.index;
        EXPECT_EQ(e->name, want.name);
    }
    // The short name must find the entry at index 0, whose full name is MainMenu_kestrow, so the
    // lookup accepts more than an entry's own name.
    ASSERT_NE(b.byName("MainMenu"), nullptr);
    EXPECT_EQ(b.byName("MainMenu")->index, 0);
    EXPECT_NE(b.byName("GamePlay_kestrowfree"), nullptr);
    std::set<int> indices;
    for (const auto& e : b.entries()) {
        EXPECT_TRUE(std::filesystem::exists(b.sceneFolder() + "/" + e.file)) << e.file;
        // A negative index is left out of the uniqueness check, so several entries may share one.
        // For the others, insert reports false in `second` when the number is already in the set,
        // as when two entries both claim 3.
        if (e.index >= 0) {
            EXPECT_TRUE(indices.insert(e.index).second) << "index used twice: " << e.index;
        }
    }
}

// The reverse of the file check above: that one finds entries without a file, this one files
// without an entry. Only the top level of the folder is read, and names are compared with their
// extension.
TEST(BuildList, EveryContentFileIsInTheBuild) {
    ContentWorld w;
    std::set<std::string> listed;
    for (const auto& e : w.world().buildList().entries()) listed.insert(e.file);
    for (const auto& f : std::filesystem::directory_iterator(content_testing::assetDir() + "/scenes")) {
        const std::string name = f.path().filename().string();
        if (name == "build.json") continue;
        EXPECT_TRUE(listed.count(name)) << name << " is in assets/scenes but not in the build list";
    }
}

}  // namespace
