// Scenes and buttons reach the menu classes only by name: every class, field,
// operation, sequence and static must be registered letter for letter.
#include <gtest/gtest.h>

#include <ostream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"

namespace {

// One operation a row expects, paired with the argument type that a call to it must supply.
struct Op {
    std::string name;
    engine::ArgType arg;
};

// One row of the table: a class name and everything it must expose. Fields are compared as an
// ordered list, while operations, sequences and statics are compared by count and by name, so
// their order here is free.
struct ClassCase {
    std::string cls;
    std::vector<std::string> fields;
    std::vector<Op> ops;
    std::vector<std::string> sequences;
    std::vector<std::pair<std::string, nlohmann::json>> statics;  // with their launch values
};

// GoogleTest finds this overload by the type's namespace and uses it to show the parameter.
// Without it a failing row would be printed as raw bytes instead of the class name.
void PrintTo(const ClassCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.cls;
}

using A = engine::ArgType;

// Spellings such as LevelSelction and volumeofF are compared exactly, so tidying one here fails
// the test unless the registration changes with it. Empty braces are a check too: the LevelMain
// row demands that the class has no fields, sequences or statics.
const std::vector<ClassCase> kClasses = {
    {"MenuManager",
     {"body", "mainMenuPanel", "levelsPanel", "cityPanel", "mainCamera", "selectBtn", "buyBtn", "lockImage",
      "notAvialablePanel", "loadingPanel", "modeselection", "bus", "levelsButtons"},
     {{"NextCar", A::None},
      {"PrevCar", A::None},
      {"SelectVehicle", A::None},
      {"ChangeColor", A::Int},
      {"LevelSelction", A::Int},
      {"Freemode", A::None},
      {"Loadfree", A::None},
      {"BackButtonAds", A::None},
      {"Mback", A::None},
      {"OpenURL", A::String},
      {"UnlockVehilceAds", A::None},
      {"UnlockingAds", A::Int},
      {"OnPlayer", A::None},
      {"OnPrewaded", A::None},
      {"Rikshaw", A::None}},
     {"LevelAds", "waitForBackAds"},
     {{"levelNumber", 0}, {"carSelected", 0}, {"next", false}, {"nextCity", false}, {"temp", 0}}},
    {"RotateBus",
     {"vehicles", "coinsImages", "buyBtn", "selectBtn", "notEnoughPanel", "scoreText", "scores", "temp"},
     {{"NextVehicle", A::None},
      {"PrevVehicle", A::None},
      {"BuyVehicles", A::None},
      {"SelectVehicle", A::None}},
     {},
     {{"selectedCar", 0}}},
    {"CarSelection", {"m", "t"}, {{"changecolor", A::None}, {"changecolor1", A::None}}, {}, {{"c", 0}}},
    {"ScoreTextScript", {"text"}, {}, {}, {{"CoinAmount", 0}}},
    {"loadingscript", {"Menu", "Privacy"}, {{"WaitforLoad", A::None}, {"privacy", A::None}}, {}, {}},
    {"Load", {"loading", "main"}, {}, {"wait"}, {}},
    {"load2", {"loading", "volumeofff"}, {{"wait", A::None}}, {}, {}},
    {"LevelSelection",
     {"panal", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12"},
     {{"Setlevelnumber", A::Int}},
     {"LevelSelectionAds"},
     {{"levelnumber", 0}}},
    {"LevelMain", {}, {{"Setlevelnumber", A::None}}, {}, {}},
    {"Cenable", {"img"}, {}, {}, {}},
    {"lockmanager", {"locks"}, {{"carracing", A::None}, {"carparking", A::None}}, {}, {}},
    {"lockmanager1", {"locks"}, {}, {}, {}},
    {"mainmenumanager",
     {"MainMenu", "Mode", "LevelSelectionPanal"},
     {{"Play", A::None},
      {"ModeActive", A::None},
      {"LevelSelection", A::Int},
      {"SoundOff", A::None},
      {"SoundOn", A::None},
      {"carracing", A::None},
      {"carparking", A::None}},
     {},
     {{"levelnum", 0}}},
    {"mainmenuemanagar1",
     {"mainmenue1", "levelselectionpanel"},
     {{"play", A::None}, {"levelselection", A::Int}},
     {},
     {{"levelnum1", 0}}},
    {"nexttolevelselection",
     {"mainmeue", "levelselection", "loadingPanel", "img"},
     {{"play", A::None},
      {"LevelSelection", A::Int},
      {"rateus", A::None},
      {"Not", A::None},
      {"carparking", A::None},
      {"carracing", A::None}},
     {"Home_Next_Ads"},
     {{"levelnum", 0}}},
    {"gotocarslection",
     {},
     {{"play", A::None},
      {"rateus", A::None},
      {"More", A::None},
      {"racinggame", A::None},
      {"careparking", A::None}},
     {},
     {}},
    {"gotomodeselection", {"carselectionoff"}, {{"play", A::None}}, {}, {}},
    {"backtocarselction", {"modepaneloff"}, {{"play", A::None}}, {}, {}},
    {"backtomainmenue",
     {"carselection"},
     {{"play", A::None}, {"carparking", A::None}, {"carracing", A::None}},
     {},
     {}},
    {"volumeoff", {"volumeOff"}, {{"volumeofF", A::None}, {"volumeon", A::None}}, {}, {}},
    {"SoundOff", {}, {}, {}, {}},
    {"Control_change", {"controlnum"}, {{"changeControl", A::None}}, {}, {}},
    {"enable", {"obj"}, {}, {}, {}},
};

}  // namespace

class MenuRegistration : public ::testing::TestWithParam<ClassCase> {};

// Runs once per row, so a class that stops at an ASSERT does not hide the results of the others.
TEST_P(MenuRegistration, EveryNameIsBoundWithItsArgument) {
    const ClassCase& c = GetParam();
    const engine::ClassInfo* info = engine::Registry::instance().find(c.cls);
    ASSERT_NE(info, nullptr) << c.cls << " is not registered";
    // An entry with an empty make would still pass the lookup above, so the factory is checked
    // separately.
    ASSERT_TRUE(info->make) << c.cls << " cannot be placed in a scene";

    std::vector<std::string> fields;
    for (const auto& f : info->fields) fields.push_back(f.name);
    // Comparing whole vectors catches a missing, extra, renamed or reordered field in one step.
    // For CarSelection the registry must yield exactly m and then t.
    EXPECT_EQ(fields, c.fields) << "fields, in declared order";

    // The count catches what the loop below cannot: an operation registered but absent from the
    // row. MenuManager lists 15, so a sixteenth fails here even though every listed name is found.
    EXPECT_EQ(info->operations.size(), c.ops.size());
    for (const Op& op : c.ops) {
        const engine::OperationInfo* o = info->operation(op.name);
        // Has to be an ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(o, nullptr) << c.cls << "." << op.name;
        EXPECT_EQ(o->arg, op.arg) << c.cls << "." << op.name;
    }
    EXPECT_EQ(info->sequences.size(), c.sequences.size());
    // EXPECT is enough here, since the pointer is only tested and the loop can go on to report
    // every missing sequence.
    for (const std::string& s : c.sequences) EXPECT_NE(info->sequence(s), nullptr) << c.cls << "." << s;

    EXPECT_EQ(info->statics.size(), c.statics.size());
    for (const auto& [name, launch] : c.statics) {
        const engine::StaticInfo* s = info->staticField(name);
        ASSERT_NE(s, nullptr) << c.cls << "." << name;
        // Moves the static away from its launch value first, otherwise a reset that does nothing
        // would pass. A boolean is flipped, so next goes from false to true; any other value
        // becomes 41, which differs from the 0 that the numeric rows launch with. A numeric static
        // launching at 41 would make this check empty.
        s->set(launch.is_boolean() ? nlohmann::json(!launch.get<bool>()) : nlohmann::json(41));
        s->reset();
        // Also leaves the static at its launch value for whichever test runs next in the process.
        EXPECT_EQ(s->get(), launch) << c.cls << "." << name << " at launch";
    }
}

// The class name becomes the test name suffix. GoogleTest accepts only letters, digits and
// underscores there and rejects duplicates, so each class may have one row only.
INSTANTIATE_TEST_SUITE_P(Table, MenuRegistration, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return info.param.cls; });
