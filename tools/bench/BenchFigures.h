#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// What the benchmarks share: order statistics of their samples, rates, a test
// pattern and the physical floors they print their figures beside.
namespace BenchFigures {

constexpr qint64 MiB = 1024 * 1024;

// The value below which a share p (0..1) of the samples lie; 0 when empty.
double percentile(std::vector<double> values, double p);
double median(const std::vector<double> &values);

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
