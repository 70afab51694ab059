#include "freedrive/coin.h"

#include <limits>

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"

namespace game {

void coin::onTriggerEnter(engine::BoxCollider& other) {
    if (other.object().tag() != "Player") return;
    log("Collision");
    const int total = prefs().getInt("TotalCoins");
    // A saved total at the top of the range stays there instead of wrapping to a debt.
    const int most = std::numeric_limits<int>::max();
    prefs().setInt("TotalCoins", total > most - kWorth ? most : total + kWorth);
    song->play();
    object().setActive(false);
}

void coin::describe(engine::ClassBuilder<coin>& c) {
    c.field("song", &coin::song);
}
REGISTER_CLASS(coin)

}  // namespace game
