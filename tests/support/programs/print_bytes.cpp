// print_bytes COUNT: writes COUNT bytes "0123456789" repeated to standard output.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 0;
    for (long i = 0; i < count; ++i) {
        if (std::putchar('0' + int(i % 10)) == EOF)
            return 1;
    }
    return 0;
}
