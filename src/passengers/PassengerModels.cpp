/*
 * Maps object names to slots by a linear search through one table and derives the exit-trigger
 * test from it.
 */
#include "passengers/PassengerModels.h"

#include <array>

namespace game {
namespace {
// The position is the slot PassengerSitting uses as an index, so reordering needs its array to
// follow: NewsReader is slot 7.
constexpr std::array<std::string_view, 17> kModels = {
    "Model_M_Salesman_01", "Security_officer_Male01", "Civilian_Female02", "Female_Parabole_A",
    "Civilian_Male04",     "Girl_Parabole_A",         "Civilian_Male03",   "NewsReader",
    "Boy_Parabole_A",      "Civilian_Mother",         "Civilian_Female01", "Civilian_Father",
    "Model_Girl",          "Civilian_Janitor",        "Male_Parabole_A",   "Model_Boy",
    "Civilian_Male01",
};
}  // namespace

int passengerModelSlot(std::string_view name) {
    for (std::size_t i = 0; i < kModels.size(); ++i)
        if (kModels[i] == name) return static_cast<int>(i);
    return -1;
}

bool isAlightingModel(std::string_view name) {
    const int slot = passengerModelSlot(name);
    // Civilian_Male01 has slot 16, so the slot test alone would let it through.
    return slot >= 0 && name != "Civilian_Male01";
}

}  // namespace game
