// The free-drive garage: first-run keys, purchases, the per-frame display,
// choosing a vehicle, colour variants and the coin text.
#include <gtest/gtest.h>

#include <ostream>

#include <optional>

#include "MenuTesting.h"
#include "engine/services/DevLog.h"
#include "engine/services/FilePreferences.h"
#include "engine/ui/Widgets.h"
#include "menus/CarSelection.h"
#include "menus/RotateBus.h"
#include "menus/ScoreTextScript.h"
#include "platform/Files.h"
#include "support/TempFolder.h"

using engine::SceneObject;
using game::CarSelection;
using game::RotateBus;
using menus_testing::call;
using testing_support::TestWorld;

namespace {

// Handles to the objects a test looks at. The scene owns them, so they are of use only while that
// scene is loaded.
struct Garage {
    RotateBus* garage = nullptr;
    std::vector<SceneObject*> vehicles;
    std::vector<SceneObject*> priceTags;
    SceneObject* buy = nullptr;
    SceneObject* select = nullptr;
    SceneObject* notEnough = nullptr;
    engine::Text* score = nullptr;
};

// Builds the smallest scene the garage can run in. Vehicles and price tags are added in step, so
// one index means the same vehicle in both lists, here and in the component. Only vehicle 0 and
// its tag start active.
Garage buildGarage(engine::Scene& s, int vehicleCount = 5) {
    Garage g;
    SceneObject& root = s.createObject("Garage");
    g.garage = &root.addComponent<RotateBus>();
    for (int i = 0; i < vehicleCount; ++i) {
        SceneObject& v = s.createObject("Vehicle" + std::to_string(i));
        v.setActive(i == 0);
        g.vehicles.push_back(&v);
        g.garage->vehicles.push_back(&v);
        SceneObject& tag = s.createObject("Price" + std::to_string(i));
        tag.setActive(i == 0);
        g.priceTags.push_back(&tag);
        g.garage->coinsImages.push_back(&tag);
    }
    g.buy = &s.createObject("Buy");
    g.select = &s.createObject("Select");
    g.notEnough = &s.createObject("NotEnough");
    // Starts hidden, so finding it active later means that a purchase was refused.
    g.notEnough->setActive(false);
    SceneObject& text = s.createObject("Coins");
    g.score = &text.addComponent<engine::Text>();
    g.garage->buyBtn = g.buy;
    g.garage->selectBtn = g.select;
    g.garage->notEnoughPanel = g.notEnough;
    g.garage->scoreText = g.score;
    return g;
}

// Steps forward from vehicle 0, so call it on a garage that has not been turned yet, with an index
// below the vehicle count. The ASSERT leaves only this helper; the calling test runs on.
void showVehicle(Garage& g, int index) {
    for (int i = 0; i < index; ++i) call(*g.garage, "NextVehicle");
    ASSERT_EQ(g.garage->temp, index);
}

}  // namespace

// ---- Scene start ----

TEST(GarageStart, WritesCar1ToCar5AsZeroInOrderAndKeepsStoredPurchases) {
    // This world's preferences record each setInt in order, which the stored values alone could
    // not show.
    menus_testing::RecordingWorld rw;
    rw.prefs().setInt("Car_3", 1);
    // Drops the test's own write of Car_3, so that the list holds only what the scene start
    // writes.
    rw.prefs().writes.clear();
    rw.load(1, "Garage", [](engine::Scene& s) { buildGarage(s); });
    rw.step();
    const std::vector<std::pair<std::string, int>> expected = {
        {"Car_1", 0}, {"Car_2", 0}, {"Car_4", 0}, {"Car_5", 0}};
    EXPECT_EQ(rw.prefs().writes, expected);
    EXPECT_EQ(rw.prefs().getInt("Car_3"), 1);
}

// ---- Purchases ----

struct PurchaseCase {
    // Doubles as the test's name in the suite below, so it may hold only letters, digits and
    // underscores.
    const char* what;
    // Empty means that the key is never written, as on a first run, which differs from a stored 0.
    std::optional<int> coins;  // "TotalCoins" before
    int vehicleCount;
    // Counts from 0 while the keys count from 1: index 1 is "Car_2". Must be below vehicleCount
    // for showVehicle to reach it.
    int index;
    bool refused;
    // After the purchase; nothing for "absent".
    std::optional<int> carKey, score, totalCoins;
};

// GoogleTest finds this by the namespace of its argument, so it has to stay in the same namespace
// as the type. Without it a failure prints the raw bytes of the struct.
void PrintTo(const PurchaseCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class GaragePurchase : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(GaragePurchase, ChecksThePriceAndStoresTheKeys) {
    const PurchaseCase& c = GetParam();
    TestWorld tw;
    if (c.coins) tw.prefs().setInt("TotalCoins", *c.coins);
    Garage g = buildGarage(tw.scene(), c.vehicleCount);
    tw.start();
    tw.step();
    showVehicle(g, c.index);
    // Runs a frame with the chosen vehicle on display, so that the garage's per-frame values are
    // up to date before the purchase.
    tw.step();
    // Taken after the scene start has written its Car_ keys, so any later difference comes from
    // the purchase.
    const auto before = tw.prefs().values();
    call(*g.garage, "BuyVehicles");

    EXPECT_EQ(g.notEnough->activeSelf(), c.refused);
    if (c.refused) {
        EXPECT_EQ(tw.prefs().values(), before) << "a refused purchase writes nothing";
        // A refused case leaves the three expected values empty and ends here, so they are not
        // mistaken for keys that must be absent.
        return;
    }
    const std::string key = "Car_" + std::to_string(c.index + 1);
    // Keeps an absent key apart from a stored 0: the fresh install expects a score of 0 but no
    // TotalCoins at all.
    auto stored = [&](const std::string& k) -> std::optional<int> {
        return tw.prefs().hasKey(k) ? std::optional<int>(tw.prefs().getInt(k)) : std::nullopt;
    };
    EXPECT_EQ(stored(key), c.carKey);
    EXPECT_EQ(stored("score"), c.score);
    EXPECT_EQ(stored("TotalCoins"), c.totalCoins);
}

// Pairs around a price fix it to the coin: on index 1, 2999 is refused and 3000 leaves 0. On index
// 4, 12500 leaves 2500, so 10000 was taken. The free vehicle writes the score but does not create
// TotalCoins, and a sixth vehicle is refused even with 1000000 coins.
INSTANTIATE_TEST_SUITE_P(
    Table, GaragePurchase,
    ::testing::Values(
        PurchaseCase{"fresh_install_takes_the_free_vehicle", std::nullopt, 5, 0, false, 1, 0, std::nullopt},
        PurchaseCase{"free_vehicle_keeps_the_coins", 1234, 5, 0, false, 1, 1234, 1234},
        PurchaseCase{"2999_on_vehicle_1_is_refused", 2999, 5, 1, true, {}, {}, {}},
        PurchaseCase{"exactly_3000_on_vehicle_1", 3000, 5, 1, false, 1, 0, 0},
        PurchaseCase{"5000_on_vehicle_2", 5000, 5, 2, false, 1, 0, 0},
        PurchaseCase{"7999_on_vehicle_3_is_refused", 7999, 5, 3, true, {}, {}, {}},
        PurchaseCase{"10000_on_vehicle_4", 10000, 5, 4, false, 1, 0, 0},
        PurchaseCase{"12500_on_vehicle_4_leaves_2500", 12500, 5, 4, false, 1, 2500, 2500},
        PurchaseCase{"a_sixth_vehicle_can_never_be_bought", 1000000, 6, 5, true, {}, {}, {}},
        PurchaseCase{"negative_coins_refuse_even_the_free_vehicle", -10, 5, 0, true, {}, {}, {}},
        PurchaseCase{"negative_coins_refuse_vehicle_1", -10, 5, 1, true, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

// The purchase itself leaves the buttons alone; the next frame reads the stored key and swaps
// them. The check between the call and the step holds that order.
TEST(GaragePurchase, TheSelectButtonShowsFromTheNextFrame) {
    TestWorld tw;
    Garage g = buildGarage(tw.scene());
    tw.start();
    tw.step();
    EXPECT_TRUE(g.priceTags[0]->activeSelf());
    EXPECT_TRUE(g.buy->activeSelf());
    EXPECT_FALSE(g.select->activeSelf());
    call(*g.garage, "BuyVehicles");
    EXPECT_FALSE(g.select->activeSelf());
    tw.step();
    EXPECT_FALSE(g.priceTags[0]->activeSelf());
    EXPECT_FALSE(g.buy->activeSelf());
    EXPECT_TRUE(g.select->activeSelf());
}

TEST(GaragePurchase, TakesThePriceFromTheStoredTotalReadAgain) {
    TestWorld tw;
    tw.prefs().setInt("TotalCoins", 4000);
    Garage g = buildGarage(tw.scene());
    tw.start();
    tw.step();
    showVehicle(g, 1);
    tw.step();
    // Coins picked up since the frame began count towards what is left.
    tw.prefs().setInt("TotalCoins", 4010);
    // The two keys come from different readings. The last frame saw 4000, so the score becomes
    // 4000 - 3000 = 1000, while the stored 4010 leaves a total of 1010.
    call(*g.garage, "BuyVehicles");
    EXPECT_EQ(tw.prefs().getInt("TotalCoins"), 1010);
    EXPECT_EQ(tw.prefs().getInt("score"), 1000);
}

// A purchase writes three keys; a crash at any step of saving them must leave
// either all three or none on disk. Each run stops every save from step `cut`
// of the durable writes on, as a crash there would, then launches again.
TEST(GaragePurchase, IsSavedWholeOrNotAtAllWhereverTheSaveStops) {
    // The price of the vehicle at index 1, whose key is Car_2.
    constexpr int kPrice = 3000;
    // Indexed by whether the purchase survived: [0] counts the runs that lost it, [1] those that
    // kept it.
    int outcomes[2] = {0, 0};
    // Has no upper bound because the number of write steps is not known here; the first run that
    // nothing stopped ends the loop.
    for (int cut = 0;; ++cut) {
        SCOPED_TRACE("stopped at step " + std::to_string(cut));
        testing_support::TempFolder temp;
        const auto folder = temp / "busgame";
        engine::DevLog log;
        // Counts only from the moment the fault is set, so what is written while the garage is
        // prepared is neither counted nor stopped.
        int steps = 0;
        {
            // The world and its preferences end with this block, while the fault is still in
            // force, so anything they write on the way out is stopped too.
            engine::Services services;
            services.prefs = std::make_unique<engine::FilePreferences>(folder, log);
            services.prefs->setInt("TotalCoins", 5000);
            engine::World world(std::move(services));
            auto scene = std::make_unique<engine::Scene>(world, "Garage");
            Garage g = buildGarage(*scene);
            world.setScene(std::move(scene));
            world.frame(1.0 / 60.0);
            showVehicle(g, 1);
            world.frame(1.0 / 60.0);

            // A non-empty text makes the step fail. With cut 0 the first step already fails; with
            // cut 2 the first two pass and each one from the third on fails.
            platform::setWriteFault([&](platform::WriteStep, const std::filesystem::path&) {
                return ++steps > cut ? std::string("the game was stopped here") : std::string();
            });
            call(*g.garage, "BuyVehicles");
            world.frame(1.0 / 60.0);
        }
        // The hook refers to `steps` and `cut` of this run, so it has to be removed before they
        // go, and before the files are read again.
        platform::setWriteFault(nullptr);
        const bool stoppedPartWay = steps > cut;

        // A second object on the same folder knows only what reached the disk, as the next launch
        // would.
        const engine::FilePreferences after(folder, log);
        const bool bought = after.getInt("Car_2") == 1;
        // Car_2 decides which state to expect, and the other two keys must agree with it: 2000 and
        // 2000 after a purchase, 5000 and 0 without one.
        EXPECT_EQ(after.getInt("TotalCoins"), bought ? 5000 - kPrice : 5000);
        EXPECT_EQ(after.getInt("score"), bought ? 5000 - kPrice : 0);
        ++outcomes[bought];
        if (!stoppedPartWay) break;
    }
    EXPECT_GT(outcomes[0], 0) << "some stops lose the purchase whole";
    // More than one, because the last run, which nothing stopped, always adds one of its own. At
    // least one stopped run must have kept the purchase as well.
    EXPECT_GT(outcomes[1], 1) << "and the later ones keep it whole";
}

// ---- Per-frame display ----

TEST(GarageDisplay, ShowsTheCoinsAndThePriceTagOfAVehicleNotBought) {
    TestWorld tw;
    tw.prefs().setInt("TotalCoins", 420);
    tw.prefs().setInt("Car_2", 1);
    Garage g = buildGarage(tw.scene());
    tw.start();
    tw.step();
    EXPECT_EQ(g.score->text, "420");
    EXPECT_EQ(g.garage->scores, 420);
    // Changed behind the garage's back: the text follows the stored total each frame, not only at
    // scene start.
    tw.prefs().setInt("TotalCoins", 430);
    tw.step();
    EXPECT_EQ(g.score->text, "430");

    // Turning hides the old tag at once, but a new tag and the buttons wait for the next frame.
    // Car_2 belongs to index 1, so its tag stays hidden after the frame, while index 2 gets its
    // own back.
    call(*g.garage, "NextVehicle");
    EXPECT_FALSE(g.priceTags[0]->activeSelf());
    tw.step();
    EXPECT_FALSE(g.priceTags[1]->activeSelf()) << "vehicle 2 is bought";
    EXPECT_TRUE(g.select->activeSelf());
    EXPECT_FALSE(g.buy->activeSelf());

    call(*g.garage, "NextVehicle");
    EXPECT_FALSE(g.priceTags[2]->activeSelf()) << "the tag comes back with the next frame";
    tw.step();
    EXPECT_TRUE(g.priceTags[2]->activeSelf());
    EXPECT_TRUE(g.buy->activeSelf());
    EXPECT_FALSE(g.select->activeSelf());
}

struct GarageTurnCase {
    int count;
    int from;
    const char* op;
    int expected;
};

void PrintTo(const GarageTurnCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.op << " from " << c.from << " of " << c.count;
}

class GarageTurn : public ::testing::TestWithParam<GarageTurnCase> {};

// No frame runs between the turn and the checks, which is why the price tag of the newly shown
// vehicle is expected to be hidden too.
TEST_P(GarageTurn, WrapsAndShowsOnlyTheVehicleOnDisplay) {
    const GarageTurnCase& c = GetParam();
    TestWorld tw;
    Garage g = buildGarage(tw.scene(), c.count);
    tw.start();
    tw.step();
    // Sets only the index and leaves vehicle 0 active. Going from 1 to 2 must therefore hide
    // vehicle 0 as well, not just the one being left.
    g.garage->temp = c.from;
    call(*g.garage, c.op);
    EXPECT_EQ(g.garage->temp, c.expected);
    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(g.vehicles[static_cast<std::size_t>(i)]->activeSelf(), i == c.expected) << "vehicle " << i;
        EXPECT_FALSE(g.priceTags[static_cast<std::size_t>(i)]->activeSelf()) << "price tag " << i;
    }
}

// With five vehicles both ends wrap, 4 to 0 and 0 to 4. A single vehicle turns onto itself and
// must still be showing afterwards.
INSTANTIATE_TEST_SUITE_P(
    Table, GarageTurn,
    ::testing::Values(GarageTurnCase{5, 4, "NextVehicle", 0}, GarageTurnCase{5, 0, "PrevVehicle", 4},
                      GarageTurnCase{5, 1, "NextVehicle", 2}, GarageTurnCase{5, 3, "PrevVehicle", 2},
                      GarageTurnCase{1, 0, "NextVehicle", 0}, GarageTurnCase{1, 0, "PrevVehicle", 0}));

TEST(GarageSelect, RecordsTheVehicleAndLoadsBuildIndex2) {
    TestWorld tw;
    // The selection loads a scene by its build index, so that index has to be in the build list
    // first.
    menus_testing::addMenuBuildScenes(tw);
    // The purchase key of index 3, the vehicle shown below.
    tw.prefs().setInt("Car_4", 1);
    Garage g = buildGarage(tw.scene());
    tw.start();
    tw.step();
    showVehicle(g, 3);
    call(*g.garage, "SelectVehicle");
    EXPECT_EQ(RotateBus::selectedCar, 3);
    // The call only asks for the load; the next frame carries it out. After that step the garage's
    // scene has been replaced, so nothing in `g` is used again.
    EXPECT_TRUE(tw.world().loadPending());
    tw.step();
    EXPECT_EQ(tw.world().loadedSceneIndex(), 2);
    EXPECT_EQ(tw.world().scene().name(), "BuildIndex2");
    EXPECT_EQ(RotateBus::selectedCar, 3) << "the choice outlives the garage";
}

// ---- Colour variants ----

struct VariantCase {
    int from;
    int count;
    const char* op;
    int expected;
};

void PrintTo(const VariantCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.op << " from " << c.from << " of " << c.count;
}

class GarageColourVariant : public ::testing::TestWithParam<VariantCase> {};

// Applies one operation and checks the new index, the logged line and which variant is left
// showing.
TEST_P(GarageColourVariant, StepsWrapsAndLogsTheNewIndex) {
    const VariantCase& c = GetParam();
    TestWorld tw;
    SceneObject& root = tw.make("Colours");
    auto& cs = tw.add<CarSelection>(root);
    std::vector<SceneObject*> variants;
    for (int i = 0; i < c.count; ++i) {
        SceneObject& v = tw.make("Variant" + std::to_string(i));
        v.setActive(i == c.from);
        cs.t.push_back(&v);
        variants.push_back(&v);
    }
    CarSelection::c = c.from;
    tw.start();
    tw.step();
    // The frame just run has logged a line as well; clearing it leaves only what the operation
    // writes.
    tw.log().clear();
    call(cs, c.op);
    EXPECT_EQ(CarSelection::c, c.expected);
    // Has to stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(tw.log().lines().empty());
    // Matched character for character, spelling included, with no space after the number.
    EXPECT_EQ(tw.log().lines().back(), std::to_string(c.expected) + "cuurent index");
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(variants[static_cast<std::size_t>(i)]->activeSelf(), i == c.expected) << "variant " << i;
}

// With three variants index 2 is both the third and the last, so only the final case, with five,
// tells the two apart: changecolor1 from 0 gives 2, not 4.
INSTANTIATE_TEST_SUITE_P(Table, GarageColourVariant,
                         ::testing::Values(VariantCase{0, 3, "changecolor1", 2},
                                           VariantCase{2, 3, "changecolor", 0},
                                           VariantCase{0, 3, "changecolor", 1},
                                           VariantCase{2, 3, "changecolor1", 1},
                                           VariantCase{4, 5, "changecolor", 0},
                                           VariantCase{0, 5, "changecolor1", 2}));  // the third, not the last

TEST(GarageColourVariant, SceneStartShowsTheStoredVariantAndEachFrameLogsIt) {
    TestWorld tw;
    SceneObject& root = tw.make("Colours");
    auto& cs = tw.add<CarSelection>(root);
    std::vector<SceneObject*> variants;
    for (int i = 0; i < 3; ++i) {
        SceneObject& v = tw.make("Variant" + std::to_string(i));
        // Variant 0 is active in the scene while the stored index is 1, so after the start both
        // are showing: the start switches one on and none off.
        v.setActive(i == 0);
        cs.t.push_back(&v);
        variants.push_back(&v);
    }
    CarSelection::c = 1;
    tw.start();
    tw.step();
    EXPECT_TRUE(variants[1]->activeSelf());
    EXPECT_TRUE(variants[0]->activeSelf()) << "the others are left as the scene has them";
    // Leaves out the lines of the start and the first frame, so three frames must give exactly
    // three.
    tw.log().clear();
    tw.step(3);
    EXPECT_EQ(tw.log().count("1"), 3);
}

// ---- Coin text ----

TEST(GarageCoinText, ShowsTheStoredTotalOnItsOwnText) {
    TestWorld tw;
    SceneObject& o = tw.make("CoinText");
    auto& text = tw.add<engine::Text>(o);
    // A text the component would not write itself, so the "0" below must come from its first
    // frame. With no TotalCoins stored, the total shows as 0.
    text.text = "placeholder";
    tw.add<game::ScoreTextScript>(o);
    tw.start();
    tw.step();
    EXPECT_EQ(text.text, "0");
    tw.prefs().setInt("TotalCoins", 90);
    tw.step();
    EXPECT_EQ(text.text, "90");
}
