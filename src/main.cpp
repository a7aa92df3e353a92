// Entry point: parses the command line and runs the game (window or headless).
#include <cstdio>

int main(int, char**) {
    std::puts("inkquake");
    return 0;
}
