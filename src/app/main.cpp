#include <cstdio>

int main() {
    std::puts("zentrav: not built yet");
    return 0;
}
