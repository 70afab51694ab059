/*
 * Registers Probe from a single source file, however many include its header.
 */
#include "engine/core/Probe.h"

namespace probe {
REGISTER_CLASS(Probe)
}
