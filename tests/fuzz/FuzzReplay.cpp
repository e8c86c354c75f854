// Runs fuzz targets over stored inputs without a fuzzer: every file of the
// given folders (or the given files) once, in name order. Non-zero when a
// folder holds no input; a fault aborts under the sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The target list is included twice, with FUZZ_TARGET meaning something else each time: here an
// entry becomes a declaration, in the table below a row. An entry abc gives fuzzEntry_abc and the
// row { "abc", fuzzEntry_abc }, so the two cannot drift apart.
#define FUZZ_TARGET(name) extern "C" int fuzzEntry_##name(const uint8_t *data, size_t size);
#include "FuzzTargets.inc"
#undef FUZZ_TARGET

namespace {

struct Target
{
    const char *name;
    int (*entry)(const uint8_t *, size_t);
};

const Target targets[] = {
#define FUZZ_TARGET(name) { #name, fuzzEntry_##name },
#include "FuzzTargets.inc"
#undef FUZZ_TARGET
};

// Folders are searched with their subfolders. A path that is neither a folder nor a regular file
// gives an empty list, which main reports as an error.
std::vector<std::filesystem::path> inputsOf(const std::filesystem::path &path)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        // Directory iteration has no defined order; sorting makes two runs replay the same
        // sequence.
        std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(path)) {
        files.push_back(path);
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    const Target *target = nullptr;
    for (const Target &t : targets) {
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0)
            target = &t;
    }
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET FOLDER|FILE...\ntargets:", argv[0]);
        for (const Target &t : targets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // A target named without any path skips the loop, so the count stays 0 and the exit code is 1.
    int total = 0;
    for (int i = 2; i < argc; ++i) {
        const std::vector<std::filesystem::path> files = inputsOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no input in %s\n", target->name, argv[i]);
            return 1;
        }
        for (const std::filesystem::path &file : files) {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::printf("%s: %s (%zu bytes)\n", target->name, file.filename().c_str(), bytes.size());
            // Flushed before the call because an abort does not write out buffered output: the
            // last name printed is then the input that failed.
            std::fflush(stdout);
            target->entry(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            ++total;
        }
    }
    std::printf("%s: %d inputs replayed\n", target->name, total);
    return total > 0 ? 0 : 1;
}
