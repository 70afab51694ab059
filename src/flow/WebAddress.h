#pragma once

#include <string_view>

namespace game {

// True for an http or https address with a host part and no blanks or control
// characters: the only kind a button may hand to the system browser.
bool isWebAddress(std::string_view address);

}  // namespace game
