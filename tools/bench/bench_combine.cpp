// Combines one base script of many lines, played for several cycles, into a
// script file as the combine dialog writes it, next to the time it takes to
// write the same bytes at once. Usage: bench_combine [lines] [cycles] [rounds]
#include "BenchFigures.h"

#include "scripts/ScriptCombiner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

// Writes a generated base script to a temporary folder, then in each round times ScriptCombiner
// producing the combined script and one plain write of those same bytes, so that the two medians
// can be compared. The base script has to be closed before the first round, because the combiner
// is given only the folder and the file name. A line count other than lines times cycles ends the
// run with 1, while a missed target is only printed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int cycles = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QByteArray base;
    for (int i = 0; i < lines; ++i) {
        // The 64-bit product matters above 134,217 lines: 134,218 * 16000 is 2,147,488,000, past
        // the largest 32-bit int.
        base += QByteArray::number(qint64(i + 1) * 16000) + "--VINPUT--MULTI2:1:0:" + QByteArray::number(i % 10)
            + ":" + QByteArray::number(100 + i % 500) + ":" + QByteArray::number(200 + i % 900) + ":1\n";
    }
    QFile baseFile(QDir(folder.path()).filePath(QStringLiteral("base.mir")));
    if (!baseFile.open(QIODevice::WriteOnly) || baseFile.write(base) != base.size())
        return 1;
    baseFile.close();

    std::vector<double> combineMs, floorMs;
    QByteArray written;
    qint64 total = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString outPath = QDir(folder.path()).filePath(QStringLiteral("combined.mir"));
        QFile out(outPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QElapsedTimer clock;
        clock.start();
        ScriptCombiner combiner(folder.path());
        total = combiner.write(&out, {{QStringLiteral("base.mir"), cycles, 2.0f, 1, 0}});
        // Closing flushes what QFile still buffers, so it belongs inside the measured time, as it
        // does for the plain file below.
        out.close();
        combineMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (total != qint64(lines) * cycles)
            return 1;

        // Read back once, in the first round and after its sample is taken; the clock restarts
        // before the plain write, so the reading counts in neither figure.
        if (written.isEmpty()) {
            QFile again(outPath);
            again.open(QIODevice::ReadOnly);
            written = again.readAll();
        }
        // The floor: the same bytes, written at once.
        QFile plain(QDir(folder.path()).filePath(QStringLiteral("plain.mir")));
        if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        clock.restart();
        plain.write(written);
        plain.close();
        floorMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    const double combine = BenchFigures::median(combineMs);
    std::printf("combine %d lines x %d cycles -> %lld lines (%.1f MiB): median %.1f ms over %d rounds\n", lines,
                cycles, static_cast<long long>(total), double(written.size()) / double(BenchFigures::MiB), combine,
                rounds);
    std::printf("floor: writing the same bytes at once: median %.1f ms\n", BenchFigures::median(floorMs));
    std::printf("target < 2000 ms: %s (%.1f ms)\n", combine < 2000 ? "met" : "missed", combine);
    return 0;
}
