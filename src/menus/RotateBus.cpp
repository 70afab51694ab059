/*
 * Runs a garage where vehicles are browsed, bought with coins and selected. Ownership and coins
 * live in the preferences, and update reads them back each frame to set the buttons and price
 * tags, so buying only has to write them. temp is the vehicle on show and indexes vehicles,
 * coinsImages and the price table alike.
 */
#include "menus/RotateBus.h"

#include <array>
#include <string>

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"

namespace game {
namespace {

// onStart writes 0 for a vehicle not yet bought.
constexpr int kBought = 1;
constexpr int kScreenAfterVehicleChoice = 2;
// By garage index; the first vehicle is free but still has to be taken once.
constexpr std::array<int, 5> kPrices{0, 3000, 5000, 8000, 10000};

// Turns an index from 0 into a key from 1: index 0 gives Car_1.
std::string carKey(int index) {
    return "Car_" + std::to_string(index + 1);
}

}  // namespace

void RotateBus::onStart() {
    // Goes by the price table, and only missing keys are written, so earlier purchases stay.
    for (int i = 0; i < static_cast<int>(kPrices.size()); ++i)
        if (!prefs().hasKey(carKey(i))) prefs().setInt(carKey(i), 0);
}

void RotateBus::update() {
    scores = prefs().getInt("TotalCoins");
    scoreText->text = std::to_string(scores);
    const bool bought = prefs().getInt(carKey(temp)) == kBought;
    coinsImages[temp]->setActive(!bought);
    buyBtn->setActive(!bought);
    selectBtn->setActive(bought);
}

void RotateBus::NextVehicle() {
    // Wraps before storing, so temp does not leave the range even for a moment.
    temp = temp == vehicles.size() - 1 ? 0 : temp + 1;
    showOnlyVehicle(temp);
}

void RotateBus::PrevVehicle() {
    temp = temp == 0 ? vehicles.size() - 1 : temp - 1;
    showOnlyVehicle(temp);
}

void RotateBus::showOnlyVehicle(int index) {
    // The new vehicle's price tag comes back with the next update if it is not bought.
    for (int i = 0; i < vehicles.size(); ++i) {
        vehicles[i]->setActive(false);
        coinsImages[i]->setActive(false);
    }
    vehicles[index]->setActive(true);
}

void RotateBus::BuyVehicles() {
    // scores is the coin total as update last read it.
    if (scores < 0) {
        notEnoughPanel->setActive(true);
        return;
    }
    // The free vehicle skips the price check and leaves TotalCoins alone.
    if (temp == 0) {
        prefs().setInt(carKey(0), kBought);
        prefs().setInt("score", scores);
        return;
    }
    // The range test comes first and guards the table lookup; a vehicle without a price is refused
    // like one that costs too much. Exactly 3000 coins are enough for index 1.
    if (temp >= static_cast<int>(kPrices.size()) || scores < kPrices[static_cast<std::size_t>(temp)]) {
        notEnoughPanel->setActive(true);
        return;
    }
    const int price = kPrices[static_cast<std::size_t>(temp)];
    prefs().setInt(carKey(temp), kBought);
    // With 6000 coins, index 2 costs 5000 and leaves 1000 under both keys, as long as TotalCoins
    // still matches scores.
    prefs().setInt("score", scores - price);
    prefs().setInt("TotalCoins", prefs().getInt("TotalCoins") - price);
}

void RotateBus::SelectVehicle() {
    // Static, so the choice is kept when the next scene loads.
    selectedCar = temp;
    loadScene(kScreenAfterVehicleChoice);
}

void RotateBus::describe(engine::ClassBuilder<RotateBus>& c) {
    c.staticField("selectedCar", &RotateBus::selectedCar, 0);
    c.field("vehicles", &RotateBus::vehicles)
        .field("coinsImages", &RotateBus::coinsImages)
        .field("buyBtn", &RotateBus::buyBtn)
        .field("selectBtn", &RotateBus::selectBtn)
        .field("notEnoughPanel", &RotateBus::notEnoughPanel)
        .field("scoreText", &RotateBus::scoreText)
        .field("scores", &RotateBus::scores)
        .field("temp", &RotateBus::temp);
    c.op("NextVehicle", &RotateBus::NextVehicle)
        .op("PrevVehicle", &RotateBus::PrevVehicle)
        .op("BuyVehicles", &RotateBus::BuyVehicles)
        .op("SelectVehicle", &RotateBus::SelectVehicle);
}
REGISTER_CLASS(RotateBus)

}  // namespace game
