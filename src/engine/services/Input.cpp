#include "engine/services/Input.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine {
namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "0",    "1",     "2", "3", "4", "5", "6",     "7",      "8",      "9", "Up",  "Down",
    "Left", "Right", "W", "A", "S", "D", "Space", "Escape", "Return", "C", "F11", "F12"};
}

bool Input::keyDown(Key key) const {
    return std::find(down_.begin(), down_.end(), key) != down_.end();
}

Key keyFromName(std::string_view name, bool* ok) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            if (ok) *ok = true;
            return static_cast<Key>(i);
        }
    if (ok) *ok = false;
    return Key::Count;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace engine
