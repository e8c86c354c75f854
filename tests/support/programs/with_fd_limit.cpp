// with_fd_limit N PROGRAM [ARG...]: runs PROGRAM in place of itself with at
// most N open descriptors, as a session that allows no more starts it: the
// hard limit too, since the console lifts its soft limit to the hard one.
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: with_fd_limit N PROGRAM [ARG...]\n");
        return 2;
    }
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 3;
    limit.rlim_cur = rlim_t(std::strtoul(argv[1], nullptr, 10));
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > limit.rlim_cur)
        limit.rlim_max = limit.rlim_cur;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 3;
    ::execv(argv[2], argv + 2);
    std::perror("with_fd_limit");
    return 4;
}
