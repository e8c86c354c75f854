#include "TestGroup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry
{
    std::string base;
    TestGroup::Run run;
};

// Filled by static initialisers, before main(); a function-local static has
// no initialisation-order trouble.
std::vector<Entry> &entries()
{
    static std::vector<Entry> all;
    return all;
}

std::string baseNameOf(const char *file)
{
    std::string path(file);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos)
        path.erase(0, slash + 1);
    const auto dot = path.rfind('.');
    if (dot != std::string::npos)
        path.erase(dot);
    return path;
}

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool TestGroup::add(const char *file, Run run)
{
    entries().push_back({baseNameOf(file), run});
    return true;
}

// argv[1] is the test's full name (folder path with "_" and the file's base
// name, as CTest knows it); it becomes the test's argv[0], so the application
// name stays the one a program of its own had.
int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TEST [test options]\ntests:\n", argv[0]);
        for (const Entry &e : entries())
            std::fprintf(stderr, "  %s\n", e.base.c_str());
        return 2;
    }
    const std::string wanted(argv[1]);
    const Entry *found = nullptr;
    for (const Entry &e : entries()) {
        if (wanted == e.base || endsWith(wanted, "_" + e.base)) {
            if (found) {
                std::fprintf(stderr, "%s: more than one test matches %s\n", argv[0], argv[1]);
                return 2;
            }
            found = &e;
        }
    }
    if (!found) {
        std::fprintf(stderr, "%s: no test %s\n", argv[0], argv[1]);
        return 2;
    }
    return found->run(argc - 1, argv + 1);
}
