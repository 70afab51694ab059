#include "engine/tools/Headless.h"

#include <cstdio>

namespace tools {

int runHeadless(int, char**) {
    std::fputs("busgame --headless: the scenario runner is not built yet\n", stderr);
    return 2;
}

}  // namespace tools
