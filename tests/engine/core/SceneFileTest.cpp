/*
 * Checks how scene JSON becomes objects, components and references, and how a bad file is refused
 * with a message that says where it is wrong. Tests of a single scene hand their text straight to
 * loadJson. Those about switching scenes write files to a temporary folder, read its build.json
 * into the build list and then load by index or name. The prefab test loads its folder into the
 * assets before the scene that uses it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Probe.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Widgets.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using engine::SceneObject;
using probe::Probe;
using testing_support::TestWorld;

TEST(SceneFile, ClassesFieldsAndReferencesAreAssigned) {
    TestWorld tw;
    // The scene finds materials by name among the assets, and a name it cannot find fails the
    // load, so Red has to exist first.
    tw.world().assets().addMaterial("Red").color = {1, 0, 0, 1};
    std::string error;
    // The root's Probe names "kid" before the file reaches that object, so a reference may point
    // ahead to an id that comes later.
    ASSERT_TRUE(tw.loadJson(R"({
      "skybox": "Red",
      "objects": [
        {"id": "root", "name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [
           {"type": "Probe", "label": "main", "number": 4, "speed": 2.5, "flag": true,
            "target": "kid", "targets": ["kid", null, "root"], "material": "Red"},
           {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "enabled": false}
         ],
         "children": [
           {"id": "kid", "name": "Kid", "active": false,
            "components": [{"type": "Button", "onClick": [{"target": "root", "class": "Probe", "op": "Count", "arg": 3}]}]}
         ]}
      ]})",
                            &error))
        << error;
    tw.start();
    SceneObject* root = tw.world().scene().find("Root");
    ASSERT_NE(root, nullptr);
    const Probe& p = *root->getComponent<Probe>();
    // The path also finds an object that is inactive, as Kid still is here.
    SceneObject* kid = tw.world().scene().find("Root/Kid");
    EXPECT_EQ(p.label, "main");
    EXPECT_EQ(p.number, 4);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.target.get(), kid);
    // The null entry keeps its place in the list, so the root stays at index 2. The size is
    // asserted because the indexing below relies on it.
    ASSERT_EQ(p.targets.size(), 3);
    EXPECT_EQ(p.targets[1].get(), nullptr);
    EXPECT_EQ(p.targets[2].get(), root);
    EXPECT_EQ(p.material->name, "Red");
    // The same material object, not merely one of the same name.
    EXPECT_EQ(tw.world().scene().skybox, p.material.get());
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_NEAR(root->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(root->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(kid->activeSelf());
    kid->setActive(true);
    // Starting the world has already made the root's Probe write lines; they are cleared so that
    // only the click shows.
    probe::journal.clear();
    // The binding leads from the button to the object "root", to its Probe, and calls Count with
    // 3; the Probe answers under its label, main.
    EXPECT_TRUE(kid->getComponent<engine::Button>()->click());
    EXPECT_EQ(probe::journal, (std::vector<std::string>{"main Count 3"}));
}

// A message gives the file, then the object with its id if it has one, then the class, the field
// and the index in a list. Each case checks only a part of the message, so there may be more text
// around it.
TEST(SceneFile, BadFilesFailWithFileAndPlace) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;  // must appear in the error
    };
    // The range cases use numbers that would do harm if merely converted: 1e39 is beyond the
    // largest float, about 3.4e38, and 4294967297 is 2^32 + 1, which cut to 32 bits would pass as
    // a harmless 1.
    const std::vector<Case> cases = {
        {"malformed JSON", R"({"objects": [ {"name": "A", } ]})", "test.json: [json.exception.parse_error"},
        {"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "test.json: object 'A': unknown class \"Nope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
         "test.json: object 'A': Probe has no field \"colour\""},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": "four"}]}]})",
         "test.json: object 'A': Probe.number: expected int, found \"four\""},
        {"dangling reference",
         R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe", "targets": ["a", "b"]}]}]})",
         "test.json: object 'A' (id a): Probe.targets[1]: no object with id 'b'"},
        {"missing component of the field's type",
         R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "AudioSource", "clip": null},
             {"type": "Button", "onClick": [{"target": "a", "class": "Probe", "op": "Ping"}]}]}]})",
         "Button.onClick[0]: object 'a' has no Probe"},
        {"binding with the wrong argument",
         R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"},
             {"type": "Button", "onClick": [{"target": "a", "class": "Probe", "op": "Count", "arg": "x"}]}]}]})",
         "Probe.Count takes int, the binding passes string"},
        {"unknown material",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "material": "Nope"}]}]})",
         "Probe.material: no material named 'Nope'"},
        {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         "the id 'x' is used twice"},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\""},
        {"float past a float's range",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
         "Probe.speed: number out of float range: 1e+39"},
        {"transform past a float's range", R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
         "object 'A': \"position\" must be three numbers a float holds"},
        {"enumeration past 32 bits",
         R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "shape": 4294967297}]}]})",
         "MeshRenderer.shape: integer out of 32-bit range: 4294967297"},
        {"binding argument past 32 bits",
         R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"},
             {"type": "Button", "onClick": [{"target": "a", "class": "Probe", "op": "Count", "arg": 4294967297}]}]}]})",
         "a binding's argument is out of 32-bit range: 4294967297"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that nothing from one refused file can affect the next.
        TestWorld tw;
        std::string error;
        // Expectations rather than assertions, so one failing case does not hide those after it.
        EXPECT_FALSE(tw.loadJson(c.text, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(SceneFile, ABrokenSceneKeepsTheRunningOne) {
    namespace fs = std::filesystem;
    const testing_support::TempFolder temp("busgame-scenes");
    const fs::path& dir = temp.path();
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // anything reads it. Scene files are named relative to the folder of build.json.
    std::ofstream(dir / "build.json") << R"({"scenes": [{"index": 0, "name": "Good", "file": "good.json"},
                                                        {"index": 1, "name": "Bad", "file": "bad.json"}]})";
    std::ofstream(dir / "good.json") << R"({"objects": [{"name": "Here"}]})";
    // This is valid JSON and fails only when 1.5 meets an int field. The running scene must
    // therefore outlast the building of the new one, not just the parsing.
    std::ofstream(dir / "bad.json")
        << R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": 1.5}]}]})";
    TestWorld tw;
    ASSERT_TRUE(tw.world().buildList().loadFile((dir / "build.json").string(), tw.log()));
    ASSERT_TRUE(tw.world().loadIndexNow(0));
    tw.world().requestLoad("Bad");
    // The requested load is carried out by the step; the test gets no result back from it and has
    // to look at the scene and the log.
    tw.step();
    EXPECT_EQ(tw.world().scene().name(), "Good");
    ASSERT_NE(tw.world().scene().find("Here"), nullptr);
    // The log may hold other lines, so one line with the file, object and field in it is enough.
    bool named = false;
    for (const auto& l : tw.log().lines())
        named = named ||
                (l.find("bad.json: object 'X': Probe.number: expected int, found 1.5") != std::string::npos);
    EXPECT_TRUE(named);
}

// A scene file is parsed once a run and its parsed form kept for every later
// load; one that cannot be parsed is not kept, so mending it takes effect.
TEST(SceneFile, ParsedOnceUnlessItCouldNotBeParsed) {
    namespace fs = std::filesystem;
    const testing_support::TempFolder temp("busgame-parsed");
    const fs::path& dir = temp.path();
    std::ofstream(dir / "build.json") << R"({"scenes": [{"index": 0, "name": "A", "file": "a.json"},
                                                        {"index": 1, "name": "B", "file": "b.json"}]})";
    std::ofstream(dir / "a.json") << R"({"objects": [{"name": "First"}]})";
    // Cut off in the middle of the list, so it fails in the parser, before any object is
    // considered.
    std::ofstream(dir / "b.json") << R"({"objects": [)";
    TestWorld tw;
    ASSERT_TRUE(tw.world().buildList().loadFile((dir / "build.json").string(), tw.log()));
    ASSERT_TRUE(tw.world().loadNow("A"));
    EXPECT_FALSE(tw.world().loadNow("B"));
    // The failed load of B leaves A running.
    EXPECT_EQ(tw.world().scene().name(), "A");

    // The two files change roles: A's text is now broken and B's is whole.
    std::ofstream(dir / "a.json", std::ios::trunc) << R"({"objects": [)";
    std::ofstream(dir / "b.json", std::ios::trunc) << R"({"objects": [{"name": "Mended"}]})";
    // Succeeds only if b.json is read again after its earlier failure.
    ASSERT_TRUE(tw.world().loadNow("B"));
    EXPECT_NE(tw.world().scene().find("Mended"), nullptr);
    // The file on disk can no longer be parsed, so this can only come from the form kept at the
    // first load.
    ASSERT_TRUE(tw.world().loadNow("A"));
    EXPECT_NE(tw.world().scene().find("First"), nullptr);
}

TEST(SceneFile, PrefabsAreInstancedWithOverridesAndScopedIds) {
    namespace fs = std::filesystem;
    const testing_support::TempFolder temp("busgame-prefabs");
    const fs::path& dir = temp.path();
    fs::create_directories(dir / "prefabs");
    // The Probe's target "wheel" is an id inside the prefab. Both cars below bring their own
    // "wheel", which would be a duplicate id if the instances did not keep their ids apart.
    std::ofstream(dir / "prefabs" / "Car.json") << R"({"name": "Car", "tag": "Traffic", "components": [
        {"type": "Probe", "label": "car", "target": "wheel"}],
        "children": [{"id": "wheel", "name": "Wheel", "components": [{"type": "Probe", "label": "wheel"}]}]})";
    TestWorld tw;
    // Must come before the scene is loaded, which looks up the prefab "Car" among the assets.
    tw.world().assets().loadFolder(dir.string(), tw.log());
    std::string error;
    // Car 1 changes only its name and position. Car 2 changes fields on its wheel by that wheel's
    // id in the prefab, and its own Probe is aimed at "c1/wheel": the instance's id, a slash, then
    // the id inside it.
    ASSERT_TRUE(tw.loadJson(R"({"objects": [
        {"prefab": "Car", "id": "c1", "name": "Car 1", "position": [5, 0, 0]},
        {"prefab": "Car", "id": "c2", "name": "Car 2",
         "overrides": {"wheel": {"active": false, "components": {"Probe": {"number": 9}}},
                       "": {"components": {"Probe": {"target": "c1/wheel"}}}}}
      ]})",
                            &error))
        << error;
    tw.start();
    engine::Scene& s = tw.world().scene();
    SceneObject* car1 = s.find("Car 1");
    SceneObject* car2 = s.find("Car 2");
    ASSERT_TRUE(car1 && car2);
    // The scene gives no tag, so the prefab's stays, while the name was replaced.
    EXPECT_EQ(car1->tag(), "Traffic");
    EXPECT_FLOAT_EQ(car1->position().x, 5.0f);
    // With no override the target is the wheel of the same instance.
    EXPECT_EQ(car1->getComponent<Probe>()->target.get(), s.find("Car 1/Wheel"));
    // The override reaches across into the other car, so both Probes point at one wheel.
    EXPECT_EQ(car2->getComponent<Probe>()->target.get(), s.find("Car 1/Wheel"));
    EXPECT_FALSE(s.find("Car 2/Wheel")->activeSelf());
    EXPECT_EQ(s.find("Car 2/Wheel")->getComponent<Probe>()->number, 9);
    // Car 2's 9 went to its own copy; neither the prefab nor the other instance took it over.
    EXPECT_EQ(s.find("Car 1/Wheel")->getComponent<Probe>()->number, 0);
}
