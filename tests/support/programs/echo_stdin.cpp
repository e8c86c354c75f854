// Copies standard input to standard output until the input ends.
#include <cstdio>

int main()
{
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        std::fwrite(buffer, 1, n, stdout);
    return 0;
}
