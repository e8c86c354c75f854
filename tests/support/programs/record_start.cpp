// Stands in for a program another one starts: writes its arguments, one per
// line, then a line "--stdin--" and everything read from standard input, to
// the file named by RECORD_START_FILE. Writes to a temporary name first and
// renames, so a reader never sees half a record. With RECORD_START_HOLD set
// it then stays, as a window would, until it is ended.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char *argv[])
{
    const char *target = std::getenv("RECORD_START_FILE");
    if (!target)
        return 2;
    std::string record;
    for (int i = 1; i < argc; ++i)
        record += std::string(argv[i]) + "\n";
    record += "--stdin--\n";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        record.append(buffer, n);
    const std::string partial = std::string(target) + ".part";
    FILE *out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 3;
    std::fwrite(record.data(), 1, record.size(), out);
    std::fclose(out);
    if (std::rename(partial.c_str(), target) != 0)
        return 4;
    if (std::getenv("RECORD_START_HOLD")) {
        for (;;)
            pause();
    }
    return 0;
}
