#include "frontend/Desktop.h"

#include <cstdio>

namespace frontend {

int runDesktop(int, char**) {
    std::puts("busgame: the desktop front end is not built yet; try busgame --headless --help");
    return 0;
}

}  // namespace frontend
