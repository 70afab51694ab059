#pragma once

namespace engine {

class BoxCollider;

enum class TriggerEvent { Enter, Stay, Exit };

// Delivers one side of a trigger event: to the behaviours of `self`'s object
// and, when different, of the object of `self`'s body. `other` is the collider
// of the opposite side. The physics pass calls it once per side.
void dispatchTrigger(TriggerEvent event, BoxCollider& self, BoxCollider& other);

}  // namespace engine
