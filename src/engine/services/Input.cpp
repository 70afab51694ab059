/*
 * Converts keys and actions to and from their names, using the enum value as an index into a
 * table, and looks up key presses in the frame in play.
 */
#include "engine/services/Input.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine {
namespace {
// Entries stand in the order of Key, since keyFromName casts the index straight to the enum; a
// name out of step would shift the keys after it.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "0",    "1",     "2", "3", "4", "5", "6",     "7",      "8",      "9", "Up",  "Down",
    "Left", "Right", "W", "A", "S", "D", "Space", "Escape", "Return", "C", "F11", "F12"};
constexpr std::array<std::string_view, static_cast<std::size_t>(Action::Count)> kActions = {
    "Handbrake", "Back", "Camera", "Reset", "Horn", "IndicatorLeft", "IndicatorRight", "Lights"};
}  // namespace

bool Input::keyDown(Key key) const {
    return std::find(current_.keys.begin(), current_.keys.end(), key) != current_.keys.end();
}

std::string_view actionName(Action action) {
    const auto i = static_cast<std::size_t>(action);
    return i < kActions.size() ? kActions[i] : std::string_view("?");
}

Key keyFromName(std::string_view name, bool* ok) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            if (ok) *ok = true;
            return static_cast<Key>(i);
        }
    // Key::Count also serves as the answer for an unknown name, and keyName turns it into "?".
    if (ok) *ok = false;
    return Key::Count;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace engine
