/*
 * Derives finish5 from finish, adding only its own description.
 */
#pragma once

#include "freedrive/finish.h"

namespace game {

class finish5 : public finish {
  public:
    static void describe(engine::ClassBuilder<finish5>& c);
};

}  // namespace game
