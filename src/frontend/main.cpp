/*
 * Hands the whole command line to the headless runner if `--headless` is among the arguments, else
 * to the desktop.
 */
#include <cstring>

#include "frontend/Desktop.h"
#include "platform/System.h"
#include "tools/Headless.h"

int main(int argc, char** argv) {
    platform::keepFreedMemory();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return tools::runHeadless(argc, argv);
    return frontend::runDesktop(argc, argv);
}
