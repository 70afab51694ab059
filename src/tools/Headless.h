#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// busgame --headless ...: scenario runner and state dump; no window, no sound device.
// Exit status: 0 all checks passed, 1 a check failed, 2 a usage, data or script error.
int runHeadless(int argc, char** argv);
int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
