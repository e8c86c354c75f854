// Prints each argument on a line of its own, so a test sees exactly which
// argument vector arrived.
#include <cstdio>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", argv[i]);
    return 0;
}
