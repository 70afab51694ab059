#pragma once

namespace tools {

// busgame --headless ...: scenario runner, state dump, autopilot; no window, no sound device.
int runHeadless(int argc, char** argv);

}  // namespace tools
