#pragma once

#include <string_view>

namespace game {

// The walking passengers' figures, recognised by object name (exact,
// case-sensitive): the seated-figure slot of a name, or -1 for any other name.
int passengerModelSlot(std::string_view name);

// The figures an exit trigger answers to: every model but "Civilian_Male01".
bool isAlightingModel(std::string_view name);

}  // namespace game
