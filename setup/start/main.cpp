// Crandel itself: a small program that needs nothing but the system's C and
// C++ libraries and its access-list library, and has no run path, so that the loader takes no
// library from its folder. As root it first makes sure that nobody but root
// could have put or changed anything in its folder or on the way to it, and
// builds its environment from root's account and the system (RootEnvironment);
// only then does it load the setup program proper, which lies beside it and
// finds its libraries there.
#include "RootEnvironment.h"
#include "TrustWalk.h"

#include <climits>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Failed: as the setup program's own exit code for a failure.
constexpr int kStartFailed = 1;

std::string runningProgram()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}
} // namespace

int main(int argc, char **argv)
{
    const std::string program = runningProgram();
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) {
        std::fprintf(stderr, "Crandel: cannot tell where it lies (/proc/self/exe)\n");
        return kStartFailed;
    }
    if (::geteuid() == 0) {
        struct stat running {};
        TrustWalk::Finding finding;
        if (::stat("/proc/self/exe", &running) != 0) {
            finding.path = "/proc/self/exe";
            finding.problem = TrustWalk::Problem::Unverifiable;
        } else {
            finding = TrustWalk::checkProgram(program, running.st_dev, running.st_ino);
        }
        if (!finding.ok()) {
            std::fprintf(stderr, "%s\n", TrustWalk::refusal(program, finding).c_str());
            return kStartFailed;
        }
        RootEnvironment::apply();
    }
    const std::string setup = program.substr(0, slash + 1) + CRANDEL_SETUP_LIBRARY;
    void *library = ::dlopen(setup.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        std::fprintf(stderr, "Crandel: %s\n", ::dlerror());
        return kStartFailed;
    }
    using Entry = int (*)(int, char **);
    const auto entry = reinterpret_cast<Entry>(::dlsym(library, "crandelMain"));
    if (!entry) {
        std::fprintf(stderr, "Crandel: %s holds no setup program\n", setup.c_str());
        return kStartFailed;
    }
    return entry(argc, argv);
}
