#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

// What the benchmarks share: order statistics of their samples, rates, a test
// pattern and the physical floors they print their figures beside.
namespace BenchFigures {

constexpr qint64 MiB = 1024 * 1024;

// The value below which a share p (0..1) of the samples lie; 0 when empty.
double percentile(std::vector<double> values, double p);
double median(const std::vector<double> &values);

// Busy threads beside the measurement, as a loaded machine has them; they
// stop when this ends.
class CpuLoad
{
public:
    explicit CpuLoad(int workers);
    ~CpuLoad();
    CpuLoad(const CpuLoad &) = delete;
    CpuLoad &operator=(const CpuLoad &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_workers;
};

// Takes "--load N" out of the arguments; N, or 0 without it.
int takeLoadOption(int *argc, char **argv);

// "load: N busy workers, 1-minute average A, C cores", for the figures' heading.
void printLoad(int workers);

// The steady clock in nanoseconds, the one the fake agent stamps arrivals with.
qint64 steadyNs();

// Round trips of a line-sized message over one loopback TCP connection, in
// microseconds.
std::vector<double> loopbackRoundTrips(int count);

// The process's peak resident memory so far, in MiB.
double peakResidentMiB();

// MiB per second.
double rate(qint64 bytes, qint64 nsecs);

// Incompressible bytes, the same every run.
QByteArray pattern(int size);

// The channel cipher over total bytes in blocks on the calling thread, MiB/s.
double cipherRate(qint64 total, const QByteArray &block);

} // namespace BenchFigures
