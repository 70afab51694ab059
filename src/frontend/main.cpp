#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: busgame [--headless] [--scenario FILE] [--dump]");
            return 0;
        }
    std::puts("busgame: the game's front end is not built yet");
    return 0;
}
