#include "platform/Threads.h"

namespace platform {

// A page draws through the browser's WebGL; the game has no threads to place.
int spreadThreads(std::string_view) { return 0; }

}  // namespace platform
